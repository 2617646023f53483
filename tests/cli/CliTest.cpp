/*
 * Runs glidara-cli commands in this process through run() from CliRun.h, and in two tests as a
 * separate process, checking the exit status, the JSON on standard output and the messages on
 * standard error. Status 0 is success, 1 is a refusal or failure once the arguments were accepted,
 * 2 is a usage mistake with the usage text, and 3 means another holder has the program folder's
 * lock. Most tests prepare a program folder as the first start does, write a fixture day into it,
 * and then compare what each command prints and whether it changed files. filesUnder and
 * folderBytes snapshot a folder for that comparison.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>

#include "CliRun.h"
#include "FixtureDay.h"
#include "ProviderSimulator.h"
#include "TempFolder.h"
#include "app/SampleMap.h"
#include "app/SettingsFile.h"
#include "cli/Command.h"
#include "common/FileTime.h"
#include "common/FolderLock.h"
#include "common/ProgramFolder.h"
#include "common/ScriptedDialogs.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "display/Task.h"
#include "forecast/DayStore.h"

namespace glidara::cli {
namespace {

// Keys in their stored order. With ordered_json this lets a test check the order in which fields
// are printed, not only that they are there.
std::vector<std::string> keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> names;
    for (const auto& item : object.items()) {
        names.push_back(item.key());
    }
    return names;
}

// The field has HTML before the marker, an unknown Subgrid XX, and the values 40000 and 2.5. The
// test expects region null, 40000 printed as -1 and 2.5 as 2.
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

    // A header cut short fails with status 1 and the parser's error text. param and values are
    // printed as null, not left out.
    temp.write("bad.txt", "---\nParam= wfpm\n");
    const CliRun bad = run({"parse", (temp / "bad.txt").string()});
    EXPECT_EQ(bad.status, 1);
    const auto failed = nlohmann::json::parse(bad.out);
    EXPECT_EQ(failed["error"], "Not 4 CRs in data");
    EXPECT_EQ(failed["param"], nullptr);
    EXPECT_EQ(failed["values"], nullptr);
}

// Builds a 2 by 3 day in memory with a Held record at (2, 5) whose written second is 59, a Day
// record at (3, 1) and one grid value of 77. It saves the day and reads it back through the store
// command. The file name passed is the one the save is expected to choose.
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
    day.status.at(2, 5).setResult(FetchResult::Held);
    day.status.at(2, 5).setWrittenSecond(59);
    day.status.at(3, 1).setResult(FetchResult::Day);
    day.grid.at(2, 5, 2, 1) = 77;
    day.dataChanged = true;
    ASSERT_TRUE(saveDayStore(day, temp.path(), "NE", false).value());
    const CliRun r = run({"store", (temp / "NE_040330_Tue_Mar_30_2C_3R.blp").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::ordered_json::parse(r.out);
    // Expected: layout "current", K 22, 15 record rows of 16, and record [1][4] with 23 numbers
    // and 59 at index 21. Only the cell holding a value appears under values, keyed "2,5".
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

    // Five bytes in place of the store make it unreadable: status 1, with "cannot be read" on
    // stderr.
    temp.write("NE_040330_Tue_Mar_30_2C_3R.blp", "short");
    const CliRun bad = run({"store", (temp / "NE_040330_Tue_Mar_30_2C_3R.blp").string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("cannot be read"), std::string::npos);
}

// Help asked at the top level, after a command, or after other options goes to stdout with status
// 0. No arguments, an unknown command, or parse without its file go to stderr with status 2.
TEST(Cli, HelpIsAnAnswerAndAMistakeIsNot) {
    for (const std::vector<std::string>& asked : {std::vector<std::string>{"--help"},
                                                  {"-h"},
                                                  {"fetch", "--help"},
                                                  {"render", "-h"},
                                                  {"task", "--home", "/nowhere", "--help"}}) {
        const CliRun r = run(asked);
        EXPECT_EQ(r.status, 0) << asked.front();
        EXPECT_NE(r.out.find("usage"), std::string::npos) << asked.front();
        EXPECT_EQ(r.err, "") << asked.front();
    }
    EXPECT_NE(run({"fetch", "--help"}).out.find("glidara-cli fetch --home DIR --map NAME"),
              std::string::npos);
    // Asking for help writes nothing, not even a program folder.
    EXPECT_FALSE(std::filesystem::exists("/nowhere"));

    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{}, {"frobnicate"}, {"parse"}}) {
        const CliRun r = run(wrong);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage"), std::string::npos);
    }
}

// Each row is one parsing mistake. Included are an option given twice where one copy uses the
// --home=VALUE form, an option left without a value at the end, and an unknown option after the
// snapshot subcommand. Every row must exit 2 with nothing on stdout.
TEST(Cli, AMistypedRepeatedOrUnfinishedOptionRunsNothing) {
    test::TempFolder temp;
    const std::string home = (temp / "home").string();
    const struct {
        std::vector<std::string> args;
        const char* said;
    } wrong[] = {
        {{"render", "--home", home, "--map", "Mifflin", "--date", "260704", "--param", "1",
          "--time", "18", "--out", "x.png", "--unit", "metric"},
         "unknown option --unit"},
        {{"render", "--home", home, "--legend", "--legend"}, "--legend is given twice"},
        {{"new-map", "--home", home, "--circle", "10", "--circle", "12"},
         "--circle is given twice"},
        {{"turnpoints", "--home=" + home, "--home", home, "--map", "Mifflin"},
         "--home is given twice"},
        {{"fetch", "--home", home, "--map"}, "--map needs a value"},
        {{"import", "--home", home, "--year", "2004", "--year", "2005", home}, "--year is given"},
        {{"parse", "--verbose", "field.txt"}, "unknown option --verbose"},
        {{"snapshot", "list", "--home", home, "--map", "Mifflin", "--date", "260704", "--fil", "x"},
         "unknown option --fil"},
    };
    for (const auto& row : wrong) {
        const CliRun r = run(row.args);
        EXPECT_EQ(r.status, 2) << row.said;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(row.said), std::string::npos) << r.err;
        // The usage shown is the mistyped command's own, e.g. "usage: glidara-cli render " for the
        // first row.
        EXPECT_NE(r.err.find("usage: glidara-cli " + row.args.front() + " "), std::string::npos)
            << r.err;
    }
    // Nothing ran: not even a program folder was made.
    EXPECT_FALSE(std::filesystem::exists(home));
}

// A reading command on a folder that does not exist stops with status 1 and creates nothing. A
// writing command such as import first lays the folder out as the first start does.
TEST(Cli, ANewProgramFolderIsPreparedAsTheFirstStartDoesIt) {
    test::TempFolder temp;
    const auto home = temp / "new";
    // An empty folder to import from, so the import's only effect is preparing the program folder.
    std::filesystem::create_directories(temp / "nothing");

    // A command that only reads writes nothing, not even a new folder, and says why it stops.
    const CliRun reading = run({"turnpoints", "--home", home.string(), "--map", "Mifflin"});
    EXPECT_EQ(reading.status, 1);
    EXPECT_NE(reading.err.find("has not been set up yet"), std::string::npos) << reading.err;
    EXPECT_FALSE(std::filesystem::exists(home));

    // One that writes prepares the folder first, after which the reading command works.
    const CliRun writing = run({"import", "--home", home.string(), (temp / "nothing").string()});
    EXPECT_EQ(writing.status, 0) << writing.err;
    // The files the first start delivers must exist. The sample picture must not be copied under
    // its sample name.
    for (const char* delivered : {"RUC20.bin", "Availability.txt", "Mifflin.bmp", "Mifflin.ini"}) {
        EXPECT_TRUE(std::filesystem::exists(home / delivered)) << delivered;
    }
    EXPECT_FALSE(std::filesystem::exists(home / "Sample Mifflin.bmp"));
    const CliRun r = run({"turnpoints", "--home", home.string(), "--map", "Mifflin"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The prepared map's turnpoint file holds 14 turnpoints.
    EXPECT_EQ(nlohmann::json::parse(r.out)["turnpoints"].size(), 14u);

    // A folder the window has used keeps what the user did to it, but not the half-written
    // files of killed programs (a process id past the largest there can be has ended).
    std::filesystem::remove(home / "Availability.txt");
    // The suffix a temporary file of this very process would carry: its own process id, then 0.
    const std::string running = ".tmp-" + std::to_string(::getpid()) + "-0";
    // Three leftovers of an ended process, two at the top and one in Blipmap Data, all of which
    // the second import must delete.
    for (const char* name : {"Mifflin.bmp.tmp-999999999-0", "Mifflin.ini.tmp-999999999-3",
                             "Blipmap Data/NE_260704_Sat_Jul_04_81C_67R.blp.tmp-999999999-1"}) {
        temp.write("new/" + std::string(name), "half");
    }
    temp.write("new/Mifflin.sca" + running, "being written");
    // The second import leaves the deleted Availability.txt missing: a folder already in use is
    // not delivered again.
    EXPECT_EQ(run({"import", "--home", home.string(), (temp / "nothing").string()}).status, 0);
    EXPECT_FALSE(std::filesystem::exists(home / "Availability.txt"));
    std::vector<std::string> temporaries;
    // Collects every remaining name containing ".tmp-" at any depth. Only the running process's
    // file may be left.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
            temporaries.push_back(entry.path().filename().string());
        }
    }
    EXPECT_EQ(temporaries, std::vector<std::string>{"Mifflin.sca" + running});
}

// Sets the user, a password from a file and the server. It then checks what is printed and
// written, that refused values change neither file, and that the command without options only
// reads.
TEST(Cli, AccountSetsTheProviderAccountAndAddressAndNeverPrintsThePassword) {
    test::TempFolder temp;
    const auto home = (temp / "new").string();
    // The password file ends in CR LF. Only the password before the line end is stored.
    temp.write("password", "s3cret\r\n");

    // The user has blanks around it and the server a trailing slash. Both are expected to be
    // removed in the output and in the files.
    const CliRun set =
        run({"account", "--home", home, "--user", " pilot ", "--password-file",
             (temp / "password").string(), "--server", "https://forecasts.example.org/"});
    ASSERT_EQ(set.status, 0) << set.err;
    const auto json = nlohmann::ordered_json::parse(set.out);
    EXPECT_EQ(keys(json), (std::vector<std::string>{"user", "passwordSet", "server"}));
    EXPECT_EQ(json["user"], "pilot");
    EXPECT_EQ(json["passwordSet"], true);
    EXPECT_EQ(json["server"], "https://forecasts.example.org");
    // The password must not appear anywhere in stdout. passwordSet only says whether one is
    // stored.
    EXPECT_EQ(set.out.find("s3cret"), std::string::npos);
    // The first start's settings, with the account given: the window asks nothing more.
    const auto lines = readTextLines(temp / "new" / "program.ini");
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->at(0).rfind("Current Map = Mifflin ", 0), 0u);
    EXPECT_EQ(lines->at(8), "Userid = pilot");
    EXPECT_EQ(lines->at(9), "Password = s3cret");
    // Provider.txt holds only the server, ending in CR LF.
    EXPECT_EQ(temp.read("new/Provider.txt"), "https://forecasts.example.org\r\n");

    // What cannot be used changes nothing; a mistyped or repeated option runs nothing.
    const struct {
        std::vector<std::string> args;
        int status;
    } refused[] = {
        {{"--server", "ftp://forecasts.example.org"}, 1},
        {{"--server", "https://name:pw@forecasts.example.org"}, 1},
        {{"--user", "o'brien"}, 1},
        {{"--user", "  "}, 1},
        {{"--usr", "pilot"}, 2},
        {{"--user", "a", "--user", "b"}, 2},
        {{"--server"}, 2},
    };
    // Values that parse but cannot be used give status 1: an ftp scheme, credentials inside the
    // address, a quote in the user name, a blank user. Misspelt, repeated or unfinished options
    // give status 2. Each writes a reason to stderr.
    for (const auto& row : refused) {
        std::vector<std::string> args = {"account", "--home", home};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const CliRun r = run(args);
        EXPECT_EQ(r.status, row.status) << row.args.front() << ": " << r.err;
        EXPECT_FALSE(r.err.empty());
    }
    // After every refusal, both files are exactly what the first run wrote.
    EXPECT_EQ(temp.read("new/Provider.txt"), "https://forecasts.example.org\r\n");
    EXPECT_EQ(readTextLines(temp / "new" / "program.ini"), lines);

    // Without anything to change it only reads.
    const CliRun shown = run({"account", "--home", home});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(nlohmann::json::parse(shown.out)["user"], "pilot");
    EXPECT_FALSE(std::filesystem::exists(temp / "unset"));
    // A folder never made: showing its account fails with status 1 and still creates nothing.
    EXPECT_EQ(run({"account", "--home", (temp / "unset").string()}).status, 1);
    EXPECT_FALSE(std::filesystem::exists(temp / "unset"));
}

// A new password alone is a change of its own: the user and the server stay as they were.
TEST(Cli, APasswordFileGivenAloneSetsThePasswordAndKeepsTheRest) {
    // The second password has a blank inside it. It is stored whole, with only the CR LF taken
    // off.
    test::TempFolder temp;
    const auto home = (temp / "new").string();
    temp.write("first", "s3cret\n");
    temp.write("second", "n3w pass\r\n");
    ASSERT_EQ(run({"account", "--home", home, "--user", "pilot", "--password-file",
                   (temp / "first").string(), "--server", "https://forecasts.example.org"})
                  .status,
              0);
    // Only --password-file is given, so the user and the server must stay unchanged in the output,
    // in program.ini and in Provider.txt.
    const CliRun changed =
        run({"account", "--home", home, "--password-file", (temp / "second").string()});
    ASSERT_EQ(changed.status, 0) << changed.err;
    const auto json = nlohmann::json::parse(changed.out);
    EXPECT_EQ(json["user"], "pilot");
    EXPECT_EQ(json["passwordSet"], true);
    EXPECT_EQ(json["server"], "https://forecasts.example.org");
    const auto lines = readTextLines(temp / "new" / "program.ini");
    ASSERT_TRUE(lines);
    EXPECT_NE(std::find(lines->begin(), lines->end(), "Password = n3w pass"), lines->end());
    EXPECT_NE(std::find(lines->begin(), lines->end(), "Userid = pilot"), lines->end());
    EXPECT_EQ(temp.read("new/Provider.txt"), "https://forecasts.example.org\r\n");
}

// A file that is no archive is not extracted: status 1, with a message saying so.
TEST(Cli, UnzipRefusesWhatIsNotAnArchive) {
    test::TempFolder temp;
    temp.write("Data.zip", "not a zip");
    const CliRun r = run({"unzip", (temp / "Data.zip").string(), (temp / "out").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("was not extracted"), std::string::npos);
}

// Renders parameter 1 at 18Z of fixture day 260704 to a PNG, then the same with a legend. It then
// tries a parameter the day lacks, a date with no store, and an hour that is refused.
TEST(Cli, RenderDrawsAStoredDayOnTheMap) {
    test::TempFolder temp;
    const auto home = temp / "home";
    ASSERT_TRUE(prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok());
    ASSERT_TRUE(test::writeFixtureDay(home));
    const std::string out = (temp / "plot.png").string();
    const CliRun r = run({"render", "--home", home.string(), "--map", "Mifflin", "--date", "260704",
                          "--param", "1", "--time", "18", "--out", out});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    // A plot of real data spans a range, so dataMin must be below dataMax.
    EXPECT_EQ(json["fcst"], "12hr");
    EXPECT_LT(json["dataMin"].get<double>(), json["dataMax"].get<double>());
    // More than 1000 bytes shows a picture was written, not an empty file.
    EXPECT_TRUE(std::filesystem::file_size(out) > 1000);
    EXPECT_FALSE(json.contains("legend"));

    const std::string withLegend = (temp / "legend.png").string();
    const CliRun l = run({"render", "--home", home.string(), "--map", "Mifflin", "--date", "260704",
                          "--param", "1", "--time", "18", "--out", withLegend, "--legend"});
    ASSERT_EQ(l.status, 0) << l.err;
    const auto legend = nlohmann::json::parse(l.out)["legend"];
    EXPECT_GT(legend["width"].get<int>(), 0);
    EXPECT_GT(legend["height"].get<int>(), 0);
    EXPECT_LT(legend["low"].get<double>(), legend["high"].get<double>());

    // A field the day does not hold: the map without circles, no range, and why.
    const CliRun empty = run({"render", "--home", home.string(), "--map", "Mifflin", "--date",
                              "260704", "--param", "2", "--time", "18", "--out", out});
    ASSERT_EQ(empty.status, 0) << empty.err;
    const auto nothing = nlohmann::json::parse(empty.out);
    EXPECT_TRUE(nothing["dataMin"].is_null()) << empty.out;
    EXPECT_TRUE(nothing["dataMax"].is_null()) << empty.out;
    EXPECT_NE(empty.err.find("nothing was drawn"), std::string::npos) << empty.err;
    // The first render wrote nothing to stderr. Only the render that had nothing to draw speaks
    // there.
    EXPECT_EQ(r.err, "");

    const CliRun noDay = run({"render", "--home", home.string(), "--map", "Mifflin", "--date",
                              "260705", "--param", "1", "--time", "18", "--out", out});
    // A date with no store fails with status 1. --time 9 is refused as a usage mistake, status 2.
    EXPECT_EQ(noDay.status, 1);
    EXPECT_NE(noDay.err.find("no stored day"), std::string::npos);
    EXPECT_EQ(run({"render", "--home", home.string(), "--map", "Mifflin", "--date", "260704",
                   "--param", "1", "--time", "9", "--out", out})
                  .status,
              2);
}

// Runs the built binary through the shell with XDG_RUNTIME_DIR removed and both streams sent to
// files. The render must succeed, stderr must stay empty although Qt warns about a missing runtime
// folder, and stdout must still hold a range.
TEST(Cli, TheProgramKeepsQtsSessionWarningsToItself) {
    test::TempFolder temp;
    const auto home = temp / "home";
    ASSERT_TRUE(prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok());
    ASSERT_TRUE(test::writeFixtureDay(home));
    // As from cron: no session, so no XDG_RUNTIME_DIR.
    const std::string command =
        "env -u XDG_RUNTIME_DIR '" + std::string(GLIDARA_CLI) + "' render --home '" +
        home.string() + "' --map Mifflin --date 260704 --param 1 --time 18 --out '" +
        (temp / "plot.png").string() + "' > '" + (temp / "out.txt").string() + "' 2> '" +
        (temp / "err.txt").string() + "'";
    // std::system gives 0 only when the shell command exits with 0.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(temp.read("err.txt"), "");
    EXPECT_FALSE(nlohmann::json::parse(temp.read("out.txt"))["dataMin"].is_null());
}

// Every file under a folder with its size and time of last change.
std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> filesUnder(
    const std::filesystem::path& folder) {
    // Keyed by full path, so two snapshots are equal only if the same files exist with the same
    // sizes and modification times.
    std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[entry.path().string()] = {entry.file_size(), entry.last_write_time()};
        }
    }
    return files;
}

// The template in SoundingURL.txt has placeholders for the position, the date, the start hour, the
// hour count, start and end seconds, and the source. program.ini gives source RAOB, start hour 15
// and 6 hours. Nothing under home may change.
TEST(Cli, SoundingUrlIsTheAddressTheMapMenuOpensAndWritesNothing) {
    test::TempFolder temp;
    const auto home = temp / "home";
    ASSERT_TRUE(prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok());
    temp.write("home/SoundingURL.txt",
               "https://soundings.example/p?at={latdec},{londec}&d={year}-{month}-{day}"
               "&h={starthr}&n={hours}&from={startsecs}&to={endsecs}&src={source}\r\n");
    temp.write("home/program.ini", "SoundModel = RAOB\r\nZStartHour = 15\r\nNumHours = 6\r\n");
    const auto before = filesUnder(home);
    const std::vector<std::string> point = {"sounding-url", "--home",  home.string(),
                                            "--map",        "Mifflin", "--lat",
                                            "40.7123",      "--lon",   "-77.86"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = point;
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args);
    };

    // From the expected URLs: latitude 40.7123 prints as 40.712, and the comma is escaped as %2C.
    // A bare date gives h=12 with to − from = 360 s. 9:00p gives a start 50400 s (14 h) after the
    // first case's, so 02Z of the next day. --day uses start hour 15, n=6, and to − from = 21600
    // s, which is 6 hours.
    const struct {
        std::vector<std::string> extra;
        const char* url;
    } cases[] = {
        {{"--date", "080614"},
         "https://soundings.example/p?at=40.712%2C-77.86&d=2008-Jun-14&h=12&n=1"
         "&from=1213444800&to=1213445160&src=RAOB"},
        // 9:00p at 5 hours behind Zulu is 02Z of the next day.
        {{"--date", "080614", "--time", "9:00p"},
         "https://soundings.example/p?at=40.712%2C-77.86&d=2008-Jun-15&h=2"
         "&n=1&from=1213495200&to=1213495560&src=RAOB"},
        {{"--time", "Noon", "--date", "080614", "--day"},
         "https://soundings.example/p?at=40.712%2C-77.86"
         "&d=2008-Jun-14&h=15&n=6&from=1213455600&to=1213477200"
         "&src=RAOB"},
    };
    for (const auto& c : cases) {
        const CliRun r = with(c.extra);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto json = nlohmann::ordered_json::parse(r.out);
        EXPECT_EQ(keys(json), std::vector<std::string>{"url"});
        EXPECT_EQ(json["url"], c.url);
    }

    // Without --date the command still succeeds, using today.
    EXPECT_EQ(with({}).status, 0) << "without a date, today";
    // "2pm" is a time form the command refuses, and 080631 is a day past its month's end. Latitude
    // 95 is beyond the poles, and a missing --map is a usage mistake. Each gives status 2.
    EXPECT_EQ(with({"--time", "2pm"}).status, 2);
    EXPECT_EQ(with({"--date", "080631"}).status, 2);
    EXPECT_EQ(run({"sounding-url", "--home", home.string(), "--map", "Mifflin", "--lat", "95",
                   "--lon", "-77"})
                  .status,
              2);
    EXPECT_EQ(run({"sounding-url", "--home", home.string(), "--lat", "40", "--lon", "-77"}).status,
              2);
    // A map that does not exist is a failure, status 1, and the message names it.
    const CliRun noMap = run({"sounding-url", "--home", home.string(), "--map", "Nowhere", "--lat",
                              "40", "--lon", "-77"});
    EXPECT_EQ(noMap.status, 1);
    EXPECT_NE(noMap.err.find("Nowhere"), std::string::npos);
    EXPECT_EQ(filesUnder(home), before) << "a read-only command writes nothing";

    // A template that is not a web address is refused when the URL is built, and the message names
    // the template's file.
    temp.write("home/SoundingURL.txt", "javascript:alert(1)\r\n");
    const CliRun refused = with({"--date", "080614"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("SoundingURL.txt"), std::string::npos);
}

// The sample map lists 14 turnpoints in file order, the first being home with number 1.
// Coordinates are read from degrees and decimal minutes: 40°40.632' N is 40 + 40.632/60, and
// 77°37.584' W is the negative of 77 + 37.584/60.
TEST(Cli, TurnpointsPrintsTheMapsTurnpointFileInOrder) {
    test::TempFolder temp;
    ASSERT_TRUE(prepareAsFirstStart(temp.path(), GLIDARA_DATA_DIR).ok());
    const CliRun r = run({"turnpoints", "--home", temp.path().string(), "--map", "Mifflin"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(keys(json), (std::vector<std::string>{"home", "file", "elevationUnit", "badLines",
                                                    "firstBadLine", "turnpoints"}));
    EXPECT_EQ(json["home"], 1);
    EXPECT_EQ(json["file"], "Mifflin.dat");
    EXPECT_EQ(json["badLines"], 0);
    EXPECT_EQ(json["firstBadLine"], nullptr);
    ASSERT_EQ(json["turnpoints"].size(), 14u);
    const auto& first = json["turnpoints"][0];
    EXPECT_EQ(keys(first), (std::vector<std::string>{"number", "lat", "lon", "elevation",
                                                     "attributes", "name"}));
    EXPECT_EQ(first["number"], 1);
    EXPECT_NEAR(first["lat"].get<double>(), 40 + 40.632 / 60, 1e-9);
    EXPECT_NEAR(first["lon"].get<double>(), -(77 + 37.584 / 60), 1e-9);
    EXPECT_EQ(first["elevation"], 819);
    EXPECT_EQ(first["attributes"], "TSFAH");
    EXPECT_EQ(first["name"], "MIFFLIN COUNTY AIRPORT");
    EXPECT_EQ(json["turnpoints"][13]["number"], 14);

    // The first line has no latitude. Only one turnpoint comes back, with lat null, and home is 0.
    temp.write("Bare.dat", "7,,077:30.000W,0,T,no latitude\r\n8,40:00.000N,077:00.000W,0,L,x\r\n");
    const auto bare = nlohmann::json::parse(
        run({"turnpoints", "--home", temp.path().string(), "--map", "Bare"}).out);
    EXPECT_EQ(bare["home"], 0);
    ASSERT_EQ(bare["turnpoints"].size(), 1u);
    EXPECT_EQ(bare["turnpoints"][0]["lat"], nullptr);
    // A map without a turnpoint file is no failure: status 0, an empty list, file null and
    // elevation unit ft.
    const CliRun none = run({"turnpoints", "--home", temp.path().string(), "--map", "Nowhere"});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(nlohmann::json::parse(none.out),
              nlohmann::json::parse(R"({"home":0,"file":null,"elevationUnit":"ft",)"
                                    R"("badLines":0,"firstBadLine":null,"turnpoints":[]})"));
    // Without --map the command is a usage mistake.
    EXPECT_EQ(run({"turnpoints", "--home", temp.path().string()}).status, 2);

    // A pipe in place of the file is refused at once, named.
    ASSERT_EQ(::mkfifo((temp / "Pipe.dat").c_str(), 0600), 0);
    const CliRun pipe = run({"turnpoints", "--home", temp.path().string(), "--map", "Pipe"});
    EXPECT_EQ(pipe.status, 1);
    EXPECT_NE(pipe.err.find("Pipe.dat\" is not a file"), std::string::npos) << pipe.err;
}

TEST(Cli, TurnpointsReadSecondsUnitLettersCommentsAndCupWaypoints) {
    test::TempFolder temp;
    temp.write("Club.dat",
               "* our club's turnpoints\r\n"
               "1,50:48:51N,006:15:12E,189M,TH,ALPHA\r\n"
               "2,50:48.850N,006:15.200E,620F,T,BRAVO\r\n"
               "3,50:48.850Q,006:15.200E,620F,T,BROKEN\r\n"
               "4,5048.850N,006:15.200E,620F,T,BROKEN TOO\r\n");
    const CliRun r =
        run({"turnpoints", "--home", temp.path().string(), "--map", "Club", "--units", "metric"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    ASSERT_EQ(json["turnpoints"].size(), 2u);
    // 50:48:51 is 50 + 48.85/60 degrees, since 51 seconds are 0.85 minutes. 189M stays 189 in
    // metric output.
    EXPECT_NEAR(json["turnpoints"][0]["lat"].get<double>(), 50 + 48.85 / 60, 1e-9);
    EXPECT_NEAR(json["turnpoints"][0]["elevation"].get<double>(), 189, 1e-6);
    EXPECT_EQ(json["elevationUnit"], "m");
    EXPECT_EQ(json["badLines"], 2);
    EXPECT_EQ(json["firstBadLine"], 4);
    // ALPHA carries H, so home is turnpoint 1.
    EXPECT_EQ(json["home"], 1);

    // Without a .dat the .cup is read; its home is the one kept in the view settings.
    temp.write("Ridge.cup",
               "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n"
               "\"Base\",B,,4040.632N,07737.584W,249.6m,4,,,,\r\n"
               "\"Tower\",T,,4050.964N,07750.982W,1239ft,1,,,,\r\n");
    // The .cup file has no home mark of its own here, so HomeTurnpoint in Ridge.view gives home 2.
    // The two waypoints are expected with attributes TA and TH.
    temp.write("Ridge.view", "HomeTurnpoint = 2\r\n");
    const auto ridge = nlohmann::json::parse(
        run({"turnpoints", "--home", temp.path().string(), "--map", "Ridge"}).out);
    EXPECT_EQ(ridge["file"], "Ridge.cup");
    EXPECT_EQ(ridge["home"], 2);
    ASSERT_EQ(ridge["turnpoints"].size(), 2u);
    EXPECT_EQ(ridge["turnpoints"][0]["attributes"], "TA");
    EXPECT_EQ(ridge["turnpoints"][1]["attributes"], "TH");
    EXPECT_EQ(ridge["turnpoints"][1]["number"], 2);

    // A file that is no text is refused, naming it and the line.
    temp.write("Junk.dat", std::string("1,a\n\0\x01\x02", 7));
    const CliRun junk = run({"turnpoints", "--home", temp.path().string(), "--map", "Junk"});
    EXPECT_EQ(junk.status, 1);
    EXPECT_NE(junk.err.find("Junk.dat, line 2: this is not a text file."), std::string::npos)
        << junk.err;
}

// For both .tsk and .cup, exports a three-item task: turnpoint 1 at radius 5, 2 at 2.5, back to 1
// at 1. It imports the file and expects the same text in Task.txt. The export alone writes no
// Task.txt.
TEST(Cli, TaskGoesToAFlightComputerAndComesBack) {
    test::TempFolder temp;
    ASSERT_TRUE(prepareAsFirstStart(temp.path(), GLIDARA_DATA_DIR).ok());
    const std::string home = temp.path().string();
    for (const char* name : {"out.tsk", "out.cup"}) {
        const std::string file = (temp / name).string();
        const CliRun exported =
            run({"task", "--home", home, "--map", "Mifflin", "--export", file, "1-5,2-2.5,1-1"});
        ASSERT_EQ(exported.status, 0) << exported.err;
        EXPECT_EQ(nlohmann::json::parse(exported.out)["exported"], file);
        ASSERT_TRUE(std::filesystem::exists(file));
        EXPECT_FALSE(std::filesystem::exists(temp / "Task.txt")) << "exporting keeps the task";

        const CliRun imported = run({"task", "--home", home, "--map", "Mifflin", "--import", file});
        ASSERT_EQ(imported.status, 0) << imported.err;
        const auto json = nlohmann::ordered_json::parse(imported.out);
        EXPECT_EQ(keys(json), (std::vector<std::string>{"items", "unmatched", "unit", "task"}));
        ASSERT_EQ(json["items"].size(), 3u);
        EXPECT_EQ(keys(json["items"][0]),
                  (std::vector<std::string>{"number", "name", "lat", "lon", "radius"}));
        EXPECT_EQ(json["items"][1]["number"], 2);
        EXPECT_EQ(json["items"][1]["radius"], 2.5);
        EXPECT_EQ(json["unmatched"], nlohmann::json::array());
        EXPECT_EQ(*readTaskFile(temp.path()), "1-5,2-2.5,1-1");
        // Removed so that the next format's export again starts without a task file.
        std::filesystem::remove(temp / "Task.txt");
    }

    // A point far from every turnpoint: nothing changes, and the JSON says which.
    writeTaskFile(temp.path(), "1-5,2-2,1-1");
    temp.write("far.tsk",
               "<Task type=\"FAIGeneral\">\n"
               "<Point type=\"Start\"><Waypoint name=\"HOME\"><Location latitude=\"40.6772\" "
               "longitude=\"-77.6264\"/></Waypoint><ObservationZone type=\"Cylinder\" "
               "radius=\"1000\"/></Point>\n"
               "<Point type=\"Finish\"><Waypoint name=\"Paris\"><Location latitude=\"48.85\" "
               "longitude=\"2.35\"/></Waypoint><ObservationZone type=\"Cylinder\" "
               "radius=\"1000\"/></Point>\n"
               "</Task>\n");
    // The finish matches no turnpoint of the map. The import fails with status 1, lists the point
    // as unmatched, gives it a null number, and keeps Task.txt as it was.
    const CliRun far =
        run({"task", "--home", home, "--map", "Mifflin", "--import", (temp / "far.tsk").string()});
    EXPECT_EQ(far.status, 1);
    const auto farJson = nlohmann::json::parse(far.out);
    EXPECT_EQ(farJson["unmatched"], nlohmann::json::parse(R"(["Paris"])"));
    EXPECT_EQ(farJson["items"][0]["number"], 1);
    EXPECT_EQ(farJson["items"][1]["number"], nullptr);
    EXPECT_NE(far.err.find("Paris"), std::string::npos);
    EXPECT_EQ(*readTaskFile(temp.path()), "1-5,2-2,1-1");

    // A cut file is refused, naming it and the line.
    temp.write("cut.tsk", "<Task>\n<Point type=\"Start\">\n<Waypoint name=\"A\">");
    const CliRun cut =
        run({"task", "--home", home, "--map", "Mifflin", "--import", (temp / "cut.tsk").string()});
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.err.find("cut.tsk, line 3:"), std::string::npos) << cut.err;
    EXPECT_EQ(*readTaskFile(temp.path()), "1-5,2-2,1-1");

    // An invalid task is not exported; importing and a task together are a usage mistake.
    const std::string notWritten = (temp / "bad.tsk").string();
    // A single turnpoint is no valid task, so nothing is exported (status 1). A task together with
    // --import is a usage mistake (status 2).
    EXPECT_EQ(
        run({"task", "--home", home, "--map", "Mifflin", "--export", notWritten, "1-5"}).status, 1);
    EXPECT_FALSE(std::filesystem::exists(notWritten));
    EXPECT_EQ(
        run({"task", "--home", home, "--map", "Mifflin", "--import", notWritten, "1-5,2-2"}).status,
        2);
}

// Measures 1-5,2-2,1-1 without writing Task.txt. Both legs are 26.84 km, out and back. The centre
// distance is in miles less 6: 53.68 km × 3280.8 / 5280 ≈ 33.35, minus 6 ≈ 27.35, printed as
// "27.4".
TEST(Cli, TaskMeasuresATaskWithoutWritingIt) {
    test::TempFolder temp;
    ASSERT_TRUE(prepareAsFirstStart(temp.path(), GLIDARA_DATA_DIR).ok());
    const std::string home = temp.path().string();
    const CliRun r = run({"task", "--home", home, "--map", "Mifflin", "1-5,2-2,1-1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(keys(json), (std::vector<std::string>{"valid", "items", "legsKm", "unit",
                                                    "centerDistance", "centerDistanceText"}));
    EXPECT_EQ(json["valid"], true);
    EXPECT_EQ(json["items"],
              nlohmann::ordered_json::parse(R"([{"number":1,"radius":5},{"number":2,"radius":2},)"
                                            R"({"number":1,"radius":1}])"));
    ASSERT_EQ(json["legsKm"].size(), 2u);
    const double leg = json["legsKm"][0].get<double>();
    EXPECT_NEAR(leg, 26.84, 0.01);
    EXPECT_DOUBLE_EQ(json["legsKm"][1].get<double>(), leg);
    const double miles = 2 * leg * 3280.8 / 5280 - 6;
    EXPECT_NEAR(json["centerDistance"].get<double>(), miles, 1e-9);
    EXPECT_EQ(json["centerDistanceText"], "27.4");
    EXPECT_FALSE(std::filesystem::exists(temp / "Task.txt"));

    // Invalid tasks: an empty item, turnpoint 99 beyond the map's 14, a single item, a radius
    // 1e400 past a double's range, radii of 3e9 and 101 above the 100-mile maximum, and a doubled
    // dash. Each prints valid false and a null distance, with status 1.
    for (const char* task :
         {"1-5,,2-1", "1-5,99-1", "1-5", "1-1e400,2-5", "1-3e9,2-0", "1-101,2-1", "1--5,2-1"}) {
        const CliRun bad = run({"task", "--home", home, "--map", "Mifflin", task});
        EXPECT_EQ(bad.status, 1) << task;
        const auto failed = nlohmann::json::parse(bad.out);
        EXPECT_EQ(failed["valid"], false) << task;
        EXPECT_EQ(failed["centerDistance"], nullptr) << task;
        EXPECT_NE(bad.err.find(std::string(task) + " is not a valid task"), std::string::npos);
    }
    EXPECT_EQ(run({"task", "--home", home, "--map", "Mifflin"}).status, 2);
    EXPECT_FALSE(std::filesystem::exists(temp / "Task.txt"));
    EXPECT_NE(run({"task", "--home", home, "--map", "Mifflin", "1-3e9,2-0"})
                  .err.find("a cylinder radius must be a number of miles from 0 to 100"),
              std::string::npos);
    // Exactly 100, and a radius of 0, are both accepted.
    EXPECT_EQ(run({"task", "--home", home, "--map", "Mifflin", "1-100,2-0"}).status, 0);
}

// Every file of a folder tree with its bytes.
std::map<std::string, std::string> folderBytes(const std::filesystem::path& folder) {
    // Reads each regular file in full, so two snapshots differ on any change of content, not only
    // of size or time.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return files;
}

// Goes through route's refusals in order: a folder never set up, no stored day, no task, an
// invalid task, and usage mistakes. Then comes a full run checked against the task command's
// measurement, the threshold, and the refusal to write a chart inside home.
TEST(Cli, RouteForecastsAlongTheTaskAndWritesNothingInTheProgramFolder) {
    test::TempFolder temp;
    const auto home = temp / "home";
    const auto route = [&](std::vector<std::string> more) {
        std::vector<std::string> args{"route",   "--home", home.string(), "--map",
                                      "Mifflin", "--date", "260704"};
        args.insert(args.end(), more.begin(), more.end());
        return run(args);
    };
    // A folder never set up is only read: the command says so.
    const CliRun fresh = route({"--task", "1-5,3-3"});
    EXPECT_EQ(fresh.status, 1);
    EXPECT_NE(fresh.err.find("has not been set up"), std::string::npos) << fresh.err;
    EXPECT_FALSE(std::filesystem::exists(home));

    ASSERT_TRUE(prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok());
    // No day held, no task: the reason, and status 1.
    const CliRun noDay = route({"--task", "1-5,3-3,7-3,1-1"});
    EXPECT_EQ(noDay.status, 1);
    EXPECT_NE(noDay.err.find("no stored day 260704"), std::string::npos) << noDay.err;
    ASSERT_TRUE(test::writeFixtureDay(home));
    const CliRun noTask = route({});
    EXPECT_EQ(noTask.status, 1);
    EXPECT_NE(noTask.err.find("There is no task"), std::string::npos) << noTask.err;
    const CliRun invalid = route({"--task", "1-5,,3-3"});
    EXPECT_EQ(invalid.status, 1);
    EXPECT_NE(invalid.err.find("1-5,,3-3 is not a valid task"), std::string::npos) << invalid.err;
    // --param 16 and --colour are usage mistakes for route, status 2.
    EXPECT_EQ(route({"--task", "1-5,3-3", "--param", "16"}).status, 2);
    EXPECT_EQ(route({"--task", "1-5,3-3", "--colour", "1"}).status, 2);

    // Without --task the map's "Task.txt"; with --out the chart, outside the program folder.
    ASSERT_TRUE(writeTaskFile(home, "1-5,3-3,7-3,1-1").ok());
    // Every byte under home after Task.txt is written, to show the later runs change nothing
    // there.
    const auto before = folderBytes(home);
    const std::string chart = (temp / "route.png").string();
    const CliRun r = route({"--out", chart});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto json = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(keys(json), (std::vector<std::string>{"legs", "samples", "hours", "threshold",
                                                    "flyable", "coverage", "out"}));
    // The task lies on the forecast from end to end.
    EXPECT_EQ(json["coverage"]["km"], json["coverage"]["of"]);
    EXPECT_GT(json["coverage"]["of"].get<double>(), 100);
    // Rounding leaves no negative zero.
    EXPECT_FALSE(std::regex_search(r.out, std::regex("-0(\\.0+)?([^0-9.]|$)")));
    ASSERT_EQ(json["legs"].size(), 3u);
    EXPECT_EQ(json["legs"][0]["from"], 1);
    EXPECT_EQ(json["legs"][0]["to"], 3);
    double legs = 0;
    for (const auto& leg : json["legs"]) {
        legs += leg["km"].get<double>();
        EXPECT_GE(leg["course"].get<double>(), 0);
        EXPECT_LT(leg["course"].get<double>(), 360);
    }
    // The task command's centre distance is turned back into km with the 6 added again: (d + 6) ×
    // 5280 / 3280.8 must equal the summed legs within 0.1 km.
    const auto measured = nlohmann::json::parse(
        run({"task", "--home", home.string(), "--map", "Mifflin", "1-5,3-3,7-3,1-1"}).out);
    EXPECT_NEAR(legs, (measured["centerDistance"].get<double>() + 6) * 5280 / 3280.8, 0.1);
    const auto& samples = json["samples"];
    EXPECT_EQ(samples.front()["km"], 0);
    EXPECT_NEAR(samples.back()["km"].get<double>(), legs, 0.01);
    // Samples run from km 0 at the first turnpoint to the total length at the end of leg 3.
    EXPECT_EQ(samples.back()["leg"], 3);
    EXPECT_NEAR(samples.front()["lat"].get<double>(), 40 + 40.632 / 60, 1e-5);
    // The fixture day holds thermal strength at 17Z, 18Z and 19Z, wind and cloudbase at 18Z.
    ASSERT_EQ(json["hours"].size(), 3u);
    // The map's local time as the day tells it (daylight saving time in July).
    const auto& at18z = json["hours"][1];
    EXPECT_EQ(at18z["zulu"], 18);
    EXPECT_EQ(at18z["local"], "2:00p");
    // At 18Z the four fields come in this order, and each has one value per sample.
    EXPECT_EQ(keys(at18z["values"]),
              (std::vector<std::string>{"wfpm", "blwindkt", "blwinddeg", "zsfclclft"}));
    EXPECT_EQ(at18z["values"]["wfpm"].size(), samples.size());
    EXPECT_EQ(at18z["headwind"].size(), samples.size());
    EXPECT_TRUE(at18z["headwind"][0].is_number());
    // At 17Z no wind is held, so its headwind is null, while the 18Z headwind is a number.
    EXPECT_TRUE(json["hours"][0]["headwind"][0].is_null());
    EXPECT_TRUE(at18z["weakest"]["value"].is_number());
    EXPECT_TRUE(at18z["weakest"]["near"].is_number());
    // Recomputes the weakest thermal as the minimum over the 18Z wfpm samples, which must equal
    // the printed one.
    double weakest = 1e9;
    for (const auto& v : at18z["values"]["wfpm"]) {
        weakest = std::min(weakest, v.get<double>());
    }
    EXPECT_NEAR(at18z["weakest"]["value"].get<double>(), weakest, 1e-9);
    EXPECT_TRUE(json["threshold"].is_number());
    EXPECT_GT(std::filesystem::file_size(chart), 1000u);

    // A threshold below every hour's weakest thermal: all three hours.
    const auto low = nlohmann::json::parse(route({"--threshold", "100", "--param", "11"}).out);
    EXPECT_EQ(low["threshold"], 100);
    EXPECT_EQ(low["flyable"], nlohmann::json::parse(R"({"first":17,"last":19,"hours":3})"));
    const auto high = nlohmann::json::parse(route({"--threshold", "5000"}).out);
    EXPECT_TRUE(high["flyable"].is_null());

    // The chart is never written into the program folder; nothing there changed.
    const CliRun inside = route({"--out", (home / "route.png").string()});
    EXPECT_EQ(inside.status, 1);
    EXPECT_NE(inside.err.find("only reads"), std::string::npos) << inside.err;
    EXPECT_EQ(folderBytes(home), before);
}

// The route's values in the chosen units, with the unit of each named; distances stay in km.
TEST(Cli, RouteGivesValuesInTheChosenUnits) {
    test::TempFolder temp;
    const auto home = temp / "home";
    ASSERT_TRUE(prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok());
    ASSERT_TRUE(test::writeFixtureDay(home));
    ASSERT_TRUE(writeTaskFile(home, "1-5,3-3,7-3,1-1").ok());
    const auto route = [&](std::vector<std::string> more) {
        std::vector<std::string> args{"route",   "--home", home.string(), "--map",
                                      "Mifflin", "--date", "260704"};
        args.insert(args.end(), more.begin(), more.end());
        const CliRun r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        // Empty output parses as null, so a failed run shows up as failed expectations rather than
        // as a parse exception.
        return nlohmann::ordered_json::parse(r.out.empty() ? "null" : r.out);
    };
    const auto delivered = route({});
    EXPECT_FALSE(delivered.contains("units"));
    // One fpm is 0.3048/60 = 0.00508 m/s, and one kt is 1852/3600 ≈ 0.5144 m/s.
    const double fpm = 0.3048 / 60;
    const double kt = 1852.0 / 3600;
    // metric gives 0.00508 m/s per fpm and 3.6 × 0.5144 = 1.852 km/h per kt. metric-knots gives
    // 0.00508 / 0.5144 ≈ 0.009875 kt per fpm and leaves wind in kt.
    const struct {
        const char* units;
        double climb;  // one held fpm in the unit shown
        double wind;   // one held kt
        nlohmann::json names;
    } cases[] = {
        {"as-delivered", 1, 1,
         R"({"wfpm": "fpm", "blwindkt": "kt", "blwinddeg": "degTrue", "zsfclclft": "ftMSL",
             "wind": "kt", "km": "km"})"_json},
        {"metric", fpm, 3.6 * kt,
         R"({"wfpm": "m/s", "blwindkt": "km/h", "blwinddeg": "degTrue", "zsfclclft": "mMSL",
             "wind": "km/h", "km": "km"})"_json},
        {"metric-knots", fpm / kt, 1,
         R"({"wfpm": "kt", "blwindkt": "kt", "blwinddeg": "degTrue", "zsfclclft": "mMSL",
             "wind": "kt", "km": "km"})"_json},
    };
    // Units change only printed values. Legs, samples and flyable hours match the delivered run.
    // The threshold and each wfpm value scale by climb, and headwind and crosswind scale by wind
    // wherever wind is held.
    for (const auto& c : cases) {
        const auto json = route({"--units", c.units});
        EXPECT_EQ(nlohmann::json(json["units"]), c.names) << c.units;
        EXPECT_EQ(json["legs"], delivered["legs"]) << c.units;
        EXPECT_EQ(json["samples"], delivered["samples"]) << c.units;
        EXPECT_EQ(json["flyable"], delivered["flyable"]) << c.units;
        EXPECT_NEAR(json["threshold"].get<double>(), delivered["threshold"].get<double>() * c.climb,
                    0.01)
            << c.units;
        for (std::size_t h = 0; h < json["hours"].size(); ++h) {
            const auto& hour = json["hours"][h];
            const auto& held = delivered["hours"][h];
            const auto& weakest = hour["weakest"];
            EXPECT_NEAR(weakest["value"].get<double>(),
                        held["weakest"]["value"].get<double>() * c.climb, 0.01);
            EXPECT_EQ(weakest["km"], held["weakest"]["km"]);
            for (std::size_t s = 0; s < hour["values"]["wfpm"].size(); ++s) {
                EXPECT_NEAR(hour["values"]["wfpm"][s].get<double>(),
                            held["values"]["wfpm"][s].get<double>() * c.climb, 0.01)
                    << c.units << " " << h << " " << s;
                if (held["headwind"][s].is_number()) {
                    EXPECT_NEAR(hour["headwind"][s].get<double>(),
                                held["headwind"][s].get<double>() * c.wind, 0.02);
                    EXPECT_NEAR(hour["crosswind"][s].get<double>(),
                                held["crosswind"][s].get<double>() * c.wind, 0.02);
                    EXPECT_EQ(hour["values"]["blwinddeg"][s], held["values"]["blwinddeg"][s]);
                }
            }
        }
    }
    // 400 fpm is 2.032 m/s; a threshold is typed in the unit shown and judged and printed as
    // given.
    const auto metric = route({"--units", "metric", "--threshold", "2.032"});
    // The metric-knots threshold 3.95 is the same 400 fpm (400 × 0.009875). Both thresholds come
    // back exactly as typed.
    EXPECT_EQ(metric["threshold"], 2.032);
    EXPECT_EQ(route({"--units", "metric-knots", "--threshold", "3.95"})["threshold"], 3.95);

    // The folder's setting is the default; an unknown unit is refused with the usage.
    Settings settings;
    settings.currentMap = "Mifflin";
    settings.units = Units::metric();
    ASSERT_TRUE(saveSettings(home, settings).ok());
    EXPECT_EQ(route({})["units"]["wfpm"], "m/s");
    EXPECT_FALSE(route({"--units", "as-delivered"})["hours"][1]["values"]["wfpm"].empty());
    const CliRun wrong = run({"route", "--home", home.string(), "--map", "Mifflin", "--date",
                              "260704", "--units", "imperial"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("metric-knots"), std::string::npos);
}

// Every value names its unit: "--units" chooses, else the program folder's setting; the
// legs stay in kilometres.
TEST(Cli, RenderTaskAndTurnpointsGiveValuesInTheChosenUnits) {
    test::TempFolder temp;
    const auto home = temp / "home";
    ASSERT_TRUE(prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok());
    ASSERT_TRUE(test::writeFixtureDay(home));
    const std::string out = (temp / "plot.png").string();
    auto render = [&](std::vector<std::string> units) {
        std::vector<std::string> args = {"render", "--home", home.string(), "--map",   "Mifflin",
                                         "--date", "260704", "--param",     "1",       "--time",
                                         "18",     "--out",  out,           "--legend"};
        args.insert(args.end(), units.begin(), units.end());
        const CliRun r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return nlohmann::json::parse(r.out);
    };
    // fpm to m/s is × 0.00508, for the data range and for the legend's bounds alike.
    const auto delivered = render({});
    EXPECT_EQ(delivered["unit"], "fpm");
    const auto metric = render({"--units", "metric"});
    EXPECT_EQ(metric["unit"], "m/s");
    for (const char* key : {"dataMin", "dataMax"}) {
        EXPECT_NEAR(metric[key].get<double>(), delivered[key].get<double>() * 0.00508, 1e-9) << key;
    }
    for (const char* key : {"low", "high"}) {
        EXPECT_NEAR(metric["legend"][key].get<double>(),
                    delivered["legend"][key].get<double>() * 0.00508, 1e-9)
            << key;
    }
    EXPECT_EQ(render({"--units", "metric-knots"})["unit"], "kt");

    const std::string taskText = "1-5,2-2,1-1";
    const auto task = [&](std::vector<std::string> units) {
        std::vector<std::string> args = {"task", "--home", home.string(), "--map", "Mifflin"};
        args.insert(args.end(), units.begin(), units.end());
        args.push_back(taskText);
        const CliRun r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return nlohmann::ordered_json::parse(r.out);
    };
    // Distances follow the units. The centre distance and the radii scale by 1.609344, so 5 mi
    // becomes 8.04672 km. legsKm stays in km both times.
    const auto miles = task({});
    EXPECT_EQ(miles["unit"], "mi");
    const auto km = task({"--units", "metric"});
    EXPECT_EQ(km["unit"], "km");
    EXPECT_NEAR(km["centerDistance"].get<double>(),
                miles["centerDistance"].get<double>() * 1.609344, 1e-9);
    // The text is checked against centerDistanceText of the converted number, so both are
    // formatted the same way.
    EXPECT_EQ(km["centerDistanceText"], centerDistanceText(km["centerDistance"].get<double>()));
    EXPECT_NEAR(km["items"][0]["radius"].get<double>(), 5 * 1.609344, 1e-9);
    EXPECT_EQ(km["legsKm"], miles["legsKm"]);

    const auto points = nlohmann::json::parse(
        run({"turnpoints", "--home", home.string(), "--map", "Mifflin", "--units", "metric"}).out);
    // 819 ft × 0.3048 ≈ 249.6 m.
    EXPECT_EQ(points["elevationUnit"], "m");
    EXPECT_NEAR(points["turnpoints"][0]["elevation"].get<double>(), 819 * 0.3048, 1e-9);

    // Unknown units are refused with the usage; the folder's setting is the default.
    const CliRun wrong =
        run({"task", "--home", home.string(), "--map", "Mifflin", "--units", "imperial", taskText});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("metric-knots"), std::string::npos);
    // Once metric is saved it becomes the default, and as-delivered brings fpm back.
    Settings settings;
    settings.currentMap = "Mifflin";
    settings.units = Units::metric();
    ASSERT_TRUE(saveSettings(home, settings).ok());
    EXPECT_EQ(render({})["unit"], "m/s");
    EXPECT_EQ(task({})["unit"], "km");
    EXPECT_EQ(render({"--units", "as-delivered"})["unit"], "fpm");
}

// A task given to render is drawn but not stored: the PNG exists and Task.txt does not. An invalid
// task fails before the removed picture is written again.
TEST(Cli, RenderDrawsATaskOverThePlot) {
    test::TempFolder temp;
    const auto home = temp / "home";
    ASSERT_TRUE(prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok());
    ASSERT_TRUE(test::writeFixtureDay(home));
    const std::string out = (temp / "task.png").string();
    const std::vector<std::string> plot = {
        "render",  "--home", home.string(), "--map", "Mifflin", "--date", "260704",
        "--param", "1",      "--time",      "18",    "--out",   out};
    auto withTask = [&](const std::string& task) {
        auto args = plot;
        args.insert(args.end(), {"--task", task});
        return run(args);
    };
    const CliRun r = withTask("1-5,2-2,3-1");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(home / "Task.txt"));

    std::filesystem::remove(out);
    const CliRun bad = withTask("1-5,,3-1");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("1-5,,3-1 is not a valid task"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// The arguments of new-map with one option's value replaced (or added).
std::vector<std::string> withOption(std::vector<std::string> args, const std::string& option,
                                    const std::string& value) {
    // Only positions with a following argument are checked, so the value after a match always
    // exists. An option standing last is not found and is appended again with its value.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == option) {
            args[i + 1] = value;
            return args;
        }
    }
    args.push_back(option);
    args.push_back(value);
    return args;
}

// Makes map Ridge from the sample picture, with two pixel corners each tied to a latitude and
// longitude, circle 8 and region ne. It checks the named files, a render of the fixture day on the
// new map, a list of refusals, and overwriting.
TEST(Cli, NewMapWritesAMapFromThePictureAndItsCorners) {
    test::TempFolder temp;
    const auto home = temp / "home";
    ASSERT_TRUE(prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok());
    ASSERT_TRUE(test::writeFixtureDay(home));
    const std::vector<std::string> args = {"new-map",
                                           "--home",
                                           home.string(),
                                           "--name",
                                           "Ridge",
                                           "--picture",
                                           std::string(GLIDARA_DATA_DIR) + "/Sample Mifflin.bmp",
                                           "--top-left",
                                           "100,100,40.8997,-78.1697",
                                           "--bottom-right",
                                           "900,600,40.3983,-77.1277",
                                           "--circle",
                                           "8",
                                           "--region",
                                           "ne"};
    const CliRun made = run(args);
    ASSERT_EQ(made.status, 0) << made.err;
    const auto json = nlohmann::ordered_json::parse(made.out);
    EXPECT_EQ(keys(json), (std::vector<std::string>{"map", "files"}));
    EXPECT_EQ(json["map"], "Ridge");
    // Four files are named and each exists. The fourth is the map's picture, Ridge.bmp.
    ASSERT_EQ(json["files"].size(), 4u);
    for (const auto& file : json["files"]) {
        EXPECT_TRUE(std::filesystem::exists(file.get<std::string>())) << file;
    }
    EXPECT_EQ(json["files"][3], (home / "Ridge.bmp").string());

    // The new map plots the fixture day.
    const CliRun plotted =
        run({"render", "--home", home.string(), "--map", "Ridge", "--date", "260704", "--param",
             "1", "--time", "18", "--out", (temp / "ridge.png").string()});
    EXPECT_EQ(plotted.status, 0) << plotted.err;

    // Each refusal names its option: circles of 30 or 0.5, an unknown region, latitude 70, a
    // corner with three parts, a bottom-right above the top-left (y 50 < 100), a name that climbs
    // out, and an existing map without --overwrite. Each gives status 1 and an empty stdout.
    const struct {
        const char* option;
        const char* value;
        const char* named;
    } refusals[] = {
        {"--circle", "30", "--circle: Must be from 1 to 28"},
        {"--circle", "0.5", "--circle: Must be from 1 to 28"},
        {"--region", "XX", "--region: XX is not a valid region"},
        {"--top-left", "100,100,70,-78", "--top-left: Blipmaps are only available at latitudes"},
        {"--top-left", "100,100,40.9", "--top-left:"},
        {"--bottom-right", "900,50,40.3983,-77.1277", "--bottom-right: The two corners"},
        {"--name", "../Ridge", "--name:"},
        {"--name", "Ridge", "--overwrite"},
    };
    for (const auto& r : refusals) {
        const CliRun refused = run(withOption(args, r.option, r.value));
        EXPECT_EQ(refused.status, 1) << r.option << " " << r.value;
        EXPECT_NE(refused.err.find(r.named), std::string::npos) << refused.err;
        EXPECT_TRUE(refused.out.empty()) << r.option;
    }
    // The name that climbs out wrote nothing beside home.
    EXPECT_FALSE(std::filesystem::exists(home / ".." / "Ridge.ini"));
    // A picture that does not exist, under a new name so the overwrite rule does not interfere:
    // status 1 and no Other.ini.
    const CliRun noPicture =
        run(withOption(withOption(args, "--name", "Other"), "--picture", "/nonexistent/map.png"));
    EXPECT_EQ(noPicture.status, 1);
    EXPECT_NE(noPicture.err.find("--picture: "), std::string::npos) << noPicture.err;
    EXPECT_FALSE(std::filesystem::exists(home / "Other.ini"));

    std::vector<std::string> again = withOption(args, "--circle", "28");
    again.push_back("--overwrite");
    ASSERT_EQ(run(again).status, 0);
    const auto lines = readTextLines(home / "Ridge.ini");
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ((*lines)[9], "CircleRad = 14");
    // new-map with only a name lacks the picture and corners: status 2.
    EXPECT_EQ(run({"new-map", "--home", home.string(), "--name", "Ridge"}).status, 2);
}

// Saves, lists and restores snapshots of the fixture day's store. The snapshot name comes from the
// store's modification time: 08:15:00 set here appears in the name as 08~15~00.
TEST(Cli, SnapshotSavesListsAndRestoresAMapsDay) {
    test::TempFolder temp;
    const auto home = temp / "home";
    ASSERT_TRUE(prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok());
    ASSERT_TRUE(test::writeFixtureDay(home));
    const auto store = home / "Blipmap Data" / "NE_260704_Sat_Jul_04_81C_67R.blp";
    ASSERT_TRUE(setFileModifiedLocal(store, {2026, 7, 4, 8, 15, 0}).ok());
    const std::vector<std::string> day = {"--home",  home.string(), "--map",
                                          "Mifflin", "--date",      "260704"};
    const auto snapshot = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "snapshot");
        args.insert(args.end(), day.begin(), day.end());
        return run(args);
    };
    const std::string morning = "NE_260704_Sat_Jul_04_81C_67R.snap07-04-2026_08~15~00";

    const CliRun list0 = snapshot({"list"});
    ASSERT_EQ(list0.status, 0) << list0.err;
    // No snapshot yet: an empty list, printed compactly on one line.
    EXPECT_EQ(list0.out, "{\"snapshots\":[]}\n");
    const CliRun first = snapshot({"save"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "{\"file\":\"" + morning + "\",\"alreadySaved\":false}\n");
    // Saving the unchanged store again finds its snapshot and reports alreadySaved true under the
    // same name.
    EXPECT_EQ(snapshot({"save"}).out, "{\"file\":\"" + morning + "\",\"alreadySaved\":true}\n");

    const std::string morningBytes = *readWholeFile(store);
    // Other bytes, timed 14:00, so the restore has something to replace.
    ASSERT_TRUE(replaceFileAtomically(store, "the afternoon's store").ok());
    ASSERT_TRUE(setFileModifiedLocal(store, {2026, 7, 4, 14, 0, 0}).ok());
    {
        // A retrieval holds the folder for the whole wait: nothing changes, and the status says
        // busy as fetch's does.
        Result<FolderLock> other = FolderLock::acquire(home, std::chrono::milliseconds(0));
        ASSERT_TRUE(other.ok());
        // --wait 0 gives up at once while this lock is held: status 3, home named, and the store
        // unchanged. The lock is released when the block ends.
        const CliRun busy = snapshot({"restore", "--file", morning, "--wait", "0"});
        EXPECT_EQ(busy.status, 3) << busy.err;
        EXPECT_NE(busy.err.find(home.string()), std::string::npos) << busy.err;
        EXPECT_EQ(*readWholeFile(store), "the afternoon's store");
    }
    // A wait that is not a number is a usage mistake.
    EXPECT_EQ(snapshot({"restore", "--file", morning, "--wait", "soon"}).status, 2);
    const CliRun restored = snapshot({"restore", "--file", morning});
    ASSERT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(restored.out, "{\"store\":\"NE_260704_Sat_Jul_04_81C_67R.blp\",\"restored\":\"" +
                                morning + "\"}\n");
    EXPECT_EQ(*readWholeFile(store), morningBytes);
    // The afternoon's store was kept before it was replaced.
    const auto listed = nlohmann::json::parse(snapshot({"list"}).out)["snapshots"];
    // The restore first kept the 14:00 store as a snapshot of its own, so the list holds both,
    // morning first.
    EXPECT_EQ(listed, nlohmann::json::parse("[\"" + morning +
                                            "\",\"NE_260704_Sat_Jul_04_81C_67R.snap07-04-2026_"
                                            "14~00~00\"]"));

    // A name that climbs out of the store folder is no snapshot: status 1, store unchanged.
    // Restore without --file is a usage mistake. Listing a date with no store fails with 1.
    const CliRun unknown = snapshot({"restore", "--file", "../program.ini"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(*readWholeFile(store), morningBytes);
    EXPECT_EQ(snapshot({"restore"}).status, 2);
    EXPECT_EQ(
        run({"snapshot", "list", "--home", home.string(), "--map", "Mifflin", "--date", "260705"})
            .status,
        1);
}

// A turnpoint name and a snapshot file name with Latin-1 bytes must come out as UTF-8, the
// turnpoint name upper-cased. Direct calls then show asUtf8 leaving ASCII and valid UTF-8 alone,
// and isUtf8 rejecting overlong forms, surrogates and cut sequences.
TEST(Cli, NamesInAnOlderEncodingArePrintedAsUtf8) {
    test::TempFolder temp;
    const auto home = temp / "home";
    ASSERT_TRUE(prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok());
    ASSERT_TRUE(test::writeFixtureDay(home));
    // Latin-1: "ü" and "é" are one byte each, which is no UTF-8.
    temp.write("home/Alps.dat", "1,46:00.000N,008:00.000E,1500F,T,Z\xfcrich\r\n");
    temp.write("home/Blipmap Data/NE_260704_Sat_Jul_04_81C_67R.snap\xe9t\xe9", "");

    const CliRun points = run({"turnpoints", "--home", home.string(), "--map", "Alps"});
    ASSERT_EQ(points.status, 0) << points.err;
    EXPECT_EQ(nlohmann::json::parse(points.out)["turnpoints"][0]["name"], "Z\u00fcRICH");
    const CliRun listed =
        run({"snapshot", "list", "--home", home.string(), "--map", "Mifflin", "--date", "260704"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(nlohmann::json::parse(listed.out)["snapshots"][0],
              "NE_260704_Sat_Jul_04_81C_67R.snap\u00e9t\u00e9");

    EXPECT_EQ(asUtf8("plain"), "plain");
    EXPECT_EQ(asUtf8("d\xc3\xa9j\xc3\xa0"), "d\xc3\xa9j\xc3\xa0");  // UTF-8 stays as it is
    EXPECT_EQ(asUtf8("\xe9\x80"), "\xc3\xa9\xef\xbf\xbd");          // a C1 byte is no character
    EXPECT_FALSE(isUtf8("\xc0\xaf"));                               // an overlong "/"
    EXPECT_FALSE(isUtf8("\xed\xa0\x80"));                           // a surrogate
    EXPECT_FALSE(isUtf8("\xe2\x82"));                               // cut short
}

TEST(Cli, ImportRefusesAnOffsetNoClockHas) {
    test::TempFolder temp;
    for (const char* offset : {"1e20", "15", "-13", "2.5", "x"}) {
        const CliRun r = run({"import", "--home", (temp / "home").string(), "--zulu-offset", offset,
                              temp.path().string()});
        EXPECT_EQ(r.status, 2) << offset;
        EXPECT_NE(r.err.find("--zulu-offset must be"), std::string::npos) << r.err;
    }
}

// Six field files share one header and differ only in the Day= or ValidZ= words. Four give no real
// date and are rejected with one reason. The real date and its 03Z copy make one store of 3
// columns and 2 rows, the shape of the values "1 2 3 / 4 5 6".
TEST(Cli, ImportRefusesAFieldWhoseDateIsNoDayOfTheCalendar) {
    test::TempFolder temp;
    const auto home = temp / "home";
    const auto folder = temp / "kept";
    std::filesystem::create_directories(folder);
    const auto field = [&](const std::string& name, const std::string& day) {
        temp.write("kept/" + name,
                   "------ NE = Northeast, 20 km grid 301x225 ------\n"
                   "Thermal Updraft Velocity W* [fpm]    Param= wfpm Fcst= 6 hr\n"
                   "ValidZ= 1800 ValidLST= 1300 EST Day= " +
                       day + "\nSubgrid= NE Indexs= 209 211 103 104 AnalZ= 12\n1 2 3\n4 5 6\n" +
                       std::string(1000, ' ') + "\n");
    };
    field("a_huge_year.data", "65535 13 0 XXX");
    field("b_month_zero.data", "2026 0 99 SAT");
    field("c_negative_year.data", "-5 6 20 SAT");
    field("d_february_30.data", "2026 2 30 MON");
    field("e_real.data", "2026 7 11 XXX");  // a weekday that cannot be read comes from the date
    // The last time slot of the day, 03Z, is a field like any other.
    std::string late = temp.read("kept/e_real.data");
    // 12 is the length of "ValidZ= 1800", so only the hour changes.
    late.replace(late.find("ValidZ= 1800"), 12, "ValidZ= 0300");
    temp.write("kept/f_03z.data", late);

    const CliRun r = run({"import", "--home", home.string(), folder.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(json["received"], 2);
    EXPECT_EQ(json["stores"], nlohmann::json::parse(R"(["NE_260711_Sat_Jul_11_3C_2R.blp"])"));
    ASSERT_EQ(json["rejectedFiles"].size(), 4u);
    for (const auto& file : json["rejectedFiles"]) {
        EXPECT_EQ(file["reason"], "Its date is no day of the calendar") << file;
    }
    // No store exists for any refused date. The only names allowed start NE_2607 or NE_260620.
    for (const auto& entry : std::filesystem::directory_iterator(home / "Blipmap Data")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.rfind("NE_2607", 0) == 0 || name.rfind("NE_260620", 0) == 0) << name;
    }
}

// ne_nodate.txt has no local hour. With --zulu-offset -4, its record at 18Z is expected to hold
// local hour 18 + (−4) = 14.
TEST(Cli, AnOlderFileWithoutItsLocalHourTakesTheOffsetGiven) {
    test::TempFolder temp;
    const auto home = temp / "home";
    std::filesystem::create_directories(temp / "kept");
    std::filesystem::copy_file(std::filesystem::path(GLIDARA_OLDER_FIXTURES) / "ne_nodate.txt",
                               temp / "kept" / "ne_nodate.txt");
    const CliRun r =
        run({"import", "--home", home.string(), "--year", "2004", "--month", "3", "--day", "30",
             "--weekday", "Tue", "--zulu-offset", "-4", (temp / "kept").string()});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    ForecastDay day;
    ASSERT_TRUE(readDayStore(day, home / "Blipmap Data", "NE_040330_Tue_Mar_30_21C_17R.blp").ok());
    const DownloadRecord& record = day.status.at(3, 7);  // Hcrit at 18Z
    ASSERT_TRUE(record.held());
    EXPECT_EQ(record.validZulu(), 18);
    EXPECT_EQ(record.validLocal(), 14);
}

// A directory in place of program.ini is reported as not a file. A map whose region line is
// emptied is said to name no region. A UTF-16 field file is read as text.
TEST(Cli, MessagesSayWhatIsActuallyWrong) {
    test::TempFolder temp;
    const auto home = temp / "home";
    ASSERT_TRUE(prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok());
    ASSERT_TRUE(test::writeFixtureDay(home));

    // "program.ini" is there, but no file: that is what is said, not a missing account.
    std::filesystem::create_directory(home / "program.ini");
    const CliRun fetch = run({"fetch", "--home", home.string(), "--map", "Mifflin"});
    EXPECT_EQ(fetch.status, 1);
    EXPECT_NE(fetch.err.find("program.ini\" is not a file"), std::string::npos) << fetch.err;
    std::filesystem::remove(home / "program.ini");

    // A map without its region cannot show any day, whatever is stored.
    std::string ini = temp.read("home/Mifflin.ini");
    const std::size_t region = ini.find("GetRegion = NE");
    ASSERT_NE(region, std::string::npos);
    // 14 is the length of "GetRegion = NE", so only the value is removed.
    ini.replace(region, 14, "GetRegion = ");
    temp.write("home/Mifflin.ini", ini);
    const CliRun render =
        run({"render", "--home", home.string(), "--map", "Mifflin", "--date", "260704", "--param",
             "1", "--time", "18", "--out", (temp / "plot.png").string()});
    EXPECT_EQ(render.status, 1);
    EXPECT_NE(render.err.find("names no provider region"), std::string::npos) << render.err;

    // A field file saved as UTF-16 is read as the text it is.
    const std::string field =
        "------ NE = Northeast, 20 km grid 301x225 ------\n"
        "Thermal Updraft Velocity W* [fpm]    Param= wfpm Fcst= 6 hr\n"
        "ValidZ= 1800 ValidLST= 1300 EST Day= 2026 7 12 SUN\n"
        "Subgrid= NE Indexs= 209 211 103 104 AnalZ= 12\n1 2 3\n4 5 6\n" +
        std::string(600, ' ') + "\n";
    // A little-endian byte order mark, then each ASCII byte followed by a zero byte.
    std::string utf16 = "\xff\xfe";
    for (const char c : field) {
        utf16 += c;
        utf16 += '\0';
    }
    std::filesystem::create_directories(temp / "kept");
    temp.write("kept/wfpm.18z.data", utf16);
    const CliRun imported = run({"import", "--home", home.string(), (temp / "kept").string()});
    ASSERT_EQ(imported.status, 0) << imported.err << imported.out;
    EXPECT_EQ(nlohmann::json::parse(imported.out)["received"], 1);
}

// Imports the older fixtures into a folder that exists but was never prepared. Each missing date
// answer is named and nothing is written. With all four, the files form two stores. A second run
// brings nothing new and still succeeds.
TEST(Cli, ImportAsksForEveryNeededAnswerAndStoresTheFiles) {
    test::TempFolder temp;
    const auto home = temp / "home";
    const auto folder = temp / "kept";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(GLIDARA_OLDER_FIXTURES)) {
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
    }
    const auto import = [&](std::vector<std::string> answers) {
        std::vector<std::string> args = {"import", "--home", home.string()};
        args.insert(args.end(), answers.begin(), answers.end());
        args.push_back(folder.string());
        return run(args);
    };
    // Each answer the files need names its option when it is missing; nothing is written.
    const struct {
        std::vector<std::string> answers;
        const char* option;
    } missing[] = {
        {{"--month", "3", "--day", "30", "--weekday", "Tue"}, "--year"},
        {{"--year", "2004", "--day", "30", "--weekday", "Tue"}, "--month"},
        {{"--year", "2004", "--month", "3", "--weekday", "Tue"}, "--day"},
        {{"--year", "2004", "--month", "3", "--day", "30"}, "--weekday"},
    };
    for (const auto& row : missing) {
        const CliRun refused = import(row.answers);
        EXPECT_EQ(refused.status, 1) << row.option;
        EXPECT_NE(refused.err.find(row.option), std::string::npos) << refused.err;
        EXPECT_TRUE(refused.out.empty());
    }
    // None of the refused runs wrote the NE store.
    EXPECT_FALSE(
        std::filesystem::exists(home / "Blipmap Data" / "NE_040330_Tue_Mar_30_21C_17R.blp"));

    const CliRun done =
        import({"--year", "2004", "--month", "3", "--day", "30", "--weekday", "Tue"});
    ASSERT_EQ(done.status, 0) << done.err;
    const auto taken = nlohmann::ordered_json::parse(done.out);
    EXPECT_EQ(keys(taken),
              (std::vector<std::string>{"received", "rejected", "stores", "rejectedFiles",
                                        "skippedFiles", "alreadyHeld"}));
    // Four files are received into an NE and an SW store. The README is skipped with a reason, not
    // rejected.
    EXPECT_EQ(taken["received"], 4);
    EXPECT_EQ(taken["rejected"], 0);
    EXPECT_EQ(taken["stores"], nlohmann::json::parse(R"(["NE_040330_Tue_Mar_30_21C_17R.blp",
                                                          "SW_040401_Thu_Apr_01_21C_17R.blp"])"));
    EXPECT_TRUE(taken["rejectedFiles"].empty());
    EXPECT_TRUE(taken["alreadyHeld"].empty());
    // The fixtures' README is named, with why it was not read.
    const nlohmann::json readme = {{"file", (folder / "README").string()},
                                   {"reason", "too small for a field text (under 1001 bytes)"}};
    EXPECT_EQ(taken["skippedFiles"], nlohmann::json::array({readme}));
    EXPECT_TRUE(
        std::filesystem::exists(home / "Blipmap Data" / "NE_040330_Tue_Mar_30_21C_17R.blp"));

    // The same files again bring nothing new; answers not needed are ignored. Files the day
    // already holds are no failure: a cron job running the same import again succeeds, and the
    // output names each of them.
    std::filesystem::remove(folder / "ne_nodate.txt");
    // --month 5 disagrees with the stored day, yet the run succeeds: with ne_nodate.txt gone, no
    // answer is needed.
    const CliRun again = import({"--year", "2004", "--month", "5", "--include-subs"});
    EXPECT_EQ(again.status, 0) << again.err;
    const auto json = nlohmann::ordered_json::parse(again.out);
    EXPECT_EQ(json["received"], 0);
    EXPECT_EQ(json["rejected"], 0);
    EXPECT_TRUE(json["rejectedFiles"].empty());
    // The three remaining files are listed as already held, each by its path in the import folder.
    ASSERT_EQ(json["alreadyHeld"].size(), 3u);
    for (const auto& file : json["alreadyHeld"]) {
        EXPECT_EQ(std::filesystem::path(file.get<std::string>()).parent_path(), folder) << file;
    }
    EXPECT_NE(again.err.find("No new data received"), std::string::npos);
}

// render reads the map's definition and colour scales and must never write them back, whether they
// could be repaired or are damaged.
TEST(Cli, RenderNeverWritesTheMapsFiles) {
    test::TempFolder temp;
    const auto home = temp / "home";
    ASSERT_TRUE(prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok());
    ASSERT_TRUE(test::writeFixtureDay(home));
    const std::string out = (temp / "plot.png").string();
    const auto render = [&] {
        return run({"render", "--home", home.string(), "--map", "Mifflin", "--date", "260704",
                    "--param", "1", "--time", "18", "--out", out});
    };
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(home / name, std::ios::binary) << bytes;
    };
    const auto read = [&](const char* name) {
        std::ifstream in(home / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    // A definition with repairs to make is read and drawn, and left as it was.
    const std::string sample = read("Mifflin.ini");
    // Cut just before the TPstcol entry, leaving a shortened definition that can still be read.
    std::string repairable = sample.substr(0, sample.find("TPstcol"));
    write("Mifflin.ini", repairable);
    CliRun r = render();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read("Mifflin.ini"), repairable);

    // A definition that is no text is reported by name and kept.
    const std::string garbage("\x00\x01\xfe garbage \x00", 14);
    write("Mifflin.ini", garbage);
    r = render();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\"Mifflin.ini\""), std::string::npos) << r.err;
    EXPECT_EQ(read("Mifflin.ini"), garbage);
    write("Mifflin.ini", sample);

    // Short and damaged colour scales are drawn with the defaults and never rewritten.
    const std::string sampleScales = read("Mifflin.sca");
    // The first 40 bytes of the scales. Each damaged case still renders with status 0 and names
    // the file on stderr.
    const std::string shortScales = sampleScales.substr(0, 40);
    const struct {
        std::string scales;
        const char* told;
    } damaged[] = {
        {shortScales, "\"Mifflin.sca\" are damaged at line 1"},
        {std::string("\x00\x01\x02\xff", 4), "\"Mifflin.sca\" are damaged at line 1"},
        {"", "\"Mifflin.sca\" are empty"},
    };
    for (const auto& row : damaged) {
        write("Mifflin.sca", row.scales);
        r = render();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read("Mifflin.sca"), row.scales);
        EXPECT_NE(r.err.find(row.told), std::string::npos) << r.err;
    }
}

// Runs fetch against a local simulator through each outcome in turn: success, a damaged store set
// aside, an unwritable store, a held lock, failing requests, a wrong password, no server, a
// redirect to another scheme, an oversized user name and an oversized availability table.
TEST(Cli, FetchRetrievesAMapsDayQuietlyAndNeverPrintsThePassword) {
    // The command reads the local clock; the simulator follows the real one in Zulu time.
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    test::ProviderSimulator sim;
    test::TempFolder home;
    ASSERT_TRUE(prepareAsFirstStart(home.path(), GLIDARA_DATA_DIR).ok());
    // The provider is the simulator, and the first run shows it accepts the demo account.
    home.write("Provider.txt", sim.address() + "\r\n");
    home.write("program.ini", "Userid = demo\r\nPassword = demo\r\n");
    // Yesterday (in Zulu time) is always on the server, as the current or the previous set.
    CliRun r =
        run({"fetch", "--home", home.path().string(), "--map", "Mifflin", "--date", "yesterday"});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["outcome"], "ran");
    EXPECT_EQ(json["region"], "NE");
    EXPECT_GT(json["received"].get<int>(), 0);
    EXPECT_EQ(json["failed"], 0);
    // asked counts every request, so with none failed it equals received plus rejected.
    EXPECT_EQ(json["asked"].get<int>(), json["received"].get<int>() + json["rejected"].get<int>());
    ASSERT_TRUE(json["store"].is_string());
    EXPECT_TRUE(std::filesystem::exists(home / "Blipmap Data" / json["store"].get<std::string>()));
    EXPECT_EQ(json["keptAside"], nlohmann::json::array());

    // A store that cannot be read is kept aside before the day is stored anew, and said so.
    const std::string storeName = json["store"].get<std::string>();
    // Seven unreadable bytes. The run must rename them to name.damaged-… before storing the day
    // again, and still report status 1.
    home.write("Blipmap Data/" + storeName, "damaged");
    r = run({"fetch", "--home", home.path().string(), "--map", "Mifflin", "--date", "yesterday"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    const auto keptAside = nlohmann::json::parse(r.out);
    EXPECT_EQ(keptAside["outcome"], "damaged store kept");
    ASSERT_EQ(keptAside["keptAside"].size(), 1u);
    const std::string keptAs = keptAside["keptAside"][0].get<std::string>();
    EXPECT_EQ(keptAs.rfind(storeName + ".damaged-", 0), 0u) << keptAs;
    EXPECT_EQ(home.read("Blipmap Data/" + keptAs), "damaged");
    EXPECT_NE(keptAside["reason"].get<std::string>().find(keptAs), std::string::npos);
    EXPECT_TRUE(readDayStoreFile(home / "Blipmap Data" / storeName).ok());

    // A store that cannot be written (a file where the store folder should be) is no success.
    std::filesystem::remove_all(home / "Blipmap Data");
    // An empty file named Blipmap Data stands where the store folder must go.
    home.write("Blipmap Data", "");
    r = run({"fetch", "--home", home.path().string(), "--map", "Mifflin", "--date", "yesterday"});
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
        // --wait 0 with the lock held: status 3, outcome busy, and no request asked.
        r = run({"fetch", "--home", home.path().string(), "--map", "Mifflin", "--date", "yesterday",
                 "--wait", "0"});
        EXPECT_EQ(r.status, 3) << r.out << r.err;
        EXPECT_EQ(nlohmann::json::parse(r.out)["outcome"], "busy");
        EXPECT_EQ(nlohmann::json::parse(r.out)["asked"], 0);
    }
    EXPECT_EQ(
        run({"fetch", "--home", home.path().string(), "--map", "Mifflin", "--wait", "soon"}).status,
        2);

    // Requests that bring no file are counted by their reason, and the run is no success.
    sim.control(R"({"fault": ["http-error"], "fault_match": "*hft.*"})");
    r = run({"fetch", "--home", home.path().string(), "--map", "Mifflin", "--date", "yesterday"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    const auto incomplete = nlohmann::json::parse(r.out);
    EXPECT_EQ(incomplete["outcome"], "incomplete");
    EXPECT_GT(incomplete["failed"].get<int>(), 0);
    EXPECT_EQ(incomplete["failures"]["error status"], incomplete["failed"]);
    EXPECT_EQ(incomplete["asked"].get<int>(), incomplete["received"].get<int>() +
                                                  incomplete["rejected"].get<int>() +
                                                  incomplete["failed"].get<int>());
    sim.control(R"({"fault": [], "fault_match": "*"})");

    // A wrong password is refused by the server. Its text must appear neither in the output nor in
    // Downloads.txt.
    home.write("program.ini", "Userid = demo\r\nPassword = Not-The-One\r\n");
    r = run({"fetch", "--home", home.path().string(), "--map", "Mifflin"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(nlohmann::json::parse(r.out)["outcome"], "refused");
    EXPECT_EQ((r.out + r.err).find("Not-The-One"), std::string::npos);
    EXPECT_EQ(home.read("Downloads.txt").find("Not-The-One"), std::string::npos);

    // No --map is a usage mistake (2). An unknown map is a failure (1).
    EXPECT_EQ(run({"fetch", "--home", home.path().string()}).status, 2);
    EXPECT_EQ(run({"fetch", "--home", home.path().string(), "--map", "Nowhere"}).status, 1);

    // A server that is not there: the reason is printed.
    home.write("Provider.txt", "http://127.0.0.1:9\r\n");
    // Nothing is expected to answer on port 9 of the loopback address, so the reason names it.
    r = run({"fetch", "--home", home.path().string(), "--map", "Mifflin"});
    EXPECT_EQ(r.status, 1);
    const auto noReply = nlohmann::json::parse(r.out);
    EXPECT_EQ(noReply["outcome"], "no reply");
    EXPECT_NE(noReply["reason"].get<std::string>().find("127.0.0.1"), std::string::npos) << r.out;

    // A redirect to a scheme that is never followed: no field, and why.
    home.write("Provider.txt", sim.address() + "\r\n");
    home.write("program.ini", "Userid = demo\r\nPassword = demo\r\n");
    // The simulator redirects to a file: address. The redirect is not followed, nothing is
    // received, and the reason mentions "file".
    sim.control(R"({"fault": ["redirect-file"]})");
    r = run({"fetch", "--home", home.path().string(), "--map", "Mifflin"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    const auto redirected = nlohmann::json::parse(r.out);
    EXPECT_EQ(redirected["outcome"], "no reply");
    EXPECT_EQ(redirected["received"], 0);
    EXPECT_NE(redirected["reason"].get<std::string>().find("file"), std::string::npos) << r.out;
    sim.control(R"({"fault": []})");

    // An account longer than any is named in its file, never sent.
    const std::size_t askedBefore = nlohmann::json::parse(sim.requests()).size();
    home.write("program.ini",
               "Userid = " + std::string(2 * 1024 * 1024, 'u') + "\r\n" + "Password = demo\r\n");
    r = run({"fetch", "--home", home.path().string(), "--map", "Mifflin"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE((r.out + r.err).find("\"Userid\" in"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(nlohmann::json::parse(sim.requests()).size(), askedBefore);
    home.write("program.ini", "Userid = demo\r\nPassword = demo\r\n");

    // Without a usable availability table nothing would ever be due: no run, and why.
    home.write("Availability.txt", std::string(1 << 20, '7'));
    r = run({"fetch", "--home", home.path().string(), "--map", "Mifflin"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Availability.txt is larger than"), std::string::npos) << r.err;
}

// publish writes pictures and a page to --out and only reads home. A folder never set up makes
// neither home nor the site.
TEST(Cli, PublishWritesTheSiteAndOnlyReadsTheProgramFolder) {
    test::TempFolder temp;
    const auto home = temp / "home";
    const std::string site = (temp / "site").string();
    // A folder never set up is refused, and nothing is written.
    const CliRun unset = run({"publish", "--home", home.string(), "--map", "Mifflin", "--date",
                              "260704", "--out", site});
    EXPECT_EQ(unset.status, 1);
    EXPECT_FALSE(std::filesystem::exists(home));
    EXPECT_FALSE(std::filesystem::exists(site));

    ASSERT_TRUE(prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok());
    ASSERT_TRUE(test::writeFixtureDay(home));
    const auto before = filesUnder(home);
    const CliRun r = run({"publish", "--home", home.string(), "--map", "Mifflin", "--date",
                          "260704", "--out", site, "--params", "1,6,2", "--title", "Club"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    // Wind speed at 18Z and thermal strength at three hours; BL Top is not held.
    EXPECT_EQ(json["pictures"], 4);
    // 4 × 2 + 5 = 13 names, each checked to be a regular file under the site.
    EXPECT_EQ(json["files"].size(), 4U * 2 + 5);  // the pictures, the page and the site's mark
    for (const auto& file : json["files"]) {
        EXPECT_TRUE(std::filesystem::is_regular_file(site + "/" + file.get<std::string>()));
    }
    EXPECT_GT(json["bytes"].get<double>(), 0);
    EXPECT_GE(json["seconds"].get<double>(), 0);
    EXPECT_EQ(filesUnder(home), before);

    // Parameter 16, a parameter name instead of numbers, month 13 and a colour word are usage
    // mistakes. So is leaving out --out.
    const struct {
        std::vector<std::string> extra;
        int status;
    } mistakes[] = {
        {{"--params", "1,16"}, 2},
        {{"--params", "wfpm"}, 2},
        {{"--date", "261399"}, 2},
        {{"--colour", "red"}, 2},
    };
    for (const auto& mistake : mistakes) {
        std::vector<std::string> args = {"publish", "--home", home.string(), "--map",
                                         "Mifflin", "--out",  site};
        args.insert(args.end(), mistake.extra.begin(), mistake.extra.end());
        // The default date is added only when the row does not give its own.
        if (std::find(args.begin(), args.end(), "--date") == args.end()) {
            args.insert(args.end(), {"--date", "260704"});
        }
        EXPECT_EQ(run(args).status, mistake.status) << mistake.extra.front();
    }
    EXPECT_EQ(
        run({"publish", "--home", home.string(), "--map", "Mifflin", "--date", "260704"}).status,
        2);
}

// Publishes one parameter to make a previous site, then starts a full publish in a child process.
// The child is killed after four pictures appear in its work folder. The site must be unchanged,
// and the next publish must remove the work folder.
TEST(Cli, AKilledPublishLeavesThePreviousSiteWhole) {
    test::TempFolder temp;
    const auto home = temp / "home";
    const auto site = temp / "site";
    ASSERT_TRUE(prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok());
    // The delivered sample day: every parameter at eight hours, long enough to be killed.
    const std::vector<std::string> args = {"publish", "--home",  home.string(),
                                           "--map",   "Mifflin", "--date",
                                           "260620",  "--out",   site.string()};
    std::vector<std::string> few = args;
    few.insert(few.end(), {"--params", "1"});
    ASSERT_EQ(run(few).status, 0);
    const auto previous = filesUnder(site);

    // The child runs the built binary with its output sent to /dev/null. _exit(127) is reached
    // only if execv fails, and it keeps the child from running the test framework's own exit
    // steps.
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv = {const_cast<char*>(GLIDARA_CLI)};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execv(GLIDARA_CLI, argv.data());
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    // Killed once it has written a few pictures.
    const auto writing = temp / (".site.publishing-" + std::to_string(child));
    int pictures = 0;
    // Polls every 10 ms, up to 3000 times (30 s), counting .png files. While the folder is
    // missing, error keeps the count at 0 instead of throwing.
    for (int wait = 0; wait < 3000 && pictures < 4; ++wait) {
        ::usleep(10000);
        std::error_code error;
        pictures = 0;
        for (const auto& entry : std::filesystem::directory_iterator(writing, error)) {
            pictures += entry.path().extension() == ".png";
        }
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_GE(pictures, 4);
    // Killed midway, the child must have left the previous site exactly as it was.
    EXPECT_EQ(filesUnder(site), previous);

    // The next publish clears what the killed one left.
    ASSERT_EQ(run(few).status, 0);
    EXPECT_FALSE(std::filesystem::exists(writing));
}

}  // namespace
}  // namespace glidara::cli
