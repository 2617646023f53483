/*
 * Tests ZipExtractor, which unpacks an archive into a folder or reads its first file into memory,
 * against archives that libzip builds during the test. makeZip writes named entries, each
 * optionally marked as a symbolic link or as encrypted. unzip() sets up an extractor over Data.zip
 * and out with a limit of three entries and a byte cap. Ordinary archives must extract and replace
 * existing files. Hostile, encrypted or damaged archives must be refused with a message naming the
 * reason or the archive, leaving the output folder absent or empty.
 */
#include "archive/ZipExtractor.h"

#include <sys/stat.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <deque>

#include "TempFolder.h"

namespace glidara {
namespace {

// One entry to write. name is stored verbatim, data becomes the contents, and kind chooses extra
// marking after the entry is added.
struct Entry {
    std::string name;
    std::string data;
    enum Kind { File, Symlink, Encrypted } kind = File;
};

// Writes an archive with libzip; names are stored exactly as given.
bool makeZip(const std::filesystem::path& path, const std::vector<Entry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        return false;
    }
    for (const Entry& entry : entries) {
        // The last argument 0 means libzip does not free the buffer, so entry.data must stay alive
        // until zip_close reads it. The entries vector outlives that call.
        zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, 0);
        // A failed add leaves the source with the caller, so it is freed here. zip_discard then
        // drops the archive without writing it.
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        if (entry.kind == Entry::Symlink) {
            // The top 16 bits of the external attributes hold the Unix mode. S_IFLNK there marks
            // the entry as a symbolic link whose data is the link target.
            zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
        }
        // If encryption cannot be set, the archive is abandoned and the test fails its ASSERT. It
        // never goes on with an entry that is not encrypted.
        if (entry.kind == Entry::Encrypted &&
            zip_file_set_encryption(archive, index, ZIP_EM_AES_256, "secret") != 0) {
            zip_discard(archive);
            return false;
        }
    }
    // Nothing is written before zip_close, which also reports any write error.
    return zip_close(archive) == 0;
}

bool isEmptyFolder(const std::filesystem::path& folder) {
    // A folder that was never made counts as empty, so a refusal passes whether or not the
    // extractor created out.
    return !std::filesystem::exists(folder) || std::filesystem::is_empty(folder);
}

// Three entries and the byte cap are the limits the hostile cases cross. The default cap, 64ull <<
// 20, is 67108864 bytes.
Status unzip(const test::TempFolder& temp, std::uint64_t maxBytes = 64ull << 20) {
    ZipExtractor unzip;
    unzip.ZipFile = temp / "Data.zip";
    unzip.UnzipFolder = temp / "out";
    unzip.maxEntries = 3;
    unzip.maxTotalBytes = maxBytes;
    return unzip.extractAll();
}

// The archive holds a field, a folder entry "sub/" and a file inside that folder. An old file
// already in out must be overwritten. extractedFiles is expected to list only the two files, in
// archive order.
TEST(extractAll, ExtractsEveryEntryReplacingFiles) {
    test::TempFolder temp;
    const std::string field = "---BLIPMAP---\nParam= wfpm\n";
    ASSERT_TRUE(makeZip(temp / "Data.zip",
                        {{"wfpm.18z.data", field}, {"sub/", ""}, {"sub/note.txt", "x"}}));
    std::filesystem::create_directory(temp / "out");
    temp.write("out/wfpm.18z.data", "old");
    ZipExtractor unzip;
    unzip.ZipFile = temp / "Data.zip";
    unzip.UnzipFolder = temp / "out";
    ASSERT_TRUE(unzip.extractAll().ok());
    EXPECT_EQ(temp.read("out/wfpm.18z.data"), field);
    EXPECT_EQ(temp.read("out/sub/note.txt"), "x");
    EXPECT_EQ(unzip.extractedFiles(), (std::vector<std::string>{"wfpm.18z.data", "sub/note.txt"}));
    // zlibVersionText only has to be non-empty.
    EXPECT_FALSE(ZipExtractor::zlibVersionText().empty());
}

