#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "FixtureDay.h"
#include "PictureCompare.h"
#include "TempFolder.h"
#include "app/PublishDay.h"
#include "app/SampleMap.h"
#include "common/Progress.h"
#include "common/TextFile.h"
#include "display/ScaleLegend.h"
#include "display/Task.h"
#include "display/qt/QImagePictureMaker.h"
#include "route/RouteChart.h"

namespace glidara {
namespace {

namespace fs = std::filesystem;

// A program folder from nothing, as a first start fills it, with the fixture day stored:
// thermal strength at 17Z, 18Z and 19Z, wind speed and direction and cloudbase at 18Z only.
struct PublishFixture {
    PublishFixture() {
        EXPECT_TRUE(prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok());
        EXPECT_TRUE(test::writeFixtureDay(home));
        request.programFolder = home;
        request.map = "Mifflin";
        request.year = test::kFixtureYear;
        request.month = test::kFixtureMonth;
        request.day = test::kFixtureDay;
        request.out = site;
        request.threads = 2;
    }

    Result<PublishReport> publish() {
        NullProgress progress;
        return publishDay(request, QImagePictureMaker::factory(), progress);
    }

    nlohmann::json day() const {
        return nlohmann::json::parse(readWholeFile(site / "day.json").value_or("null"));
    }

    std::set<std::string> filesInSite() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(site)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    // What publishes left beside the site: their temporary and set-aside folders.
    std::vector<std::string> besideSite() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name != "home" && name != "site") {
                names.push_back(name);
            }
        }
        return names;
    }

    test::TempFolder dir;
    fs::path home = dir / "home";
    fs::path site = dir / "site";
    PublishRequest request;
};

using test::differingShare;

TEST(PublishDay, EveryFileDayJsonNamesExistsAndOnlyHeldHoursAreListed) {
    PublishFixture f;
    const Result<PublishReport> report = f.publish();
    ASSERT_TRUE(report.ok()) << report.status().message();
    const nlohmann::json day = f.day();
    ASSERT_TRUE(day.is_object());

    // Thermal strength at its three hours, the others at 18Z alone, nothing else.
    std::map<std::string, std::vector<int>> hours;
    for (const auto& parameter : day["parameters"]) {
        hours[parameter["code"]] = parameter["hours"].get<std::vector<int>>();
    }
    const std::map<std::string, std::vector<int>> held = {
        {"wfpm", {17, 18, 19}}, {"blwindkt", {18}}, {"blwinddeg", {18}}, {"zsfclclft", {18}}};
    EXPECT_EQ(hours, held);
    EXPECT_EQ(day["hours"].size(), 3U);
    EXPECT_EQ(day["hours"][0]["local"], "Noon");  // 17Z on the sample map, five hours behind
    EXPECT_EQ(report->pictures, 6);

    // Every file named exists, and the site holds nothing else but the page's own files.
    std::set<std::string> named = {"index.html", "day.json", "style.css", "script.js"};
    for (const auto& picture : day["pictures"]) {
        named.insert(picture["file"].get<std::string>());
        named.insert(picture["legend"].get<std::string>());
        EXPECT_EQ(picture["period"], "12hr") << picture["file"];
        EXPECT_TRUE(picture["drawn"].get<bool>()) << picture["file"];
    }
    named.insert(".glidara-site");  // the mark that makes the folder a site Glidara may replace
    EXPECT_EQ(f.filesInSite(), named);
    EXPECT_EQ(std::set<std::string>(report->files.begin(), report->files.end()), named);
    EXPECT_GT(report->bytes, 0U);
    EXPECT_TRUE(named.count("wfpm-18z.png"));
    EXPECT_FALSE(named.count("wfpm-20z.png"));
    EXPECT_TRUE(f.besideSite().empty());

    // The summary's best value, the unit as the program shows it, when the data was fetched.
    const auto& wfpm = day["parameters"][0];
    EXPECT_EQ(wfpm["unit"], "fpm");
    EXPECT_EQ(wfpm["summary"].get<std::string>().rfind("Best Thermal Strength of the day", 0), 0U);
    EXPECT_EQ(wfpm["best"]["hour"], 19);
    EXPECT_EQ(day["task"], nullptr);
    EXPECT_EQ(day["extras"], nlohmann::json::array()) << "no route chart without a task";
    EXPECT_EQ(day["date"], "2026-07-04");

    // The page lists every picture for readers without JavaScript and carries the same data.
    const std::string page = readWholeFile(f.site / "index.html").value_or("");
    for (const std::string& file : named) {
        if (file.ends_with("z.png")) {
            EXPECT_NE(page.find("<a href=\"" + file + "\">"), std::string::npos) << file;
        }
    }
    EXPECT_EQ(page.find("http"), std::string::npos) << "nothing is loaded from another host";
}

