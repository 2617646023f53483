// Commands on a program folder that other programs write too: every check before any write, a
// change of several files whole or not at all, a site folder that is only replaced when it is
// ours, and a new map that another writer never mixes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "CliRun.h"
#include "FixtureDay.h"
#include "TempFolder.h"
#include "app/SampleMap.h"
#include "app/SettingsFile.h"
#include "cli/Command.h"
#include "common/FileSet.h"
#include "common/FileStamp.h"
#include "common/FolderLock.h"
#include "common/PngFile.h"
#include "common/TextFile.h"
#include "maps/GeoTransform.h"
#include "maps/MapDefinition.h"
#include "retrieval/ProviderRequest.h"

// Tests for glidara-cli, driven through run and, for writers that run at the same time, through
// child processes started with posix_spawn and given the test's own environ. Each test builds a
// home folder under its own TempFolder, using prepareAsFirstStart or an account command. Then it
// checks exit status, error text and the exact bytes left on disk. The account-change test calls
// replaceFilesTogether directly and stops it partway. The last test keeps two account writers
// running alongside repeated new-map calls.
extern char** environ;

namespace glidara::cli {
namespace {

namespace fs = std::filesystem;

// A program folder in use: first start done, an account and a provider address set.
struct AccountFolder {
    test::TempFolder temp;
    fs::path home = temp / "home";

