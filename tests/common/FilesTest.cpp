/*
 * Exercises the file helpers: text read with any line ending and written with CRLF, bytes decoded
 * to UTF-8, atomic replacement that keeps the old file whole when it fails, case-blind lookup and
 * wildcard listing, where the program folder lies and how it is filled on a first start, capped
 * reads that refuse anything but a regular file, escaped names, writes checked against a stamp,
 * and the folder lock. Every test builds its files in a TempFolder, and several fork or exit the
 * process to play another program or a killed run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "FileSizeLimit.h"
#include "TempFolder.h"
#include "common/AtomicFile.h"
#include "common/FileLookup.h"
#include "common/FileStamp.h"
#include "common/FolderLock.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "common/TextFile.h"

namespace glidara {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

TEST(TextFile, ReadsEitherLineEndingAndWritesCrlf) {
    // Each of CRLF, LF and a lone CR counts as one line break.
    EXPECT_EQ(splitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    // A final break ends the last line instead of opening an empty one, while an empty line
    // between two breaks is kept.
    EXPECT_EQ(splitLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
    // An empty text has no lines at all, not one empty line.
    EXPECT_TRUE(splitLines("").empty());

    TempFolder dir;
    // Every line, the last included, is written with CRLF.
    ASSERT_TRUE(writeTextLines(dir / "x.txt", {"one", "", "three"}).ok());
    EXPECT_EQ(dir.read("x.txt"), "one\r\n\r\nthree\r\n");
    EXPECT_EQ(readTextLines(dir / "x.txt"), (std::vector<std::string>{"one", "", "three"}));
    // Both a missing path and a folder read as a failure, not as an empty list.
    EXPECT_FALSE(readTextLines(dir / "missing.txt"));
    EXPECT_FALSE(readTextLines(dir.path()));
}

TEST(TextFile, UnicodeMarksAreDecodedToUtf8) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"plain \xc3\xa9", "plain \xc3\xa9"},
        {"\xef\xbb\xbf"
         "A = 1",
         "A = 1"},
        {std::string("\xff\xfe"
                     "A\0=\0\xe9\0",
                     8),
         "A=\xc3\xa9"},
        {std::string("\xfe\xff\0A\0=\x20\xac", 8), "A=\xe2\x82\xac"},
        // A surrogate pair, a lone surrogate and an odd last byte.
        {std::string("\xff\xfe\x3d\xd8\x00\xde\x00\xdcZ", 9), "\xf0\x9f\x98\x80\xef\xbf\xbd"},
    };
    // Plain bytes pass through unchanged; a leading mark is dropped, and for the two-byte forms
    // the byte order follows the mark.
    for (const auto& c : cases) {
        EXPECT_EQ(decodeText(c.bytes), c.text);
    }
    TempFolder dir;
    // readTextLines decodes before it splits, so a CR and LF stored as two-byte units still end a
    // line.
    dir.write("u.txt", std::string("\xff\xfe"
                                   "a\0\r\0\n\0b\0",
                                   10));
    EXPECT_EQ(readTextLines(dir / "u.txt"), (std::vector<std::string>{"a", "b"}));
}

TEST(AtomicFile, AWriteThatFailsHalfwayLeavesTheOldFileWhole) {
    TempFolder dir;
    const std::string old(300, 'o');
    dir.write("s.ini", old);
    {
        // While this limit is alive a write past 64 bytes fails, so the 1000-byte replacement
        // breaks off partway.
        test::FileSizeLimit full(64);
        const Status status = replaceFileAtomically(dir / "s.ini", std::string(1000, 'n'));
        EXPECT_EQ(status.kind(), StatusKind::IoError);
        // The error names the file it could not write.
        EXPECT_NE(status.message().find("s.ini"), std::string::npos);
    }
    // The old 300 bytes are still there, and the folder holds only s.ini, so the partial temporary
    // was removed.
    EXPECT_EQ(dir.read("s.ini"), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1);
}

TEST(AtomicFile, ReplacesWholeAndSetsTheAccess) {
    TempFolder dir;
    dir.write("s.ini", "old");
    ASSERT_TRUE(replaceFileAtomically(dir / "s.ini", "new", FileAccess::OwnerOnly).ok());
    EXPECT_EQ(dir.read("s.ini"), "new");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "s.ini").c_str(), &info), 0);
    // Only the permission bits are compared; 0600 is read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AtomicFile, AFailedReplaceKeepsTheOldFileAndLeavesNoTemporary) {
    TempFolder dir;
    fs::create_directory(dir / "busy");
    dir.write("busy/keep", "x");
    // A folder that is not empty cannot be replaced by a file, so the replacement must fail.
    const Status status = replaceFileAtomically(dir / "busy", "data");
    EXPECT_FALSE(status.ok());
    // The message holds the full path, not just the name.
    EXPECT_NE(status.message().find((dir / "busy").string()), std::string::npos);
    EXPECT_EQ(dir.read("busy/keep"), "x");
    // One entry means the folder itself and nothing else: no temporary stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    // A missing parent folder is a failure that names the file.
    const Status noFolder = replaceFileAtomically(dir / "nowhere" / "f.txt", "data");
    EXPECT_FALSE(noFolder.ok());
    EXPECT_NE(noFolder.message().find("f.txt"), std::string::npos);
}

TEST(FileLookup, FindsNamesWithoutRegardToCase) {
    TempFolder dir;
    dir.write("Downloads.txt", "log");
    // The match ignores case and returns the name as it is stored on disk.
    EXPECT_EQ(findNoCase(dir.path(), "downloads.TXT").filename(), "Downloads.txt");
    EXPECT_TRUE(existsNoCase(dir.path(), "DOWNLOADS.txt"));
    // With no match the folder is joined with the name as given, ready for a new file.
    EXPECT_EQ(findNoCase(dir.path(), "New.txt"), dir / "New.txt");
    EXPECT_FALSE(existsNoCase(dir.path(), "New.txt"));
}

TEST(FileLookup, ListsMatchingFilesInAStableOrder) {
    TempFolder dir;
    for (const char* name : {"b.BMP", "a.bmp", "C.bmp", "notes.txt", "x.bmp.bak"}) {
        dir.write(name, "");
    }
    fs::create_directory(dir / "folder.bmp");
    // Only regular files whose whole name matches are listed, regardless of case, so folder.bmp
    // and x.bmp.bak are left out; the order ignores case as well, putting C.bmp after b.BMP.
    EXPECT_EQ(listFiles(dir.path(), "*.bmp"),
              (std::vector<std::string>{"a.bmp", "b.BMP", "C.bmp"}));
    // A missing folder gives an empty list rather than an error.
    EXPECT_TRUE(listFiles(dir / "missing", "*").empty());

    // Matching ignores case, and * takes any run of characters.
    EXPECT_TRUE(matchesWildcard("NE_040330_Tue_Mar_30_93C_77R.blp", "ne_*R.BLP"));
    EXPECT_TRUE(matchesWildcard("abc", "a?c"));
    // A star in the name is matched by the pattern's star like any other character.
    EXPECT_TRUE(matchesWildcard("a*c", "a*c"));
    // ? takes exactly one character, so two pattern characters cannot cover three.
    EXPECT_FALSE(matchesWildcard("abc", "a?"));
    // The part after * must match the end of the name.
    EXPECT_FALSE(matchesWildcard("abd", "*c"));
}

TEST(ProgramFolderTest, AnInstalledProgramFindsItsDataBesideItsExecutable) {
    TempFolder root;
    const fs::path bin = root.path() / "usr" / "bin";
    const fs::path source = root.path() / "src" / "data";
    fs::create_directories(bin);
    // From the build tree: nothing installed beside the executable.
    EXPECT_EQ(deliveredDataFolder(bin, "../share/glidara/data", source), source);
    fs::create_directories(root.path() / "usr" / "share" / "glidara" / "data");
    EXPECT_EQ(deliveredDataFolder(bin, "../share/glidara/data", source), source);  // still empty
    // Once it holds a file, the installed folder beside the executable wins over the source
    // folder.
    root.write("usr/share/glidara/data/Availability.txt", "0\r\n");
    EXPECT_EQ(deliveredDataFolder(bin, "../share/glidara/data", source),
              root.path() / "usr" / "share" / "glidara" / "data");
}

TEST(ProgramFolder, HomeComesFromTheArguments) {
    EXPECT_EQ(homeFromArguments({"glidara", "--home", "/tmp/x"}), fs::path("/tmp/x"));
    EXPECT_EQ(homeFromArguments({"glidara", "--home=/tmp/y"}), fs::path("/tmp/y"));
    // --home with no value after it yields no home at all.
    EXPECT_FALSE(homeFromArguments({"glidara", "--home"}));
    EXPECT_FALSE(homeFromArguments({"glidara"}));
}

TEST(ProgramFolder, IsFilledOnlyOnTheFirstStart) {
    TempFolder data;
    data.write("Availability.txt", "table");
    data.write("Sample Mifflin.bmp", "picture");
    TempFolder root;
    const fs::path home = root / "home";

    // The first start creates the home folder and copies the delivered files into it.
    ASSERT_TRUE(prepareProgramFolder(home, data.path()).ok());
    EXPECT_EQ(root.read("home/Availability.txt"), "table");

    fs::remove(home / "Sample Mifflin.bmp");
    // A second start does not fill the folder again, so a file the pilot removed stays removed.
    ASSERT_TRUE(prepareProgramFolder(home, data.path()).ok());
    EXPECT_FALSE(fs::exists(home / "Sample Mifflin.bmp"));

    root.write("file", "");
    // A home path that is a regular file cannot be prepared.
    EXPECT_FALSE(prepareProgramFolder(root / "file", data.path()).ok());
}

TEST(TextFile, OnlyARegularFileIsReadAndNeverMoreThanTheCap) {
    TempFolder dir;
    dir.write("field.txt", "12345");
    ASSERT_EQ(::mkfifo((dir / "pipe.dat").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero.dat");
    fs::create_directory(dir / "folder.dat");
    const struct {
        const char* name;
        std::uintmax_t cap;
        StatusKind kind;
    } rows[] = {
        {"pipe.dat", kLargestFile, StatusKind::Refused},  // a pipe nobody writes: no wait
        {"zero.dat", kLargestFile, StatusKind::Refused},  // a device that never ends
        {"folder.dat", kLargestFile, StatusKind::Refused},   {"field.txt", 4, StatusKind::Refused},
        {"missing.txt", kLargestFile, StatusKind::NotFound},
    };
    for (const auto& row : rows) {
        // Each refusal must be a failed Result of the row's kind whose message names the file.
        const Result<std::string> read = readFile(dir / row.name, row.cap);
        ASSERT_FALSE(read.ok()) << row.name;
        EXPECT_EQ(read.status().kind(), row.kind) << row.name;
        EXPECT_NE(read.status().message().find(row.name), std::string::npos)
            << read.status().message();
    }
    // A cap equal to the size is enough: 5 bytes under a cap of 5 read whole.
    EXPECT_EQ(*readFile(dir / "field.txt", 5), "12345");
    EXPECT_EQ(*readTextLines(dir / "field.txt"), std::vector<std::string>{"12345"});
}

// The process id of a process that has ended.
pid_t endedProcess() {
    // The child exits at once and is reaped, so the returned id belongs to a process that has
    // ended.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(ProgramFolder, AFillKilledAtAnyFileIsCompletedByTheNextStart) {
    TempFolder data;
    data.write("Availability.txt", "table");
    data.write("RUC20.bin", std::string(5000, 'g'));
    fs::create_directory(data / "Blipmap Data");
    data.write("Blipmap Data/NE_260620_Sat_Jun_20_81C_67R.blp", "day");
    const std::vector<std::string> files = {"Availability.txt", "RUC20.bin",
                                            "Blipmap Data/NE_260620_Sat_Jun_20_81C_67R.blp"};

    // One run for each file, killing the fill just after 1, 2 and then all 3 files are placed.
    for (std::size_t killedAfter = 1; killedAfter <= files.size(); ++killedAfter) {
        SCOPED_TRACE(killedAfter);
        TempFolder root;
        const fs::path home = root / "home";
        std::size_t placed = 0;
        // The step runs once per placed file; exiting with code 9 on the killedAfter-th one cuts
        // the fill at that point.
        const PreparationStep kill = [&](const fs::path&) {
            if (++placed == killedAfter) {
                ::_exit(9);
            }
        };
        // The fill runs in a death-test child, so only that child exits and the test goes on.
        EXPECT_EXIT(static_cast<void>(prepareProgramFolder(home, data.path(), kill)),
                    ::testing::ExitedWithCode(9), "");
        // A killed fill leaves its mark behind, and a completed one must remove it.
        ASSERT_TRUE(fs::exists(home / kPreparingMark));
        // What a killed copy leaves, and a file the pilot put there meanwhile.
        root.write("home/RUC20.bin.tmp-" + std::to_string(endedProcess()) + "-0", "gg");
        // If the kill came before Availability.txt was placed, the pilot's own copy goes there,
        // and the resumed fill must keep it.
        const bool ownWritten = !fs::exists(home / "Availability.txt");
        if (ownWritten) {
            root.write("home/Availability.txt", "the pilot's own");
        }

        // This start finds the mark and completes the fill.
        ASSERT_TRUE(prepareProgramFolder(home, data.path()).ok());
        EXPECT_FALSE(fs::exists(home / kPreparingMark));
        for (const std::string& file : files) {
            if (file != "Availability.txt") {
                EXPECT_EQ(root.read("home/" + file), data.read(file)) << file;
            }
        }
        EXPECT_EQ(root.read("home/Availability.txt"), ownWritten ? "the pilot's own" : "table");
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(home)) {
            ++entries;
        }
        // Three files plus the Blipmap Data folder make 4 entries, so neither the mark nor the
        // stray temporary is left.
        EXPECT_EQ(entries, files.size() + 1) << "only the delivered files and their folder";

        // The folder is in use now: a later start leaves it alone.
        fs::remove(home / "RUC20.bin");
        // With the mark gone the folder counts as in use, and a removed file is not restored.
        ASSERT_TRUE(prepareProgramFolder(home, data.path()).ok());
        EXPECT_FALSE(fs::exists(home / "RUC20.bin"));
    }
}

// Whatever the order the delivered files are copied in, a start that resumes a killed fill puts
// none of them over a file the pilot placed meanwhile, whatever its letter case.
TEST(ProgramFolder, AResumedFillNeverReplacesAFileAlreadyThere) {
    TempFolder data;
    const std::vector<std::string> files = {"Availability.txt", "Default scales.sca", "RUC20.bin",
                                            "SoundingURL.txt"};
    for (const std::string& file : files) {
        data.write(file, "delivered " + file);
    }
    TempFolder root;
    const fs::path home = root / "home";
    // The step exits on the first placed file, so exactly one delivered file is in home, whichever
    // the copy order.
    EXPECT_EXIT(static_cast<void>(
                    prepareProgramFolder(home, data.path(), [](const fs::path&) { ::_exit(9); })),
                ::testing::ExitedWithCode(9), "");
    // Every file not copied yet is now the pilot's, under a name in lower case.
    std::vector<std::string> own;
    for (const std::string& file : files) {
        if (!fs::exists(home / file)) {
            std::string lower = file;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            root.write("home/" + lower, "the pilot's own");
            own.push_back(lower);
        }
    }
    // 4 files less the one delivered gives 3 of the pilot's.
    ASSERT_EQ(own.size(), files.size() - 1);

    ASSERT_TRUE(prepareProgramFolder(home, data.path()).ok());
    for (const std::string& file : own) {
        EXPECT_EQ(root.read("home/" + file), "the pilot's own") << file;
    }
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(home)) {
        ++entries;
    }
    // The one delivered file and 3 of the pilot's make 4 entries; a delivered copy beside a
    // lower-case name would make more.
    EXPECT_EQ(entries, files.size()) << "no delivered copy beside the pilot's files";
}

// The program folder never depends on the working directory: an XDG_DATA_HOME that is not an
// absolute path is ignored, as the XDG rule says.
TEST(ProgramFolder, ARelativeXdgDataHomeIsIgnored) {
    // HOME and XDG_DATA_HOME are saved here and restored at the end, since the rows change them
    // for the whole process.
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> xdg =
        savedXdg ? std::optional<std::string>(savedXdg) : std::nullopt;
    const char* savedHome = std::getenv("HOME");
    const std::optional<std::string> home =
        savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
    ::setenv("HOME", "/home/pilot", 1);
    const struct {
        const char* xdg;
        const char* folder;
    } rows[] = {{"/data/share", "/data/share/glidara"},
                {"data/share", "/home/pilot/.local/share/glidara"},
                {"./share", "/home/pilot/.local/share/glidara"},
                {"", "/home/pilot/.local/share/glidara"}};
    for (const auto& row : rows) {
        ::setenv("XDG_DATA_HOME", row.xdg, 1);
        EXPECT_EQ(defaultProgramFolder(), fs::path(row.folder)) << row.xdg;
    }
    ::unsetenv("XDG_DATA_HOME");
    // An unset XDG_DATA_HOME falls back to HOME the same way as a relative one.
    EXPECT_EQ(defaultProgramFolder(), fs::path("/home/pilot/.local/share/glidara"));
    if (xdg) {
        ::setenv("XDG_DATA_HOME", xdg->c_str(), 1);
    }
    if (home) {
        ::setenv("HOME", home->c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }
}

}  // namespace
}  // namespace glidara

namespace glidara {
namespace {

// A name in a log line or JSON cannot break its line or move a terminal's cursor, and its exact
// bytes can be read back from what is written.
TEST(Text, EscapedNamesKeepEveryByteRecoverable) {
    const struct {
        std::string_view name;
        std::string_view written;
    } rows[] = {
        {"plain.txt", "plain.txt"},
        {"two\nlines.txt", "two\\nlines.txt"},
        {"cr\r tab\t.txt", "cr\\r tab\\t.txt"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"del\x7f", "del\\x7f"},
        {"latin\xff\xfe.txt", "latin\\xff\\xfe.txt"},
        {"back\\slash", "back\\\\slash"},
        {"literal\\xff", "literal\\\\xff"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},  // UTF-8 stays as it is
        {"c1\xc2\x9b", "c1\\xc2\\x9b"},                            // a C1 control
        {"cut\xe2\x82", "cut\\xe2\\x82"},                          // a sequence cut short
        {"overlong\xc0\xaf", "overlong\\xc0\\xaf"},
    };
    // Control bytes and bytes that are not valid UTF-8 become backslash escapes, and a literal
    // backslash is doubled, so a written \x can only come from an escape; valid UTF-8 is left
    // alone.
    for (const auto& row : rows) {
        EXPECT_EQ(escapedName(row.name), row.written) << row.written;
        // Whatever the input, the escaped result is valid UTF-8.
        EXPECT_TRUE(isUtf8(escapedName(row.name)));
    }
}

}  // namespace
}  // namespace glidara

namespace glidara {
namespace {

TEST(FileStamp, AFileIsWrittenBackOnlyWhenNoOtherProgramChangedIt) {
    test::TempFolder dir;
    dir.write("map.ini", "as read\r\n");
    // The stamp records the file as it was read, here present.
    FileStamp stamp = stampFile(dir / "map.ini");
    EXPECT_TRUE(stamp.present);

    // The write goes ahead because the file still matches the stamp, and the stamp is updated to
    // the new contents.
    ASSERT_TRUE(replaceFileIfUnchanged(dir / "map.ini", "mine\r\n", stamp).ok());
    EXPECT_EQ(dir.read("map.ini"), "mine\r\n");
    EXPECT_EQ(stamp, stampFile(dir / "map.ini"));  // the stamp follows what was written

    // Another program rewrites the file with bytes of the same length: nothing is written.
    ASSERT_TRUE(replaceFileAtomically(dir / "map.ini", "them\r\n").ok());
    // The other program's bytes are as long as "mine\r\n", so the refusal cannot come from a
    // length check alone.
    const Status refused = replaceFileIfUnchanged(dir / "map.ini", "mine again\r\n", stamp);
    EXPECT_TRUE(refused.isChanged()) << refused.message();
    EXPECT_EQ(dir.read("map.ini"), "them\r\n");

    // A file that was not there when read, and is now, is another program's too.
    FileStamp absent = stampFile(dir / "new.ini");
    EXPECT_FALSE(absent.present);
    dir.write("new.ini", "theirs");
    // A stamp taken while the file was absent refuses to overwrite a file that has appeared since.
    EXPECT_TRUE(replaceFileIfUnchanged(dir / "new.ini", "mine", absent).isChanged());
    EXPECT_EQ(dir.read("new.ini"), "theirs");
}

TEST(FolderLock, AProgramsShortWriteJoinsItsOwnHoldAndWaitsForAnothers) {
    test::TempFolder dir;
    // A zero wait makes each attempt a single try, so a busy folder fails at once instead of
    // blocking.
    Result<FolderLock> run = FolderLock::acquire(dir.path(), std::chrono::milliseconds(0));
    ASSERT_TRUE(run.ok());
    // The same program's write while its run holds the folder goes on.
    Result<FolderLock> joined = FolderLock::join(dir.path(), std::chrono::milliseconds(0));
    ASSERT_TRUE(joined.ok());
    EXPECT_TRUE(joined->held());
    joined->release();
    // Another program (a child process here) finds the folder busy until the run ends.
    auto otherProgramTakes = [&] {
        // The forked child counts as another program, and its exit code tells whether it got the
        // lock.
        const pid_t child = ::fork();
        if (child == 0) {
            const bool taken = FolderLock::acquire(dir.path(), std::chrono::milliseconds(0)).ok();
            ::_exit(taken ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    EXPECT_FALSE(otherProgramTakes());
    run->release();
    // Once the run releases, the other program can take the folder.
    EXPECT_TRUE(otherProgramTakes());
    // With no hold of its own, joining takes the lock.
    Result<FolderLock> alone = FolderLock::join(dir.path(), std::chrono::milliseconds(0));
    ASSERT_TRUE(alone.ok());
    // The join took the lock, so another program finds the folder busy again.
    EXPECT_FALSE(otherProgramTakes());
}

}  // namespace
}  // namespace glidara
