// A full-region replot (a picture covering the whole NE region, every grid point drawn with its
// value) beside a bare QPainter loop drawing the same circles and texts, and the ratio; and one
// step of the hour animation (the next held hour chosen and the picture replotted and composed
// for the window), opaque and with the circles at 60 % opacity, as frames per second.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "FixtureDay.h"
#include "RatioReporter.h"
#include "common/ScriptedDialogs.h"
#include "common/TextFile.h"
#include "display/DataPlot.h"
#include "display/PlotRules.h"
#include "display/ScaleSchemes.h"
#include "display/qt/QImageCanvas.h"
#include "maps/GeoTransform.h"
#include "maps/ModelGrid.h"

namespace {

using namespace glidara;

// This one parameter is plotted, sets the colour scale, and decides which slots count as held.
constexpr int kParameter = 1;

struct Scene {
    ModelGrid grid;
    ForecastDay day = test::fixtureDay();
    GeoTransform transform;
    QImage picture;
    ScriptedDialogs dialogs;
    // dialogs is declared before schemes, so it is already built when schemes is constructed with
    // it.
    ScaleSchemes schemes{dialogs};
    std::filesystem::path folder;

    Scene() {
        if (!loadGridTable(std::filesystem::path(GLIDARA_DATA_DIR) / "RUC20.bin", grid).ok()) {
            std::fprintf(stderr, "cannot read RUC20.bin\n");
            std::exit(1);
        }
        // The picture spans the region's grid with a margin, one scale for both axes.
        double north = -10, south = 10, west = 10, east = -10;
        // The record's first column and row place the region inside the model grid. These loops
        // count from 0, and BM_BareQPainter counts from 1 and subtracts 1, so both visit the same
        // points.
        const DownloadRecord& r = day.status.at(kParameter, test::kFixtureSlot);
        for (int j = 0; j < day.nx; ++j) {
            for (int i = 0; i < day.ny; ++i) {
                const double lat = grid.at(r.firstColumn() + j, r.firstRow() + i, kPlaneLatitude);
                const double lon = grid.at(r.firstColumn() + j, r.firstRow() + i, kPlaneLongitude);
                // The loops collect the extent of the grid points that the picture must enclose.
                north = std::max(north, lat), south = std::min(south, lat);
                east = std::max(east, lon), west = std::min(west, lon);
            }
        }
        const int width = 1600;
        // The margin is 2 % of the longitude span and is used on all four sides.
        const double margin = (east - west) * 0.02;
        GeoTransform& t = transform;
        t.leftLon = t.visibleLeftLon = t.captureLeftLon = west - margin;
        t.rightLon = t.visibleRightLon = t.captureRightLon = east + margin;
        // Width fixes the degrees per pixel. latPerPixel is negated so rows grow southward and the
        // height comes out positive: a span from -5 degrees at a scale of -0.00625 gives 800 rows.
        t.lonPerPixel = (t.rightLon - t.leftLon) / width;
        t.latPerPixel = -t.lonPerPixel;
        t.topLat = t.visibleTopLat = t.captureTopLat = north + margin;
        t.bottomLat = t.visibleBottomLat = t.captureBottomLat = south - margin;
        const int height = static_cast<int>((t.bottomLat - t.topLat) / t.latPerPixel);
        setCircleWidth(t, 8);
        picture = QImage(width, height, QImage::Format_RGB32);
        // Every benchmark draws onto this background, so each starts from the same pixels.
        picture.fill(QColor(240, 236, 226));

        // The folder has a fixed name and is reused across runs; overwrite_existing keeps a second
        // run's copy from failing.
        folder = std::filesystem::temp_directory_path() / "glidara-replot-bench";
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(std::filesystem::path(GLIDARA_DATA_DIR) / "default scales.sca",
                                   folder / "Bench.sca",
                                   std::filesystem::copy_options::overwrite_existing);
        // The scale table is loaded by name from the copy, so the plot uses the data folder's
        // default scales.
        schemes.loadScaleTable(folder, "Bench");
        schemes.setParameter(kParameter);
    }