// The page's hours carry their true Zulu hours (17Z is "17", not the slot's place in the day),
// in the order of the day across 00Z: the evening hours, then 00Z and 03Z.
TEST(PublishDay, TheHoursCarryTheirZuluHoursInTimeOrderAcross00Z) {
    PublishFixture f;
    ForecastDay day = test::fixtureDay();
    for (const int slot : {10, 13, 16}) {  // 21Z, 00Z, 03Z
        const auto from = day.grid.plane(1, test::kFixtureSlot);
        std::copy(from.begin(), from.end(), day.grid.plane(1, slot).begin());
        DownloadRecord& record = day.status.at(1, slot);
        record = day.status.at(1, test::kFixtureSlot);
        record.setValidZulu(static_cast<std::int16_t>((slot + 11) % 24));
        record.setValidLocal(static_cast<std::int16_t>((slot + 7) % 24));
    }
    ASSERT_TRUE(saveDayStore(day, f.home / std::string(kStoreFolder), "NE", false).ok());
    const Result<PublishReport> report = f.publish();
    ASSERT_TRUE(report.ok()) << report.status().message();
    const nlohmann::json published = f.day();
    std::vector<int> zulu;
    for (const auto& hour : published["hours"]) {
        zulu.push_back(hour["zulu"].get<int>());
    }
    EXPECT_EQ(zulu, (std::vector<int>{17, 18, 19, 21, 0, 3}));
    EXPECT_EQ(published["hours"][0]["local"], "Noon");
}

TEST(PublishDay, PicturesAreThoseRenderDraws) {
    PublishFixture f;
    ASSERT_TRUE(f.publish().ok());
    const QImage map(QString::fromStdString((f.site / "wfpm-18z.png").string()));
    const QImage reference(QStringLiteral(GLIDARA_GOLDEN_DIR "/sample-mifflin-thermal.png"));
    ASSERT_EQ(map.size(), reference.size());
    EXPECT_LT(differingShare(map.convertToFormat(QImage::Format_RGB32),
                             reference.convertToFormat(QImage::Format_RGB32), 24),
              0.002);
    // The legend is the band render --legend adds below the map.
    const QImage legend(QString::fromStdString((f.site / "wfpm-18z-legend.png").string()));
    const QImage withLegend(
        QStringLiteral(GLIDARA_GOLDEN_DIR "/sample-mifflin-thermal-legend.png"));
    ASSERT_EQ(legend.height(), ScaleLegend::kHeight);
    const QImage band = withLegend.copy(0, map.height(), map.width(), ScaleLegend::kHeight);
    EXPECT_LT(differingShare(legend.convertToFormat(QImage::Format_RGB32),
                             band.convertToFormat(QImage::Format_RGB32), 24),
              0.002);
}

// With a task on the map's turnpoints the page shows the route chart of thermal strength, drawn
// as the route command draws it, in the page's units; a task that is not valid gives none.
TEST(PublishDay, ATaskBringsTheRouteChartInThePagesUnits) {
    PublishFixture f;
    ASSERT_TRUE(writeTaskFile(f.home, "1-5,3-3,7-3,1-1").ok());
    const Result<PublishReport> report = f.publish();
    ASSERT_TRUE(report.ok()) << report.status().message();
    const nlohmann::json day = f.day();
    ASSERT_EQ(day["extras"].size(), 1U);
    EXPECT_EQ(day["extras"][0]["file"], "route.png");
    EXPECT_FALSE(day["extras"][0]["caption"].get<std::string>().empty());
    EXPECT_TRUE(std::count(report->files.begin(), report->files.end(), "route.png"));
    const QImage delivered(QString::fromStdString((f.site / "route.png").string()));
    EXPECT_EQ(delivered.width(), kRouteChartWidth);
    EXPECT_EQ(delivered.height(), preferredChartHeight(3));
    const std::string page = readWholeFile(f.site / "index.html").value_or("");
    EXPECT_NE(page.find("<a href=\"route.png\">"), std::string::npos);

    // In metric only the texts differ: the cells keep their colours.
    f.request.units = Units::metric();
    ASSERT_TRUE(f.publish().ok());
    const QImage metric(QString::fromStdString((f.site / "route.png").string()));
    ASSERT_EQ(metric.size(), delivered.size());
    const double share = differingShare(metric.convertToFormat(QImage::Format_RGB32),
                                        delivered.convertToFormat(QImage::Format_RGB32), 24);
    EXPECT_GT(share, 0.0);
    EXPECT_LT(share, 0.05);

    ASSERT_TRUE(writeTaskFile(f.home, "1-5,99-3").ok());
    ASSERT_TRUE(f.publish().ok());
    EXPECT_EQ(f.day()["extras"], nlohmann::json::array());
    EXPECT_FALSE(fs::exists(f.site / "route.png"));
}