    // The folder starts with user pilot and a local server, so later tests can see whether either
    // value changed.
    AccountFolder() {
        temp.write("password", "s3cret\n");
        const CliRun set =
            run({"account", "--home", home.string(), "--user", "pilot", "--password-file",
                 (temp / "password").string(), "--server", "http://127.0.0.1:8642"});
        EXPECT_EQ(set.status, 0) << set.err;
    }
    // Both readers return raw bytes, so any rewrite, even one that changes only line endings,
    // shows as a difference.
    std::string settings() const { return temp.read("home/program.ini"); }
    std::string provider() const { return temp.read("home/Provider.txt"); }
};

// Several refusals pair one valid value with one invalid value, for example user mallory with an
// ftp server. If either value were written before the other was checked, the file comparisons
// after the run would catch it.
TEST(SharedFolder, AccountChecksEveryValueBeforeItWritesEither) {
    AccountFolder f;
    const std::string settings = f.settings();
    const std::string provider = f.provider();
    ASSERT_NE(settings.find("Userid = pilot"), std::string::npos);

    // The carriage return is followed by text that looks like another settings line. The NUL case
    // passes an explicit length of 6, because the char* constructor would stop at the NUL.
    f.temp.write("cr", "good\rCurrent Map = Nowhere\n");
    f.temp.write("nul", std::string("go\0od\n", 6));
    // 5000 bytes is above the 4 KB limit that the refusal message names.
    f.temp.write("large", std::string(5000, 'p'));
    // A FIFO exists on disk but is not a regular file, like /dev/zero below.
    ASSERT_EQ(::mkfifo((f.temp / "fifo").c_str(), 0600), 0);
    const std::string file = (f.temp / "password").string();
    const struct {
        std::vector<std::string> args;
        const char* said;
    } refusals[] = {
        {{"--user", "mallory", "--server", "ftp://bad"}, "http or https"},
        {{"--user", "mallory", "--password-file", (f.temp / "fifo").string()}, "not a file"},
        {{"--password-file", "/dev/zero"}, "not a file"},
        {{"--password-file", (f.temp / "large").string()}, "larger than 4 KB"},
        {{"--password-file", (f.temp / "cr").string()}, "line break"},
        {{"--password-file", (f.temp / "nul").string()}, "NUL"},
        {{"--user", "mal\rlory"}, "line break"},
        {{"--user", "o'brien", "--server", "http://127.0.0.1:9"}, "character '"},
        {{"--password-file", file, "--server", "https://host.example/x?y=1"}, "query"},
        {{"--server", "https://host.example/#top"}, "fragment"},
        {{"--server", "https://host.example:99999"}, "port"},
        {{"--server", "https://host.example:"}, "port"},
        {{"--server", "https://host.example:0"}, "port"},
        {{"--server", "https://host\x01.example"}, "blanks"},
        {{"--server", "https://host .example"}, "blanks"},
        {{"--server", "https://name@host.example"}, "account"},
        {{"--server", "https://"}, "http or https"},
        {{"--server", "https://:80"}, "host"},
    };
    // Each case runs with account and --home in front of its own arguments.
    for (const auto& r : refusals) {
        std::vector<std::string> args = {"account", "--home", f.home.string()};
        args.insert(args.end(), r.args.begin(), r.args.end());
        const CliRun refused = run(args);
        EXPECT_EQ(refused.status, 1) << r.said;
        EXPECT_NE(refused.err.find(r.said), std::string::npos) << r.said << ": " << refused.err;
        // Every refusal is compared with the snapshot taken before the loop, not with the result
        // of the case before it.
        EXPECT_EQ(f.settings(), settings) << r.said;
        EXPECT_EQ(f.provider(), provider) << r.said;
    }

    // A password file given alone sets the password and keeps the user and the address.
    f.temp.write("new", "b3tter\r\n");
    // The trailing CRLF of the new password is stripped. The checks below show that the settings
    // file itself uses CRLF line endings.
    const CliRun password =
        run({"account", "--home", f.home.string(), "--password-file", (f.temp / "new").string()});
    ASSERT_EQ(password.status, 0) << password.err;
    EXPECT_NE(f.settings().find("\r\nPassword = b3tter\r\n"), std::string::npos);
    EXPECT_NE(f.settings().find("\r\nUserid = pilot\r\n"), std::string::npos);
    EXPECT_EQ(f.provider(), provider);

    // The addresses a provider has: a port, a path, an IPv6 host.
    for (const char* address : {"http://127.0.0.1:8642", "https://forecasts.example.org/blip/",
                                "https://[::1]:8080", "HTTP://Host-1.example.org:65535/a/b"}) {
        // checkProviderAddress is called directly. An upper-case scheme and port 65535 are
        // accepted, while ports 0 and 99999 were refused above.
        const Result<std::string> kept = checkProviderAddress(address);
        EXPECT_TRUE(kept.ok()) << address << ": " << kept.status().message();
    }
}

TEST(SharedFolder, AnAccountChangeStoppedAtAnyStepIsWholeAtTheNextStart) {
    // The user and the address are one change: a stop between its renames never leaves the new
    // user with the old server once the folder is opened again.
    struct Stop {};
    // stopAt counts callback calls. Throwing Stop on call number stopAt abandons
    // replaceFilesTogether at that point. If the change makes fewer calls than stopAt, nothing is
    // thrown and the write must succeed.
    for (int stopAt = 0; stopAt < 6; ++stopAt) {
        AccountFolder f;
        const std::string oldSettings = f.settings();
        const std::string oldProvider = f.provider();
        Settings changed;
        changed.currentMap = "Mifflin";
        changed.userid = "other";
        changed.password = "pw";
        // joinCrlf over formatSettings gives exactly the bytes expected on disk, so the equality
        // checks below can compare whole files.
        const std::string newSettings = joinCrlf(formatSettings(changed));
        const std::string newProvider = "http://127.0.0.1:9000\r\n";
        int step = 0;
        try {
            const Status written =
                replaceFilesTogether(f.home, kAccountChange,
                                     {{"program.ini", newSettings, FileAccess::OwnerOnly},
                                      {"Provider.txt", newProvider, FileAccess::Normal}},
                                     [&](const fs::path&) {
                                         if (step++ == stopAt) {
                                             throw Stop{};
                                         }
                                     });
            EXPECT_TRUE(written.ok());
        } catch (const Stop&) {
        }
        // This is the next start, which must finish or undo whatever the stopped change left
        // behind.
        ASSERT_TRUE(prepareAsFirstStart(f.home, GLIDARA_DATA_DIR).ok());
        // isNew holds only when the settings are new, and the next check requires the provider to
        // match it. A new user with the old server therefore fails.
        const bool isNew = f.settings() == newSettings;
        EXPECT_EQ(isNew, f.provider() == newProvider) << "stopped at step " << stopAt;
        EXPECT_TRUE(isNew || f.settings() == oldSettings) << stopAt;
        EXPECT_TRUE(isNew || f.provider() == oldProvider) << stopAt;
        // The journal is written after the second staged file: from there on the change holds.
        EXPECT_EQ(isNew, stopAt >= 2) << stopAt;
        // After the start, no entry in home may have "account" in its name, whatever step the
        // change stopped at.
        for (const auto& entry : fs::directory_iterator(f.home)) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find("account"), std::string::npos) << name;
        }
    }
}

