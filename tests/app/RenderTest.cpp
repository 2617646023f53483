#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "FixtureDay.h"
#include "TempFolder.h"
#include "app/MapScene.h"
#include "common/ProgramFolder.h"
#include "common/ScriptedDialogs.h"
#include "display/qt/QImageCanvas.h"

namespace glidara {
namespace {

namespace fs = std::filesystem;

// The share of pixels whose channels differ by more than `tolerance`.
double differingShare(const QImage& a, const QImage& b, int tolerance) {
    long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance ||
                std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance) {
                ++differing;
            }
        }
    }
    return static_cast<double>(differing) / (static_cast<double>(a.width()) * a.height());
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
    ASSERT_TRUE(loadmap(home, "Sample Mifflin", picture).ok());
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