    // The request points into the Scene. Scene lives as a static, so these pointers stay valid for
    // every benchmark.
    PlotRequest request() const {
        PlotRequest q;
        q.transform = &transform;
        q.grid = &grid;
        q.day = &day;
        q.parameter = kParameter;
        q.slot = test::kFixtureSlot;
        q.parameterShown = true;
        q.dataFontSize = 7;
        return q;
    }
};

// The Scene is built on first use. Its loading and setup fall outside every timed loop and are
// shared by all four benchmarks.
Scene& scene() {
    static Scene s;
    return s;
}

void BM_Replot(benchmark::State& state) {
    Scene& s = scene();
    QImageCanvas canvas;
    canvas.setPicture(s.picture);
    DataPlot plot(canvas, s.schemes);
    const PlotRequest request = s.request();
    for (auto _ : state) {
        plot.replot(request);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
}

// The hours the day holds the parameter at, as the time list and the slider list them.
std::vector<int> heldSlots(const ForecastDay& day) {
    std::vector<int> slots;
    // All 16 slots are checked, in order, so the animation steps through the hours in time order.
    for (int t = 1; t <= 16; ++t) {
        if (day.status.at(kParameter, t).held()) {
            slots.push_back(t);
        }
    }
    return slots;
}

void animationStep(benchmark::State& state, double opacity) {
    Scene& s = scene();
    QImageCanvas canvas;
    canvas.setPicture(s.picture);
    DataPlot plot(canvas, s.schemes);
    PlotRequest request = s.request();
    request.opacity = opacity;
    const std::vector<int> slots = heldSlots(s.day);
    std::size_t shown = 0;
    for (auto _ : state) {
        // The next held hour, after the last the first; then the replot the window shows.
        shown = (shown + 1) % slots.size();
        request.slot = slots[shown];
        plot.replot(request);
        // Taking the composed frame times the composition the window needs as well as the replot.
        const QImage frame = canvas.composed();
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void BM_AnimationStep(benchmark::State& state) {
    animationStep(state, 1);
}

void BM_AnimationStepTranslucent(benchmark::State& state) {
    animationStep(state, 0.6);
}

void BM_BareQPainter(benchmark::State& state) {
    Scene& s = scene();
    // Everything the plot works out is worked out beforehand, and drawn the same way (whole-
    // pixel circles, texts laid out once): only the drawing remains.
    QFont font(QStringLiteral("arial"));
    // Size 7 matches the request's dataFontSize, so both sides draw the same text.
    font.setPointSizeF(7);
    font.setBold(true);
    struct Item {
        QRect circle;
        QColor color;
        QPointF textAt;
        const QStaticText* text;
    };
    std::map<std::string, QStaticText> texts;
    std::vector<Item> items;
    const GeoTransform& t = s.transform;
    const DownloadRecord& r = s.day.status.at(kParameter, test::kFixtureSlot);
    s.schemes.prepareScale(0, 1000);
    QImage probe(1, 1, QImage::Format_RGB32);
    // Font metrics are measured against an image of 3780 dots per metre (about 96 per inch), so
    // text heights match what is drawn into a QImage of that resolution.
    probe.setDotsPerMeterX(3780);
    probe.setDotsPerMeterY(3780);
    const QFontMetricsF metrics(font, &probe);
    // Dividing by lonPerPixel turns the transform's circle radius into pixels. The diameter is
    // rounded once, so every circle has the same whole size.
    const double radius = t.circleRadiusUnits / t.lonPerPixel;
    const int diameter = static_cast<int>(std::lround(2 * radius));
    for (int i = 1; i <= s.day.ny; ++i) {
        for (int j = 1; j <= s.day.nx; ++j) {
            const int column = r.firstColumn() + j - 1;
            const int row = r.firstRow() + i - 1;
            const double lat = s.grid.at(column, row, kPlaneLatitude);
            const double lon = s.grid.at(column, row, kPlaneLongitude);
            const double v = s.day.grid.at(kParameter, test::kFixtureSlot, j, i);
            // A value with no colour falls back to a default-constructed Rgb.
            const Rgb c = s.schemes.colorOf(v).value_or(Rgb{});
            const std::string text = valueText(kParameter, v);
            // Each distinct text is laid out only once. Pointers into the std::map stay valid as
            // more entries are added, which lets each Item keep one.
            auto it = texts.find(text);
            if (it == texts.end()) {
                QStaticText laid(QString::fromStdString(text));
                laid.prepare(QTransform(), font);
                it = texts.emplace(text, laid).first;
            }
            const double x = t.column(lon);
            const double y = t.row(lat);
            // The circle is snapped to whole pixels around the point. The text is centred
            // horizontally and raised by half the font height.
            items.push_back({QRect(static_cast<int>(std::lround(x - radius)),
                                   static_cast<int>(std::lround(y - radius)), diameter, diameter),
                             QColor(c.red, c.green, c.blue),
                             QPointF(x - it->second.size().width() / 2, y - metrics.height() * 0.5),
                             &it->second});
        }
    }
    for (auto _ : state) {
        // The copy shares its pixels until QPainter writes, which detaches it. Each pass therefore
        // starts from the clean background and includes one pixel copy.
        QImage image = s.picture;
        QPainter p(&image);
        p.setFont(font);
        for (const Item& item : items) {
            // A 1-pixel outline in the fill colour keeps the circle one colour. The pen then
            // switches to black for the value.
            p.setPen(QPen(item.color, 1));
            p.setBrush(item.color);
            p.drawEllipse(item.circle);
            p.setPen(Qt::black);
            p.drawStaticText(item.textAt, *item.text);
        }
        // Painting is ended before the bits are read.
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(BM_Replot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimationStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimationStepTranslucent)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the benchmark run without a display, unless the environment
    // already chooses a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // A QGuiApplication must exist before fonts, static texts and text painting are used.
    QGuiApplication app(argc, argv);
    RatioReporter reporter;
    // Nine repetitions each. Only aggregates are reported, so the medians are found under
    // "<name>_median".
    runWithMedians(argc, argv, 9, reporter);
    std::printf(
        "replot of %d points (median): %.2f ms (goal <= 5 ms); bare QPainter loop: %.2f ms\n",
        81 * 67, reporter.time("BM_Replot_median"), reporter.time("BM_BareQPainter_median"));
    reporter.printRatio("replot / bare QPainter (medians)", "BM_Replot_median",
                        "BM_BareQPainter_median", 0.6);
    for (const auto& [label, name] :
         {std::pair{"animation step", "BM_AnimationStep_median"},
          std::pair{"animation step at 60 % opacity", "BM_AnimationStepTranslucent_median"}}) {
        const double ms = reporter.time(name);
        // A median of 0 means the benchmark was filtered out. Otherwise frames per second is 1000
        // / ms: 2.5 ms gives 400.
        if (ms > 0) {
            std::printf("%s (median): %.2f ms (goal <= 3 ms), %.1f frames per second\n", label, ms,
                        1000 / ms);
        }
    }
    return 0;
}