// The folders are refused whether they hold only a stray day.json or a whole page. The error must
// name the folder, and every file, including one in a subfolder, must keep its content.
TEST(SharedFolder, PublishReplacesOnlyAFolderItPublishedInto) {
    test::TempFolder temp;
    const fs::path home = temp / "home";
    ASSERT_TRUE(prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok());
    ASSERT_TRUE(test::writeFixtureDay(home));
    auto publish = [&](const fs::path& site) {
        return run({"publish", "--home", home.string(), "--map", "Mifflin", "--date", "260704",
                    "--out", site.string(), "--params", "1"});
    };

    // Someone's folder that happens to hold a "day.json", or their own page.
    const struct {
        const char* folder;
        std::vector<const char*> files;
    } foreign[] = {
        {"notes", {"day.json", "notes.txt", "sub/kept.txt"}},
        {"own-page", {"index.html", "day.json", "style.css", "photo.png"}},
    };
    for (const auto& f : foreign) {
        const fs::path site = temp / f.folder;
        for (const char* name : f.files) {
            fs::create_directories((site / name).parent_path());
            // Each file's content is its own name, so the read-back checks both that the file
            // survived and that it was not rewritten.
            temp.write(std::string(f.folder) + "/" + name, name);
        }
        const CliRun refused = publish(site);
        EXPECT_EQ(refused.status, 1) << f.folder;
        EXPECT_NE(refused.err.find(site.string()), std::string::npos) << refused.err;
        for (const char* name : f.files) {
            EXPECT_EQ(temp.read(std::string(f.folder) + "/" + name), name) << name;
        }
    }

    // A site Glidara published is replaced by the next publish.
    const fs::path site = temp / "site";
    ASSERT_EQ(publish(site).status, 0);
    // The first publish leaves the .glidara-site marker. The second publish into the same folder
    // must then succeed, unlike the foreign folders above.
    EXPECT_TRUE(fs::exists(site / ".glidara-site"));
    const CliRun again = publish(site);
    EXPECT_EQ(again.status, 0) << again.err;
}

TEST(SharedFolder, ATaskBeyondAnyTaskFlownIsRefusedNamed) {
    test::TempFolder temp;
    const fs::path home = temp / "home";
    ASSERT_TRUE(prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok());
    ASSERT_TRUE(test::writeFixtureDay(home));
    // "1-5" plus 100 added items makes 101 turnpoints. The added items alternate ",3-3" and
    // ",1-3".
    std::string longTask = "1-5";
    for (int i = 0; i < 100; ++i) {
        longTask += i % 2 == 0 ? ",3-3" : ",1-3";
    }
    const CliRun task = run({"task", "--home", home.string(), "--map", "Mifflin", longTask});
    EXPECT_EQ(task.status, 1);
    EXPECT_NE(task.err.find("at most 100 turnpoints"), std::string::npos) << task.err;
    // One item fewer is a task.
    const std::string hundred = longTask.substr(0, longTask.rfind(','));
    EXPECT_EQ(run({"task", "--home", home.string(), "--map", "Mifflin", hundred}).status, 0);

    // The same over-long task and a 70 KB file are written as Task.txt in turn. Both route and
    // publish must refuse them with the named reason.
    const struct {
        std::string file;
        const char* said;
    } files[] = {
        {longTask, "at most 100 turnpoints"},
        {std::string(70 * 1024, '1'), "larger than"},
    };
    for (const auto& f : files) {
        temp.write("home/Task.txt", f.file);
        const CliRun route =
            run({"route", "--home", home.string(), "--map", "Mifflin", "--date", "260704"});
        EXPECT_EQ(route.status, 1);
        // Only the first 300 characters are printed, to keep failure output short.
        EXPECT_NE(route.err.find(f.said), std::string::npos) << route.err.substr(0, 300);
        const CliRun published = run({"publish", "--home", home.string(), "--map", "Mifflin",
                                      "--date", "260704", "--out", (temp / "site").string()});
        EXPECT_EQ(published.status, 1);
        EXPECT_NE(published.err.find(f.said), std::string::npos) << published.err.substr(0, 300);
        // A refused publish must not even create the site folder.
        EXPECT_FALSE(fs::exists(temp / "site"));
    }
}