// The page gives the route in words, in the publish's units and at the threshold it was given:
// the verdict as the chart writes it, each turnpoint's values, the legends' ranges; the data the
// page carries holds no "<" that could end its script.
TEST(PublishDay, ThePageGivesTheRouteAndLegendsInWordsAndItsDataNoAngleBracket) {
    PublishFixture f;
    ASSERT_TRUE(writeTaskFile(f.home, "1-5,3-3,7-3,1-1").ok());
    f.request.units = Units::metric();
    f.request.threshold = 2.032;
    f.request.title = "<!-- </script><script>alert(1)</script>";
    f.request.utcOffsetMinutes = -240;
    ASSERT_TRUE(f.publish().ok());
    const nlohmann::json day = f.day();
    const nlohmann::json& route = day["route"];
    EXPECT_EQ(route["threshold"], "2.032 m/s");
    EXPECT_EQ(route["thresholdSource"], "the threshold given to this publish");
    const std::string verdict = route["verdict"].get<std::string>();
    EXPECT_TRUE(verdict.starts_with(route["flyable"].get<bool>() ? "Flyable " : "Not flyable"))
        << verdict;
    EXPECT_NE(verdict.find("2.032 m/s"), std::string::npos) << verdict;
    EXPECT_EQ(route["coverage"]["km"], route["coverage"]["of"]);
    ASSERT_EQ(route["turnpoints"].size(), 4U);
    EXPECT_EQ(route["turnpoints"][0]["label"].get<std::string>().rfind("1 ", 0), 0U);
    EXPECT_EQ(route["turnpoints"][0]["km"], 0);
    EXPECT_EQ(route["values"]["wfpm"].size(), 3U) << "17Z, 18Z and 19Z";
    for (const auto& [hour, texts] : route["values"]["wfpm"].items()) {
        ASSERT_EQ(texts.size(), 4U) << hour;
        for (const auto& text : texts) {
            // m/s to a tenth.
            EXPECT_NE(text.get<std::string>().find('.'), std::string::npos) << text;
        }
    }
    for (const auto& picture : day["pictures"]) {
        const std::string legend = picture["legendText"].get<std::string>();
        EXPECT_EQ(legend.rfind("min ", 0), 0U) << legend;
        EXPECT_NE(legend.find("; scale "), std::string::npos) << legend;
    }
    EXPECT_NE(day["pictures"][0]["legendText"].get<std::string>().find(" m/s;"), std::string::npos);
    // The best value in the unit the parameter names, and the task from centre to centre in km.
    EXPECT_EQ(day["parameters"][0]["unit"], "m/s");
    EXPECT_LT(day["parameters"][0]["best"]["value"].get<double>(), 20);
    EXPECT_EQ(day["task"]["unit"], "km");
    // The fetch time names its zone.
    if (day["fetched"].is_string()) {
        EXPECT_TRUE(day["fetched"].get<std::string>().ends_with(" UTC-4")) << day["fetched"];
    }

    const std::string page = readWholeFile(f.site / "index.html").value_or("");
    const std::string opening = "<script id=\"day-data\" type=\"application/json\">";
    const std::size_t data = page.find(opening) + opening.size();
    const std::size_t end = page.find("</script>", data);
    ASSERT_NE(end, std::string::npos);
    const std::string embedded = page.substr(data, end - data);
    EXPECT_EQ(embedded.find('<'), std::string::npos) << embedded.substr(0, 200);
    EXPECT_EQ(nlohmann::json::parse(embedded), day);
    EXPECT_NE(page.find(" km from centre to centre.</p>"), std::string::npos);
    EXPECT_NE(page.find("<p>Route forecast along the task: "), std::string::npos);
}

TEST(PublishDay, PicturesDrawnOnManyThreadsAreThoseOfOne) {
    PublishFixture f;
    f.request.threads = 1;
    ASSERT_TRUE(f.publish().ok());
    f.request.threads = 4;
    f.request.out = f.dir / "parallel";
    ASSERT_TRUE(f.publish().ok());
    for (const std::string& name : f.filesInSite()) {
        EXPECT_EQ(readWholeFile(f.site / name), readWholeFile(f.dir / "parallel" / name)) << name;
    }
}

