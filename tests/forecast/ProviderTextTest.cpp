/*
 * Tests the reading of a provider's text field. readFieldHeader takes the first four lines as the
 * header, reads the parameter, times, date, region and grid bounds from them into a FieldHeader,
 * and keeps the rest as the body; missingValues and readFieldBody then check the body against the
 * bounds and write it into one plane of a DataGrid. FieldText builds a whole field from parts a
 * test can replace one at a time. The last tests check the one-pass body reader against
 * word-by-word parsing, and check the small word splitters.
 */
#include "forecast/ProviderText.h"

#include <gtest/gtest.h>

#include "common/Numbers.h"
#include "forecast/DataGrid.h"
#include "forecast/TextFields.h"

namespace glidara {
namespace {

struct FieldText {
    std::string param = "wfpm";
    std::string validZulu = "1800";
    std::string day = "Day= 2004 3 30 TUE";
    std::string gridBounds = "Indexs= 10 12 20 21";
    std::string lineEnd = "\n";
    std::string body = "1 2 3\n4 5 6\n";

    // Four header lines, each ended by lineEnd, then the body as it stands.
    std::string text() const {
        return "-- BLIPMAP Param= " + param + lineEnd + "ValidZ= " + validZulu +
               " ValidLST= 1400 Fcst= 6 Subgrid= NE AnalZ= 12" + lineEnd + day + lineEnd +
               gridBounds + lineEnd + body;
    }
};

// Hands back the header and passes the status out, for tests that check both.
FieldHeader parse(const std::string& text, Status& status) {
    FieldHeader header;
    status = readFieldHeader(header, text);
    return header;
}

FieldHeader parse(const std::string& text) {
    Status status = Status::success();
    return parse(text, status);
}

TEST(ProviderText, ParsesEveryHeaderField) {
    Status status = Status::success();
    const FieldHeader h = parse(FieldText().text(), status);
    ASSERT_TRUE(h.parsed()) << h.error;
    EXPECT_TRUE(status.ok());
    // wfpm is parameter 1, NE region 8 and TUE weekday 3; bounds 10 to 12 and 20 to 21 give nx =
    // 12 - 10 + 1 = 3 and ny = 2, and 18z falls in slot 7.
    EXPECT_EQ(h.parameter, 1);
    EXPECT_EQ(h.validZulu, 18);
    EXPECT_EQ(h.validLocal, 14);
    EXPECT_EQ(h.year, 2004);
    EXPECT_EQ(h.month, 3);
    EXPECT_EQ(h.day, 30);
    EXPECT_EQ(h.weekday, 3);
    EXPECT_EQ(h.forecastPeriod, 6);
    EXPECT_EQ(h.region, 8);
    EXPECT_EQ(h.gridBounds, (std::array<double, 4>{10, 12, 20, 21}));
    EXPECT_EQ(h.analysisZulu, 12);
    EXPECT_EQ(h.nx, 3);
    EXPECT_EQ(h.ny, 2);
    EXPECT_EQ(h.slot, 7);
    EXPECT_EQ(h.body, "1 2 3\n4 5 6\n");
    EXPECT_EQ(h.header.substr(0, 15), "-- BLIPMAP Para");
}

TEST(ProviderText, ValidHoursGiveTheirSlots) {
    // 1800 and 2330 are divided by 100, 2330 giving 23.3 in slot 12, while 21 and 24 are taken as
    // hours; 24 lands in slot 13, like 0.
    const std::vector<std::tuple<std::string, double, int>> cases = {
        {"1800", 18, 7}, {"21", 21, 10}, {"0", 0, 13},
        {"3", 3, 16},    {"24", 24, 13}, {"2330", 23.3, 12}};
    for (const auto& [word, hour, slot] : cases) {
        FieldText field;
        field.validZulu = word;
        const FieldHeader h = parse(field.text());
        EXPECT_TRUE(h.parsed()) << word << ": " << h.error;
        EXPECT_DOUBLE_EQ(*h.validZulu, hour) << word;
        EXPECT_EQ(h.slot, slot) << word;
    }
}

TEST(ProviderText, ReportsEveryFailure) {
    struct Case {
        std::string text;
        std::string error;
    };
    FieldText crlf;
    crlf.lineEnd = "\r\n";
    FieldText noDay;
    noDay.day = "Date= 2004 3 30 TUE";
    FieldText shortIndexs;
    shortIndexs.gridBounds = "Indexs= 10 12 20";
    FieldText unknown;
    unknown.param = "wxyz";
    FieldText wide;
    wide.gridBounds = "Indexs= 1 400 1 225";
    FieldText inverted;
    inverted.gridBounds = "Indexs= 12 10 20 21";
    FieldText morning;
    morning.validZulu = "800";
    // With \r\n line ends the \r stays on the parameter word, so wfpm is not recognised; column
    // 400 lies outside the model grid, 12 to 10 runs backwards, and 8z has no slot.
    const std::vector<Case> cases = {
        {"a\nb\nc\n", "Not 4 CRs in data"},
        {crlf.text(), "Strange parameter found: wfpm\r"},
        {unknown.text(), "Strange parameter found: wxyz"},
        {"--\n\n\n\n", "Strange parameter found: "},
        {noDay.text(), "No Day= in header"},
        {shortIndexs.text(), "No word #4 after Indexs="},
        {wide.text(), "Indexs= outside the model grid: 1 400 1 225"},
        {inverted.text(), "Indexs= outside the model grid: 12 10 20 21"},
        {morning.text(), "ValidZ= has no forecast time slot: 8"},
    };
    for (const Case& c : cases) {
        Status status = Status::success();
        const FieldHeader h = parse(c.text, status);
        EXPECT_EQ(h.error, c.error);
        EXPECT_FALSE(h.parsed());
        ASSERT_FALSE(status.ok()) << c.error;
        // Only an unknown parameter has a sentence for the user; every other failure is the
        // header error itself, for the log.
        const bool strange = c.error.starts_with("Strange");
        EXPECT_EQ(status.kind(), strange ? StatusKind::Refused : StatusKind::Corrupt) << c.error;
        if (strange) {
            EXPECT_TRUE(status.message().starts_with(
                "Can't determine what Blipmap file this is: (Dr Tarvel has likely changed the "
                "name of this parameter in the data files, a program update must be done) --"));
            // For an unknown parameter the header text is not kept.
            EXPECT_EQ(h.header, "");
        } else {
            EXPECT_EQ(status.message(), c.error);
        }
    }
}

TEST(ProviderText, FailedSplitKeepsEarlierFields) {
    FieldHeader h = parse(FieldText().text());
    // A failed split clears the header text and sets the error, but fields from the earlier parse
    // stay.
    EXPECT_FALSE(readFieldHeader(h, "only\none line feed").ok());
    EXPECT_EQ(h.error, "Not 4 CRs in data");
    EXPECT_EQ(h.header, "");
    EXPECT_EQ(h.parameter, 1);
}

TEST(ProviderText, BlanksAroundDayWords) {
    FieldText afterKey;
    afterKey.day = "Day=  2004 3 30 TUE";
    FieldHeader h = parse(afterKey.text());
    // Extra blanks after Day= are skipped.
    EXPECT_TRUE(h.parsed());
    EXPECT_EQ(h.year, 2004);
    EXPECT_EQ(h.weekday, 3);

    FieldText afterYear;
    afterYear.day = "Day= 2004  3 30 TUE";
    h = parse(afterYear.text());
    EXPECT_EQ(h.year, 2004);
    EXPECT_EQ(h.month, 3);
    // A second blank between year and month shifts what follows: the day comes out as 3 and no
    // weekday is found.
    EXPECT_EQ(h.day, 3);
    EXPECT_EQ(h.weekday, std::nullopt);
}

TEST(ProviderText, BodyValues) {
    FieldText field;
    field.gridBounds = "Indexs= 1 4 1 2";
    field.body = "40000 -32767 2.5 3.5\r\n-40000 7 0 abc\n";
    const FieldHeader h = parse(field.text());
    ASSERT_TRUE(h.parsed()) << h.error;
    EXPECT_EQ(missingValues(h), std::nullopt);
    DataGrid grid;
    ASSERT_TRUE(grid.resize(4, 2));
    ASSERT_TRUE(readFieldBody(h, grid));
    // 40000 and -40000, beyond the int16 range, become -1; 2.5 gives 2 and 3.5 gives 4; a word
    // that is no number gives 0.
    const std::vector<std::int16_t> row1 = {-1, -32767, 2, 4};
    const std::vector<std::int16_t> row2 = {-1, 7, 0, 0};
    for (int x = 1; x <= 4; ++x) {
        // The plane written is parameter 1, slot 7, taken from the header; y is the body's row.
        EXPECT_EQ(grid.at(1, 7, x, 1), row1[x - 1]) << x;
        EXPECT_EQ(grid.at(1, 7, x, 2), row2[x - 1]) << x;
    }

    DataGrid other;
    ASSERT_TRUE(other.resize(3, 2));
    // A grid whose size differs from the header's bounds is refused, as is a header that did not
    // parse.
    EXPECT_FALSE(readFieldBody(h, other));
    EXPECT_FALSE(readFieldBody(parse("a\nb\nc\n"), other));
}

// A body with fewer values than its grid is no field: nothing of it is read, whether it is empty,
// cut in its last row or cut after a few rows; more values than the grid needs are left unread.
TEST(ProviderText, ABodyCutShortIsRefusedAndLeavesThePlaneAsItWas) {
    // Bounds 1 to 4 and 1 to 2 ask for 8 values; blanks and line ends alone count as none.
    const struct {
        const char* body;
        const char* missing;  // "" when the body is whole
    } rows[] = {
        {"", "Only 0 of 8 values"},
        {"\r\n  \n", "Only 0 of 8 values"},
        {"1 2 3 4\n5 6 7", "Only 7 of 8 values"},
        {"1 2 3 4\r\n5 6", "Only 6 of 8 values"},
        {"1 2 3\n", "Only 3 of 8 values"},
        {"1 2 3 4\n5 6 7 8", ""},
        {"1 2 3 4\r\n5 6 7 8\r\n", ""},
        {"1 2 3 4 5 6 7 8 9 10\n", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        FieldText field;
        field.gridBounds = "Indexs= 1 4 1 2";
        field.body = row.body;
        const FieldHeader h = parse(field.text());
        ASSERT_TRUE(h.parsed()) << h.error;
        DataGrid grid;
        ASSERT_TRUE(grid.resize(4, 2));
        // 99 in the last cell shows whether anything was written: a whole body puts its 8th value
        // there, and any 9th and 10th values are ignored.
        grid.at(1, 7, 4, 2) = 99;
        const bool whole = *row.missing == '\0';
        EXPECT_EQ(missingValues(h).value_or(""), row.missing);
        EXPECT_EQ(readFieldBody(h, grid), whole);
        EXPECT_EQ(grid.at(1, 7, 4, 2), whole ? 8 : 99);
    }
}

// The one-pass reader of a field body gives what reading it word by word gives, for words of
// every shape: signs, decimals, exponents, long digit runs, letters, tabs and line ends.
TEST(TextFields, AFieldBodyReadsInOnePassAsWordByWord) {
    const std::vector<std::string> pieces = {
        "0",     "7",      "-0",    "+5",     "32767",        "32768",      "-32767", "-32768",
        "99999", "123456", "-",     "+",      "2.5",          "3.5",        "-2.5",   ".5",
        "1e3",   "1E",     "1e400", "1e-400", "000000000012", "1234567890", "12abc",  "abc",
        "nan",   "inf",    "\t4",   "4\t5",   "1.0e2",        "..",         "-.5e1",  "9999999999"};
    const std::vector<std::string> gaps = {" ", "  ", "\n", "\r\n", " \r\n "};
    unsigned seed = 5;
    // A fixed seed makes the same 400 bodies on every run.
    auto next = [&seed](std::size_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::size_t>(seed >> 8) % n;
    };
    for (int round = 0; round < 400; ++round) {
        std::string body;
        const std::size_t words = next(12);
        for (std::size_t w = 0; w < words; ++w) {
            // Half the time the first word has no gap before it, so bodies start with either a
            // word or a blank.
            body += (w == 0 && next(2) == 0 ? "" : gaps[next(gaps.size())]) +
                    pieces[next(pieces.size())];
        }
        // Word by word, over the body with its line ends made blanks.
        std::string blanks = body;
        for (char& c : blanks) {
            c = c == '\n' || c == '\r' ? ' ' : c;
        }
        std::size_t pos = 0;
        const char* at = body.data();
        // The loop runs once more than there are words, so reading past the end is compared too.
        for (std::size_t w = 0; w <= words; ++w) {
            // nextNumberAt advances pos through the blank copy while nextFieldValue advances at
            // through the original; both must give the same rounded value at every step.
            const std::int16_t expected = roundToInt16(nextNumberAt(blanks, pos));
            EXPECT_EQ(nextFieldValue(at, body.data() + body.size()), expected)
                << "word " << w << " of \"" << body << "\"";
        }
    }
}

TEST(TextFields, Splitters) {
    std::string s = "  12  -3.5e1 x 40000";
    // Each call removes what it read; a word that is no number gives 0, 40000 gives -1, and an
    // empty string gives 0.
    EXPECT_EQ(takeNumber(s), 12);
    EXPECT_EQ(takeNumber(s), -35);
    EXPECT_EQ(takeNumber(s), 0);
    EXPECT_EQ(takeNumber(s), -1);
    EXPECT_EQ(s, "");
    EXPECT_EQ(takeNumber(s), 0);

    s = "  one two  three ";
    // Words are split on blanks, and an empty word comes back once none remain.
    EXPECT_EQ(takeWord(s), "one");
    EXPECT_EQ(takeWord(s), "two");
    EXPECT_EQ(takeWord(s), "three");
    EXPECT_EQ(takeWord(s), "");

    s = " a \tb\t c ";
    EXPECT_EQ(takeTabField(s), " a ");
    EXPECT_EQ(takeTabField(s), "b");
    EXPECT_EQ(takeTabField(s), "c");
    EXPECT_EQ(s, "");

    s = " NE , SE ,";
    // Items are trimmed of blanks, and the trailing comma gives one empty item that leaves s
    // empty.
    EXPECT_EQ(takeCommaItem(s), "NE");
    EXPECT_EQ(takeCommaItem(s), "SE");
    EXPECT_EQ(takeCommaItem(s), "");
    EXPECT_EQ(s, "");
}

}  // namespace
}  // namespace glidara
