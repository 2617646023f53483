/*
 * Checks which field text files a folder scan lists and which it reads, and what the older header
 * parser takes from a file's first lines. Two builders make files in memory. olderField writes the
 * older three-line header, then numbers. keyedField writes the current layout with Param=, ValidZ=
 * and Subgrid= lines and a 21 by 17 grid. Each pads to a chosen byte size so the size limits can
 * be probed. The tests write these files into a TempFolder, compare recognisedFiles (what is
 * listed), importableFiles (what is read) and readOlderHeader against tables of expected outcomes,
 * and then check real fixture files.
 */
#include "archive/TextImport.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "common/TextFile.h"

namespace glidara {
namespace {

namespace fs = std::filesystem;

// A field file in the older header layout, padded with values to `size` bytes.
std::string olderField(std::size_t size,
                       std::string_view firstLine =
                           "---BLIPMAP Tue 03/30 1800Z(1400EDT) 12hr grid: NE "
                           "Indexs= 209 219 103 111",
                       std::string_view thirdLine = "RUC 20km model, hourly") {
    // The older header lines end in CR LF. The third line carries the grid word, which in the size
    // test decides whether a file is listed.
    std::string text = std::string(firstLine) + "\r\nThermal Updraft Velocity [fpm]\r\n" +
                       std::string(thirdLine) + "\r\n";
    int value = 100;
    // Appends four-character tokens such as "100 " while one more token and a spare byte still
    // fit. With a 2000-byte target the loop stops once the text passes 1995 bytes.
    while (text.size() + 5 <= size) {
        text += std::to_string(value) + " ";
        // Values run 100, 110, … 990 and then wrap back to 100, so every token stays three digits
        // plus a blank.
        value = value == 990 ? 100 : value + 10;
    }
    // resize pads the rest with blanks. If size is below the header's own length it cuts the
    // header instead.
    text.resize(size, ' ');
    return text;
}

// Each row is a file of a given size and third header line, with whether the scan should list it
// and whether the import should read it. 900 bytes is under the 1001-byte smallest size. 1u << 20
// (1048576 bytes) is beyond the cap. A different grid word keeps a 5000-byte file off the list,
// though the import still reads it.
TEST(TextImport, SizeLimitsAndTheGridWordDecideWhatIsListedAndRead) {
    test::TempFolder dir;
    const struct {
        const char* name;
        std::size_t size;
        const char* third;
        bool listed;
        bool read;
    } rows[] = {
        {"a_small.txt", 900, "RUC 20km model", false, false},
        {"b_smallest.txt", 1001, "RUC 20km model", true, true},
        {"c_older_size.txt", 14999, "RUC 20km model", true, true},
        {"d_larger.txt", 15000, "RUC 20km model", true, true},
        {"e_current_size.txt", 36000, "RUC 20km model", true, true},
        {"f_beyond_the_cap.txt", 1u << 20, "RUC 20km model", false, false},
        {"g_other_grid.txt", 5000, "RUC 40km model", false, true},
    };
    // All rows share one first line with small index numbers, so only the size and the third line
    // differ between files.
    for (const auto& row : rows) {
        dir.write(row.name,
                  olderField(row.size, "---BLIPMAP Tue 03/30 1800Z( grid: NE Indexs= 1 2 3 4",
                             row.third));
    }
    std::vector<std::string> listed;
    for (const RecognisedFile& file : recognisedFiles(dir.path())) {
        listed.push_back(file.path.filename().string());
    }
    std::vector<std::string> read;
    // false leaves subfolders out. Every row sits at the top of the folder anyway.
    for (const fs::path& file : importableFiles(dir.path(), false)) {
        read.push_back(file.filename().string());
    }
    for (const auto& row : rows) {
        // Membership is checked per row, so a file wrongly listed and a file wrongly left out are
        // both reported by name.
        const bool isListed = std::find(listed.begin(), listed.end(), row.name) != listed.end();
        const bool isRead = std::find(read.begin(), read.end(), row.name) != read.end();
        EXPECT_EQ(isListed, row.listed) << row.name;
        EXPECT_EQ(isRead, row.read) << row.name;
    }
    // a_small.txt is not listed, so the test expects b_smallest.txt first. Its display entry is a
    // leading blank, the second and third header lines, fifteen blanks, then ">>>" and the file
    // name.
    const std::vector<RecognisedFile> files = recognisedFiles(dir.path());
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files.front().entry, " Thermal Updraft Velocity [fpm]RUC 20km model" +
                                       std::string(15, ' ') + ">>>b_smallest.txt");
}

// A field in the current layout, the provider's files of today, padded to `size` bytes.
std::string keyedField(std::size_t size, std::string_view code = "wfpm",
                       std::string_view firstLine = "--------- NE = Northeast, 20 km grid 21x17") {
    // Lines here end in a bare LF, unlike the CR LF of the older layout.
    std::string text = std::string(firstLine) +
                       "\nThermal Updraft Velocity    Param= " + std::string(code) +
                       " Fcst= 12 hr\nValidZ= 1800 ValidLST= 1400 EDT Day= 2004 3 30 TUE\n"
                       "Subgrid= NE Indexs= 209 229 103 119 AnalZ= 6\n";
    // 17 rows of 21 "450" tokens, each followed by a blank or, after the 21st, a newline. This
    // matches the 21x17 in the default first line and makes 17 × 21 × 4 = 1428 bytes of grid.
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 21; ++x) {
            text += "450" + std::string(x == 20 ? "\n" : " ");
        }
    }
    // As in olderField, resize pads with blanks up to size, or cuts if the text is already longer.
    text.resize(size, ' ');
    return text;
}