TEST(PublishDay, ASecondPublishReplacesTheSiteWhole) {
    PublishFixture f;
    ASSERT_TRUE(f.publish().ok());
    ASSERT_TRUE(fs::exists(f.site / "blwindkt-18z.png"));
    // With a task now, and thermal strength alone.
    ASSERT_TRUE(writeTaskFile(f.home, "1-5,3-3,7-3,1-1").ok());
    f.request.parameters = {ThermalStrength};
    f.request.title = "Club <forecast>";
    const Result<PublishReport> second = f.publish();
    ASSERT_TRUE(second.ok()) << second.status().message();
    EXPECT_EQ(f.filesInSite(),
              (std::set<std::string>{".glidara-site", "index.html", "day.json", "style.css",
                                     "script.js", "wfpm-17z.png", "wfpm-17z-legend.png",
                                     "wfpm-18z.png", "wfpm-18z-legend.png", "wfpm-19z.png",
                                     "wfpm-19z-legend.png", "route.png"}));
    const nlohmann::json day = f.day();
    EXPECT_EQ(day["parameters"].size(), 1U);
    EXPECT_EQ(day["task"]["text"], "1-5,3-3,7-3,1-1");
    EXPECT_FALSE(day["task"]["distance"].get<std::string>().empty());
    EXPECT_EQ(day["title"], "Club <forecast>");
    const std::string page = readWholeFile(f.site / "index.html").value_or("");
    EXPECT_NE(page.find("<h1>Club &lt;forecast&gt;</h1>"), std::string::npos);
    EXPECT_TRUE(f.besideSite().empty());
}

// A progress whose Esc was pressed before the first picture was done.
class Stopped : public Progress {
  public:
    void show(const std::string&) override {}
    bool cancelRequested() override { return true; }
};

TEST(PublishDay, AStoppedOrKilledPublishLeavesThePreviousSiteWhole) {
    PublishFixture f;
    ASSERT_TRUE(f.publish().ok());
    const std::string before = readWholeFile(f.site / "day.json").value_or("");
    const std::set<std::string> files = f.filesInSite();

    Stopped stopped;
    const Result<PublishReport> result =
        publishDay(f.request, QImagePictureMaker::factory(), stopped);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.status().kind(), StatusKind::Cancelled);
    EXPECT_EQ(readWholeFile(f.site / "day.json").value_or(""), before);
    EXPECT_EQ(f.filesInSite(), files);
    EXPECT_TRUE(f.besideSite().empty());

    // What a killed publish left beside the site goes with the next one; a running one's stays.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string gone = std::to_string(child);
    for (const std::string& name : {".site.publishing-" + gone, ".site.replaced-" + gone}) {
        fs::create_directory(f.dir / name);
        f.dir.write(name + "/index.html", "half");
    }
    const std::string running = ".site.publishing-" + std::to_string(::getppid());
    fs::create_directory(f.dir / running);
    ASSERT_TRUE(f.publish().ok());
    EXPECT_EQ(f.besideSite(), std::vector<std::string>{running});
}

TEST(PublishDay, AFolderOfOtherFilesIsNeverReplaced) {
    PublishFixture f;
    fs::create_directory(f.site);
    f.dir.write("site/notes.txt", "mine");
    const Result<PublishReport> refused = f.publish();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.status().kind(), StatusKind::Refused);
    EXPECT_NE(refused.status().message().find("Glidara did not publish"), std::string::npos);
    EXPECT_EQ(f.dir.read("site/notes.txt"), "mine");
    EXPECT_TRUE(f.besideSite().empty());

    // Nor does a day that is not stored write anything.
    f.request.out = f.dir / "other";
    f.request.day = 5;
    const Result<PublishReport> missing = f.publish();
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.status().message().find("260705"), std::string::npos);
    EXPECT_FALSE(fs::exists(f.dir / "other"));
}

TEST(PublishDay, TheParameterListIsNumbersFrom1To15) {
    const struct {
        const char* text;
        std::optional<std::vector<int>> list;
    } cases[] = {
        {"1", std::vector<int>{1}},
        {"1,2,6", std::vector<int>{1, 2, 6}},
        {"15, 3", std::vector<int>{15, 3}},
        {"6,6", std::vector<int>{6}},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"16", std::nullopt},
        {"1,,2", std::nullopt},
        {"wfpm", std::nullopt},
        {"1,", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parameterList(c.text), c.list) << c.text;
    }
}

}  // namespace
}  // namespace glidara