TEST(extractAll, RefusesHostileArchives) {
    // 2 << 20 is 2097152 zero bytes. They compress to little and expand past the 1048576-byte cap
    // used below.
    const std::string zeros(2 << 20, '\0');
    struct Case {
        std::vector<Entry> entries;
        std::string reason;
    };
    // Each case pairs its entries with a fragment the refusal must contain. Three entries of 400
    // << 10 = 409600 bytes stay under 1048576 each but total 1228800. Four entries exceed the
    // limit of three.
    const std::vector<Case> cases = {
        {{{"ok.txt", "a"}, {"../evil.txt", "b"}}, "climbs out"},
        {{{"a/../../evil.txt", "b"}}, "climbs out"},
        {{{"/tmp/evil.txt", "b"}}, "absolute path"},
        {{{"C:/evil.txt", "b"}}, "names a drive"},
        {{{"dir\\evil.txt", "b"}}, "\"\\\""},
        {{{"link", "/etc/passwd", Entry::Symlink}}, "symbolic link"},
        {{{"bomb.txt", zeros}}, "expands to more than 1048576 bytes"},
        // Each entry is within the limit, together they are not.
        {{{"a.txt", std::string(400 << 10, 'a')},
          {"b.txt", std::string(400 << 10, 'b')},
          {"c.txt", std::string(400 << 10, 'c')}},
         "expands to more than 1048576 bytes"},
        {{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}, "4 entries, more than 3"},
    };
    for (const Case& c : cases) {
        test::TempFolder temp;
        ASSERT_TRUE(makeZip(temp / "Data.zip", c.entries)) << c.reason;
        // 1 << 20 caps the total expanded size at 1048576 bytes, the number the messages quote.
        const Status status = unzip(temp, 1 << 20);
        ASSERT_FALSE(status.ok()) << c.reason;
        EXPECT_NE(status.message().find(c.reason), std::string::npos) << status.message();
        // Nothing may be left behind, not even ok.txt from the first case. The extractor therefore
        // has to refuse before it writes any entry.
        EXPECT_TRUE(isEmptyFolder(temp / "out")) << c.reason;

        // Reading the first file into memory makes the same checks.
        ZipExtractor reader;
        reader.ZipFile = temp / "Data.zip";
        reader.maxEntries = 3;
        reader.maxTotalBytes = 1 << 20;
        std::string text;
        // readFirstFile needs no UnzipFolder. It is expected to give the same refusal messages and
        // to leave text empty.
        const Status read = reader.readFirstFile(text);
        EXPECT_NE(read.message().find(c.reason), std::string::npos) << read.message();
        EXPECT_TRUE(text.empty()) << c.reason;
    }
}

// The folder entry "sub/" is passed over, and "b" after the field is never read. Only the field is
// reported as extracted, and out is not created.
TEST(extractAll, ReadsTheFirstFileIntoMemory) {
    test::TempFolder temp;
    const std::string field = "---BLIPMAP---\nParam= wfpm\n";
    ASSERT_TRUE(makeZip(temp / "Data.zip", {{"sub/", ""}, {"wfpm.18z.data", field}, {"b", "x"}}));
    ZipExtractor unzip;
    unzip.ZipFile = temp / "Data.zip";
    unzip.UnzipFolder = temp / "out";
    std::string text;
    ASSERT_TRUE(unzip.readFirstFile(text).ok());
    EXPECT_EQ(text, field);
    EXPECT_EQ(unzip.extractedFiles(), std::vector<std::string>{"wfpm.18z.data"});
    EXPECT_TRUE(isEmptyFolder(temp / "out"));

    // Rewriting Data.zip as HTML makes the same extractor fail. text must be empty again even
    // though the previous call filled it.
    temp.write("Data.zip", "<html>not an archive</html>");
    EXPECT_FALSE(unzip.readFirstFile(text).ok());
    EXPECT_TRUE(text.empty());
}

TEST(extractAll, RefusesEncryptedEntries) {
    // Asks whether this libzip can write AES-256 entries. If it cannot, the test is skipped rather
    // than failed.
    if (zip_encryption_method_supported(ZIP_EM_AES_256, 1) == 0) {
        GTEST_SKIP() << "this libzip cannot write encrypted entries";
    }
    test::TempFolder temp;
    ASSERT_TRUE(makeZip(temp / "Data.zip", {{"secret.txt", "hidden", Entry::Encrypted}}));
    const Status status = unzip(temp);
    EXPECT_NE(status.message().find("is encrypted"), std::string::npos) << status.message();
    EXPECT_TRUE(isEmptyFolder(temp / "out"));
}

// Four broken archives: HTML text, an empty file, the good archive without its last 30 bytes, and
// the good archive with one byte flipped. Each failure must name Data.zip and leave out empty.
TEST(extractAll, DamagedArchivesLeaveTheFolderEmpty) {
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        // i × 7919 mod 1000 gives 20000 varied numbers. The second entry is large enough that the
        // middle of the archive lies in its compressed data.
        text += std::to_string(i * 7919 % 1000) + " ";
    }
    test::TempFolder source;
    ASSERT_TRUE(makeZip(source / "good.zip", {{"first.txt", "small"}, {"second.txt", text}}));
    const std::string good = source.read("good.zip");

    std::string badData = good;
    badData[good.size() / 2] ^= 0x5A;  // inside the second entry's compressed data
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not a zip", "<html>Not found</html>"},
        {"empty", ""},
        {"truncated", good.substr(0, good.size() - 30)},
        {"bad data", badData},
    };
    for (const auto& [what, bytes] : cases) {
        test::TempFolder temp;
        temp.write("Data.zip", bytes);
        const Status status = unzip(temp);
        EXPECT_FALSE(status.ok()) << what;
        EXPECT_NE(status.message().find("Data.zip"), std::string::npos) << status.message();
        EXPECT_TRUE(isEmptyFolder(temp / "out")) << what;
    }
}

}  // namespace
}  // namespace glidara
