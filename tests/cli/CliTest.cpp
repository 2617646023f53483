#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include <cstdlib>
#include <ctime>

#include "FixtureDay.h"
#include "ProviderSimulator.h"
#include "TempFolder.h"
#include "cli/Command.h"
#include "common/FolderLock.h"
#include "common/ProgramFolder.h"
#include "forecast/DayStore.h"

namespace glidara::cli {
namespace {

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

CliRun run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = runCli(args, out, err);
    return {status, out.str(), err.str()};
}

std::vector<std::string> keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> names;
    for (const auto& item : object.items()) {
        names.push_back(item.key());
    }
    return names;
}

TEST(Cli, ParsePrintsTheHeaderAndValues) {
    test::TempFolder temp;
    temp.write("field.txt",
               "<html>---BLIPMAP Param= hft\nValidZ= 2100 ValidLST= 1700 Fcst= 9 Subgrid= XX\n"
               "Day= 2004 3 30 Tue AnalZ= 12\nIndexs= 5 7 8 9\n1 2 3\n4 40000 2.5\n");
    const CliRun r = run({"parse", (temp / "field.txt").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::ordered_json::parse(r.out);
    const std::vector<std::string> expected = {
        "param",  "validZ", "validLST", "year", "month", "day",   "weekday", "fcst",  "region",
        "indexs", "analZ",  "nx",       "ny",   "slot",  "error", "header",  "values"};
    EXPECT_EQ(keys(json), expected);
    EXPECT_EQ(json["param"], 2);
    EXPECT_EQ(json["validZ"], 21);
    EXPECT_EQ(json["region"], nullptr);
    EXPECT_EQ(json["indexs"], nlohmann::json::parse("[5,7,8,9]"));
    EXPECT_EQ(json["slot"], 10);
    EXPECT_EQ(json["error"], "");
    EXPECT_EQ(json["header"].get<std::string>().substr(0, 3), "--B");
    EXPECT_EQ(json["values"], nlohmann::json::parse("[[1,2,3],[4,-1,2]]"));

    temp.write("bad.txt", "---\nParam= wfpm\n");
    const CliRun bad = run({"parse", (temp / "bad.txt").string()});
    EXPECT_EQ(bad.status, 1);
    const auto failed = nlohmann::json::parse(bad.out);
    EXPECT_EQ(failed["error"], "Not 4 CRs in data");
    EXPECT_EQ(failed["param"], nullptr);
    EXPECT_EQ(failed["values"], nullptr);
}

TEST(Cli, StorePrintsRecordsAndHeldValues) {
    test::TempFolder temp;
    ForecastDay day;
    day.nx = 2;
    day.ny = 3;
    day.grid.resize(2, 3);
    day.year = 2004;
    day.month = 3;
    day.day = 30;
    day.weekday = 3;
    day.status.at(2, 5)[0] = -1;
    day.status.at(2, 5)[21] = 59;
    day.status.at(3, 1)[0] = 4;
    day.grid.at(2, 5, 2, 1) = 77;
    day.dataChanged = true;
    ASSERT_TRUE(SaveDayStore(day, temp.path(), "NE", false).value());
    const CliRun r = run({"store", (temp / "NE_040330_Tue_Mar_30_2C_3R.blp").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(keys(json),
              (std::vector<std::string>{"layout", "P", "T", "K", "nx", "ny", "records", "values"}));
    EXPECT_EQ(json["layout"], "current");
    EXPECT_EQ(json["K"], 22);
    EXPECT_EQ(json["records"].size(), 15u);
    EXPECT_EQ(json["records"][0].size(), 16u);
    EXPECT_EQ(json["records"][1][4].size(), 23u);
    EXPECT_EQ(json["records"][1][4][21], 59);
    EXPECT_EQ(keys(json["values"]), std::vector<std::string>{"2,5"});
    EXPECT_EQ(json["values"]["2,5"], nlohmann::json::parse("[[0,0,0],[77,0,0]]"));

    temp.write("NE_040330_Tue_Mar_30_2C_3R.blp", "short");
    const CliRun bad = run({"store", (temp / "NE_040330_Tue_Mar_30_2C_3R.blp").string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("cannot be read"), std::string::npos);
}

TEST(Cli, UnzipRefusesWhatIsNotAnArchive) {
    test::TempFolder temp;
    temp.write("Data.zip", "not a zip");
    const CliRun r = run({"unzip", (temp / "Data.zip").string(), (temp / "out").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("was not extracted"), std::string::npos);
}

TEST(Cli, RenderDrawsAStoredDayOnTheMap) {
    test::TempFolder temp;
    const auto home = temp / "home";
    ASSERT_TRUE(prepareProgramFolder(home, GLIDARA_DATA_DIR).ok());
    ASSERT_TRUE(test::writeFixtureDay(home));
    const std::string out = (temp / "plot.png").string();
    const CliRun r = run({"render", "--home", home.string(), "--map", "Sample Mifflin", "--date",
                          "260704", "--param", "1", "--time", "18", "--out", out});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["fcst"], "12hr");
    EXPECT_LT(json["dataMin"].get<double>(), json["dataMax"].get<double>());
    EXPECT_TRUE(std::filesystem::file_size(out) > 1000);

    const CliRun noDay = run({"render", "--home", home.string(), "--map", "Sample Mifflin",
                              "--date", "260705", "--param", "1", "--time", "18", "--out", out});
    EXPECT_EQ(noDay.status, 1);
    EXPECT_NE(noDay.err.find("no stored day"), std::string::npos);
    EXPECT_EQ(run({"render", "--home", home.string(), "--map", "Sample Mifflin", "--date", "260704",
                   "--param", "1", "--time", "9", "--out", out})
                  .status,
              2);
}

TEST(Cli, RenderNeverWritesTheMapsFiles) {
    test::TempFolder temp;
    const auto home = temp / "home";
    ASSERT_TRUE(prepareProgramFolder(home, GLIDARA_DATA_DIR).ok());
    ASSERT_TRUE(test::writeFixtureDay(home));
    const std::string out = (temp / "plot.png").string();
    const auto render = [&] {
        return run({"render", "--home", home.string(), "--map", "Sample Mifflin", "--date",
                    "260704", "--param", "1", "--time", "18", "--out", out});
    };
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(home / name, std::ios::binary) << bytes;
    };
    const auto read = [&](const char* name) {
        std::ifstream in(home / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    // A definition with repairs to make is read and drawn, and left as it was.
    const std::string sample = read("Sample Mifflin.ini");
    std::string repairable = sample.substr(0, sample.find("TPstcol"));
    write("Sample Mifflin.ini", repairable);
    CliRun r = render();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read("Sample Mifflin.ini"), repairable);

    // A definition that is no text is reported by name and kept.
    const std::string garbage("\x00\x01\xfe garbage \x00", 14);
    write("Sample Mifflin.ini", garbage);
    r = render();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\"Sample Mifflin.ini\""), std::string::npos) << r.err;
    EXPECT_EQ(read("Sample Mifflin.ini"), garbage);
    write("Sample Mifflin.ini", sample);

    // Short and damaged colour scales are drawn with the defaults and never rewritten.
    const std::string shortScales = read("Sample Mifflin.sca").substr(0, 40);
    for (const std::string& scales : {shortScales, std::string("\x00\x01\x02\xff", 4)}) {
        write("Sample Mifflin.sca", scales);
        r = render();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read("Sample Mifflin.sca"), scales);
    }
    EXPECT_NE(r.err.find("\"Sample Mifflin.sca\" are damaged at line 1"), std::string::npos)
        << r.err;
}

TEST(Cli, FetchRetrievesAMapsDayQuietlyAndNeverPrintsThePassword) {
    // The command reads the local clock; the simulator follows the real one in Zulu time.
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    test::ProviderSimulator sim;
    test::TempFolder home;
    ASSERT_TRUE(prepareProgramFolder(home.path(), GLIDARA_DATA_DIR).ok());
    home.write("Provider.txt", sim.address() + "\r\n");
    home.write("program.ini", "Userid = demo\r\nPassword = demo\r\n");
    // Yesterday (in Zulu time) is always on the server, as the current or the previous set.
    CliRun r = run({"fetch", "--home", home.path().string(), "--map", "Sample Mifflin", "--date",
                    "yesterday"});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["outcome"], "ran");
    EXPECT_EQ(json["region"], "NE");
    EXPECT_GT(json["received"].get<int>(), 0);
    ASSERT_TRUE(json["store"].is_string());
    EXPECT_TRUE(std::filesystem::exists(home / "Blipmap Data" / json["store"].get<std::string>()));

    // A store that cannot be written (a file where the store folder should be) is no success.
    std::filesystem::remove_all(home / "Blipmap Data");
    home.write("Blipmap Data", "");
    r = run({"fetch", "--home", home.path().string(), "--map", "Sample Mifflin", "--date",
             "yesterday"});
    EXPECT_EQ(r.status, 1) << r.out;
    const auto unsaved = nlohmann::json::parse(r.out);
    EXPECT_EQ(unsaved["outcome"], "not saved");
    EXPECT_NE(unsaved["reason"].get<std::string>().find("Blipmap Data"), std::string::npos);
    std::filesystem::remove(home / "Blipmap Data");
    std::filesystem::create_directory(home / "Blipmap Data");

    // Another retrieval holds the folder: a distinct status, and nothing asked for.
    {
        Result<FolderLock> other = FolderLock::acquire(home.path(), std::chrono::milliseconds(0));
        ASSERT_TRUE(other.ok());
        r = run({"fetch", "--home", home.path().string(), "--map", "Sample Mifflin", "--date",
                 "yesterday", "--wait", "0"});
        EXPECT_EQ(r.status, 3) << r.out << r.err;
        EXPECT_EQ(nlohmann::json::parse(r.out)["outcome"], "busy");
        EXPECT_EQ(nlohmann::json::parse(r.out)["asked"], 0);
    }
    EXPECT_EQ(
        run({"fetch", "--home", home.path().string(), "--map", "Sample Mifflin", "--wait", "soon"})
            .status,
        2);

    home.write("program.ini", "Userid = demo\r\nPassword = Not-The-One\r\n");
    r = run({"fetch", "--home", home.path().string(), "--map", "Sample Mifflin"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(nlohmann::json::parse(r.out)["outcome"], "refused");
    EXPECT_EQ((r.out + r.err).find("Not-The-One"), std::string::npos);
    EXPECT_EQ(home.read("Downloads.txt").find("Not-The-One"), std::string::npos);

    EXPECT_EQ(run({"fetch", "--home", home.path().string()}).status, 2);
    EXPECT_EQ(run({"fetch", "--home", home.path().string(), "--map", "Nowhere"}).status, 1);

    // A server that is not there: the reason is printed.
    home.write("Provider.txt", "http://127.0.0.1:9\r\n");
    r = run({"fetch", "--home", home.path().string(), "--map", "Sample Mifflin"});
    EXPECT_EQ(r.status, 1);
    const auto noReply = nlohmann::json::parse(r.out);
    EXPECT_EQ(noReply["outcome"], "no reply");
    EXPECT_NE(noReply["reason"].get<std::string>().find("127.0.0.1"), std::string::npos) << r.out;

    // Without a usable availability table nothing would ever be due: no run, and why.
    home.write("Availability.txt", std::string(1 << 20, '7'));
    r = run({"fetch", "--home", home.path().string(), "--map", "Sample Mifflin"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Availability.txt is larger than"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace glidara::cli