// Starts glidara-cli with `args`; its output goes to /dev/null.
pid_t startCli(const std::vector<std::string>& args) {
    // argv points into the strings of all, so all must outlive the posix_spawn call. argv[0] is a
    // path, and posix_spawn does not search PATH.
    std::vector<std::string> all = {GLIDARA_CLI};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are reopened on /dev/null in the child only. Output from the background
    // writers therefore never mixes with the test's own output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn returns -1 instead of a process id.
    return started == 0 ? pid : -1;
}

// Blocks until the child ends. Returns its exit code, or -1 if it did not exit normally, for
// example when killed by a signal.
int waitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The map Ridge is rewritten with --overwrite, alternating between two versions, while account
// writers run in the same home. A mix of the two versions would pair a definition with the wrong
// picture.
TEST(SharedFolder, ANewMapBesideOtherWritersIsNeverMixedNorFalselyMade) {
    test::TempFolder temp;
    const fs::path home = temp / "home";
    ASSERT_TRUE(prepareAsFirstStart(home, GLIDARA_DATA_DIR).ok());
    temp.write("password", "s3cret\n");
    // Two maps of one name: the sample picture, and a small one of our own.
    RgbPicture small;
    small.width = 320;
    small.height = 240;
    // 320 × 240 × 3 = 230400 bytes: every pixel is RGB with each channel set to 90.
    small.bytes.assign(320 * 240 * 3, 90);
    const Result<std::string> png = encodePng(small);
    ASSERT_TRUE(png.ok());
    temp.write("small.png", *png);
    const struct {
        std::string picture;
        const char* topLeft;
        const char* bottomRight;
        // A width of 0 skips the width check for that version.
        int width;
    } versions[] = {
        {std::string(GLIDARA_DATA_DIR) + "/Sample Mifflin.bmp", "100,100,40.8997,-78.1697",
         "900,600,40.3983,-77.1277", 0},
        {(temp / "small.png").string(), "20,20,40.9,-78.1", "300,220,40.4,-77.2", 320},
    };

    // Other writers run all the while: account changes, whose starts clear leftovers.
    std::vector<pid_t> others;
    // trial is declared outside the loop so its final count can be checked after the loop.
    int trial = 0;
    for (; trial < 20; ++trial) {
        // The writers are topped up to two at the start of each trial. Each one uses a different
        // user name, built from the current size and the trial number.
        while (others.size() < 2) {
            others.push_back(startCli({"account", "--home", home.string(), "--user",
                                       "pilot" + std::to_string(others.size() + trial),
                                       "--password-file", (temp / "password").string()}));
        }
        const auto& v = versions[trial % 2];
        const CliRun made = run({"new-map", "--home", home.string(), "--name", "Ridge", "--picture",
                                 v.picture, "--top-left", v.topLeft, "--bottom-right",
                                 v.bottomRight, "--circle", "8", "--region", "ne", "--overwrite"});
        ASSERT_EQ(made.status, 0) << made.err;
        // The picture and its definition are the same map's: the definition's corner lies in
        // the picture made with it.
        MapDefinition def;
        ASSERT_TRUE(readMapDefinition(home, "Ridge", def, std::nullopt).ok()) << trial;
        PictureSize size;
        ASSERT_TRUE(readPictureSize(home, "Ridge", size).ok()) << trial;
        if (v.width != 0) {
            EXPECT_EQ(size.width, v.width) << trial;
        }
        // Even trials use the sample version, whose right column is 900. Odd trials use the small
        // picture, whose right column is 300. A 900 column paired with the 320-wide picture would
        // fail the next check.
        EXPECT_EQ(def.rightLongitudeColumn, trial % 2 == 0 ? 900 : 300) << trial;
        EXPECT_LT(def.rightLongitudeColumn, size.width) << trial;
        // No .staged entry may remain after new-map returns, even with other writers active.
        for (const auto& entry : fs::directory_iterator(home)) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".staged"), std::string::npos) << trial << " " << name;
        }
        // WNOHANG reaps only writers that have already finished, and each of them must have exited
        // with 0. Writers still running are kept for later trials.
        for (auto it = others.begin(); it != others.end();) {
            int status = 0;
            if (::waitpid(*it, &status, WNOHANG) == *it) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << trial;
                it = others.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Writers still running after the last trial are waited for, and each must also exit with 0.
    for (const pid_t pid : others) {
        EXPECT_EQ(waitFor(pid), 0);
    }
    EXPECT_EQ(trial, 20);
}

}  // namespace
}  // namespace glidara::cli