// Listed means the current-layout header can be read. Sizes from 19000 to 26000 bytes pass, an
// older first line with date words still passes, and an unknown parameter code is listed too. A
// header that stops after its Param line is not listed, and neither are 5000 bytes with no field.
TEST(TextImport, FilesInTheCurrentLayoutAreListedWhenTheirHeaderReads) {
    test::TempFolder dir;
    const struct {
        const char* name;
        std::string text;
        bool listed;
    } rows[] = {
        {"a_19k.txt", keyedField(19000), true},
        {"b_26k.txt", keyedField(26000), true},
        {"c_older_date_words.txt",
         keyedField(20000, "wfpm", "---BLIPMAP Sat 12/12 1800Z( grid: NE, 20 km grid"), true},
        // Listed, so that the import can tell why it refuses it.
        {"d_unknown_parameter.txt", keyedField(20000, "newparm"), true},
        {"e_damaged_header.txt", "--- Param= wfpm\nno more\n" + std::string(2000, ' '), false},
        {"f_no_field.txt", std::string(5000, 'x'), false},
    };
    for (const auto& row : rows) {
        dir.write(row.name, row.text);
    }
    std::vector<std::string> listed;
    for (const RecognisedFile& file : recognisedFiles(dir.path())) {
        listed.push_back(file.path.filename().string());
    }
    for (const auto& row : rows) {
        EXPECT_EQ(std::find(listed.begin(), listed.end(), row.name) != listed.end(), row.listed)
            << row.name;
    }
}

// With includeSubs, importableFiles looks one folder down and no further. deeper.txt is two levels
// down and is never found.
TEST(TextImport, OneFolderBelowIsReadAndTwoAreNot) {
    test::TempFolder dir;
    fs::create_directories(dir / "one" / "two");
    dir.write("top.txt", olderField(2000));
    dir.write("one/below.txt", olderField(2000));
    dir.write("one/two/deeper.txt", olderField(2000));
    // Paths are made relative and use forward slashes, so the comparison depends neither on where
    // the temporary folder is nor on the platform's separator.
    const auto names = [&](bool includeSubs) {
        std::vector<std::string> found;
        for (const fs::path& file : importableFiles(dir.path(), includeSubs)) {
            found.push_back(file.lexically_relative(dir.path()).generic_string());
        }
        return found;
    };
    EXPECT_EQ(names(false), std::vector<std::string>{"top.txt"});
    EXPECT_EQ(names(true), (std::vector<std::string>{"top.txt", "one/below.txt"}));
}

TEST(TextImport, TheOlderHeaderGivesDateRegionAndGrid) {
    // fieldTextOf skips what comes before the marker, here an HTML pre tag and its line end. The
    // header is then read from what it returns.
    const std::string file = "<pre>\r\n" + olderField(2000);
    const std::optional<std::string_view> field = fieldTextOf(file);
    ASSERT_TRUE(field);
    const OlderHeader header = readOlderHeader(*field);
    EXPECT_TRUE(header.hasDate());
    // Tue is expected as weekday 3, and 03/30 as month 3, day 30.
    EXPECT_EQ(header.weekday, 3);
    EXPECT_EQ(header.month, 3);
    EXPECT_EQ(header.day, 30);
    EXPECT_EQ(header.region, 8);  // NE
    ASSERT_TRUE(header.bounds);
    // The four Indexs numbers come back as bounds, in the order they were written.
    EXPECT_EQ(*header.bounds, (std::array<double, 4>{209, 219, 103, 111}));

    // Text without the marker yields no field, not an empty one.
    EXPECT_FALSE(fieldTextOf("no marker here"));
}

