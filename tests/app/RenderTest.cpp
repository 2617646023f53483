#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "FixtureDay.h"
#include "PictureCompare.h"
#include "TempFolder.h"
#include "app/MapScene.h"
#include "common/ProgramFolder.h"
#include "common/ScriptedDialogs.h"
#include "display/ScaleEditor.h"
#include "display/Units.h"
#include "display/qt/LegendImage.h"
#include "display/qt/QImageCanvas.h"
#include "forecast/Catalogue.h"

namespace glidara {
namespace {

namespace fs = std::filesystem;

using test::differingShare;

// The fixture day's thermal strength drawn on the sample map, as the window draws it.
struct FixturePlot {
    FixturePlot() {
        EXPECT_TRUE(prepareProgramFolder(home, GLIDARA_DATA_DIR).ok());
        EXPECT_TRUE(test::writeFixtureDay(home));
        EXPECT_TRUE(scene.loadGrid().ok());
        PictureSize picture;
        EXPECT_TRUE(readPictureSize(home, "Sample Mifflin", picture).ok());
        WindowGeometry window;
        window.innerWidth = window.outerWidth = picture.width;
        window.innerHeight = window.outerHeight = picture.height;
        EXPECT_TRUE(scene.loadMap("Sample Mifflin", window, PicturePlacement{}));
        EXPECT_TRUE(
            scene.loadStoredDay(test::kFixtureYear, test::kFixtureMonth, test::kFixtureDay));
        EXPECT_EQ(scene.plot(1, test::kFixtureSlot), "12hr");
    }

    test::TempFolder dir;
    fs::path home = dir / "home";
    ScriptedDialogs dialogs;
    QImageCanvas canvas;
    MapScene scene{home, canvas, dialogs};
};

// Compares a picture with a committed reference; GLIDARA_UPDATE_GOLDEN=1 writes it anew.
void expectLikeReference(const QImage& rendered, const char* name) {
    const QString reference = QStringLiteral(GLIDARA_GOLDEN_DIR "/") + QString::fromUtf8(name);
    if (std::getenv("GLIDARA_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(rendered.save(reference));
        GTEST_SKIP() << "reference picture written";
    }
    const QImage expected = QImage(reference).convertToFormat(rendered.format());
    ASSERT_FALSE(expected.isNull()) << "missing reference picture";
    ASSERT_EQ(expected.size(), rendered.size());
    EXPECT_LT(differingShare(rendered, expected, 24), 0.002);
}

// The legend below the picture: its bar shows the scale's colour of the value at each column,
// read from the bar's place and end values.
TEST(Render, TheLegendBelowThePictureShowsTheScale) {
    FixturePlot plot;
    const QImage map = plot.canvas.composed();
    const ColorScale& scale = plot.scene.schemes().scale();
    LegendBar bar;
    const QImage rendered =
        pictureWithLegend(plot.canvas, scale, plot.scene.dataPlot().dataMin(),
                          plot.scene.dataPlot().dataMax(), unitOfTitle(kParameters[1].title), bar);
    ASSERT_EQ(rendered.width(), map.width());
    ASSERT_EQ(rendered.height(), map.height() + ScaleLegend::kHeight);
    EXPECT_EQ(rendered.copy(0, 0, map.width(), map.height()),
              map.convertToFormat(rendered.format()));
    EXPECT_EQ(bar.low, scale.barLow());
    EXPECT_EQ(bar.high, scale.barHigh());
    EXPECT_GE(bar.y, map.height());
    for (int x = bar.x; x < bar.x + bar.width; x += 7) {
        const double value = bar.low + (bar.high - bar.low) * (x - bar.x) / bar.width;
        const Rgb expected = scale.colorOf(value).value_or(Rgb{});
        const QRgb shown = rendered.pixel(x, bar.y + bar.height / 2);
        EXPECT_EQ((Rgb{qRed(shown), qGreen(shown), qBlue(shown)}), expected) << "column " << x;
    }
    expectLikeReference(rendered, "sample-mifflin-thermal-legend.png");
}

// In "Metric" the same plot carries its values in m/s: only the texts in the circles differ
// from "As delivered", and the legend's labels and unit are in m/s.
TEST(Render, TheMetricLegendShowsMetresPerSecond) {
    FixturePlot plot;
    const QImage delivered = plot.canvas.composed();
    plot.scene.setUnits(Units::metric());
    const QImage map = plot.canvas.composed();
    ASSERT_EQ(map.size(), delivered.size());
    const double changed = differingShare(map, delivered, 24);
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, 0.03);  // the circle texts only
    LegendBar bar;
    const QImage rendered = pictureWithLegend(
        plot.canvas, plot.scene.schemes().scale(), plot.scene.dataPlot().dataMin(),
        plot.scene.dataPlot().dataMax(), 1, Units::metric(), bar);
    EXPECT_EQ(rendered.copy(0, 0, map.width(), map.height()),
              map.convertToFormat(rendered.format()));
    EXPECT_EQ(bar.low, plot.scene.schemes().scale().barLow());
    expectLikeReference(rendered, "sample-mifflin-thermal-legend-metric.png");
}

// Renders the fixture day's thermal strength on the delivered sample map, exactly as the
// window draws it, and compares the picture with the committed one. Set
// GLIDARA_UPDATE_GOLDEN=1 to write a new reference after a deliberate change.
TEST(Render, SampleMapWithAFixtureDayMatchesTheReferencePicture) {
    test::TempFolder dir;
    const fs::path home = dir / "home";
    ASSERT_TRUE(prepareProgramFolder(home, GLIDARA_DATA_DIR).ok());
    ASSERT_TRUE(test::writeFixtureDay(home));

    ScriptedDialogs dialogs;
    QImageCanvas canvas;
    MapScene scene(home, canvas, dialogs);
    ASSERT_TRUE(scene.loadGrid().ok());
    PictureSize picture;
    ASSERT_TRUE(readPictureSize(home, "Sample Mifflin", picture).ok());
    WindowGeometry window;
    window.innerWidth = window.outerWidth = picture.width;
    window.innerHeight = window.outerHeight = picture.height;
    ASSERT_TRUE(scene.loadMap("Sample Mifflin", window, PicturePlacement{}));
    ASSERT_TRUE(scene.loadStoredDay(test::kFixtureYear, test::kFixtureMonth, test::kFixtureDay));
    EXPECT_EQ(scene.plot(1, test::kFixtureSlot), "12hr");
    EXPECT_TRUE(dialogs.messages().empty());

    const QImage rendered = canvas.composed();
    const QString reference = QStringLiteral(GLIDARA_GOLDEN_DIR "/sample-mifflin-thermal.png");
    if (std::getenv("GLIDARA_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(rendered.save(reference));
        GTEST_SKIP() << "reference picture written";
    }
    const QImage expected = QImage(reference).convertToFormat(rendered.format());
    ASSERT_FALSE(expected.isNull()) << "missing reference picture";
    ASSERT_EQ(expected.size(), rendered.size());
    EXPECT_LT(differingShare(rendered, expected, 24), 0.002);
}

}  // namespace
}  // namespace glidara