// Month and day are read from the MM/DD word. The last and the first day of the year are kept. A
// month 13 or a day 32 leaves the date unset, to be asked for.
TEST(TextImport, HeaderDatesAtTheEdgesOfTheYear) {
    const struct {
        const char* date;
        std::optional<int> month;
        std::optional<int> day;
    } rows[] = {
        {"12/31", 12, 31},
        {"01/01", 1, 1},
        {"13/05", std::nullopt, std::nullopt},  // no such month: asked
        {"12/32", std::nullopt, std::nullopt},  // no such day: asked
    };
    for (const auto& row : rows) {
        const std::string line =
            std::string("---BLIPMAP Tue ") + row.date + " 1800Z( grid: NE Indexs= 209 219 103 111";
        // readOlderHeader gets the whole text here, without going through fieldTextOf, because
        // olderField puts nothing before the marker.
        const OlderHeader header = readOlderHeader(olderField(2000, line));
        EXPECT_EQ(header.hasDate(), row.month.has_value()) << row.date;
        if (row.month) {
            EXPECT_EQ(header.month, row.month) << row.date;
            EXPECT_EQ(header.day, row.day) << row.date;
        }
    }
}

// Date words are taken only when the line has the hour word with its opening bracket and enough
// blanks before the date. Without them the date is unset, but region and bounds are still read
// from the grid and Indexs words.
TEST(TextImport, AHeaderWithoutTheHourWordLeavesTheDateToBeAsked) {
    const struct {
        const char* label;
        const char* line;
    } rows[] = {
        {"no hour word", "---BLIPMAP Tue 03/30 1800Z grid: NE Indexs= 209 219 103 111"},
        {"fewer than three blanks", "---03/30 1800Z( grid: NE Indexs= 209 219 103 111"},
    };
    for (const auto& row : rows) {
        const OlderHeader header = readOlderHeader(olderField(2000, row.line));
        EXPECT_FALSE(header.hasDate()) << row.label;
        EXPECT_EQ(header.region, 8) << row.label;
        EXPECT_TRUE(header.bounds) << row.label;
    }
}

// Reads the fixture folder the build names and expects exactly four files listed, in name order.
TEST(TextImport, OurOlderLayoutFilesAreListedAndReadWithTheirDates) {
    const fs::path folder = GLIDARA_OLDER_FIXTURES;
    std::vector<std::string> listed;
    for (const RecognisedFile& file : recognisedFiles(folder)) {
        listed.push_back(file.path.filename().string());
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"ne_hft_0330_21z.txt", "ne_nodate.txt",
                                                "ne_wfpm_0330_18z.txt", "sw_wfpm_0401_15z.txt"}));
    const struct {
        const char* name;
        // Every field is optional, so a fixture without a date can expect nothing for weekday,
        // month, day and local hour.
        std::optional<int> weekday, month, day, region, parameter;
        std::optional<double> validZulu, validLocal, forecastPeriod;
    } rows[] = {
        {"ne_hft_0330_21z.txt", 3, 3, 30, 8, 2, 21, 17, 9},
        {"ne_wfpm_0330_18z.txt", 3, 3, 30, 8, 1, 18, 14, 12},
        {"sw_wfpm_0401_15z.txt", 5, 4, 1, 3, 1, 15, 8, 6},
        {"ne_nodate.txt", std::nullopt, std::nullopt, std::nullopt, 8, 3, 18, std::nullopt, 12},
    };
    for (const auto& row : rows) {
        // A file that cannot be read becomes empty text, which then fails the ASSERT on the field
        // instead of throwing.
        const std::string file = readWholeFile(folder / row.name).value_or("");
        const std::optional<std::string_view> field = fieldTextOf(file);
        ASSERT_TRUE(field) << row.name;
        const OlderHeader header = readOlderHeader(*field);
        EXPECT_EQ(header.weekday, row.weekday) << row.name;
        EXPECT_EQ(header.month, row.month) << row.name;
        EXPECT_EQ(header.day, row.day) << row.name;
        EXPECT_EQ(header.region, row.region) << row.name;
        EXPECT_EQ(header.parameter, row.parameter) << row.name;
        EXPECT_EQ(header.validZulu, row.validZulu) << row.name;
        EXPECT_EQ(header.validLocal, row.validLocal) << row.name;
        EXPECT_EQ(header.forecastPeriod, row.forecastPeriod) << row.name;
    }
}

}  // namespace
}  // namespace glidara
