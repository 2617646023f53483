/*
 * Exercises importTextFiles, which walks a chosen folder and, when asked, one level of folders
 * below it. It recognises field texts in an older header layout or the current keyed layout, asks
 * through the dialogs for any date parts a file does not carry, and writes each field into a day
 * store file in the home folder's store folder. Each test writes texts into a source TempFolder,
 * runs the fixture's import(), then checks the ImportOutcome, the questions asked, the grid and
 * status read back with readDayStoreFile, and the Downloads.txt log. Answers must be queued before
 * import() because the dialogs are scripted. importNeeds tells beforehand which questions a folder
 * will raise.
 */
#include "app/TextImportFlow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TempFolder.h"
#include "common/Clock.h"
#include "common/ScriptedDialogs.h"
#include "common/TextFile.h"
#include "forecast/Catalogue.h"
#include "forecast/DayStore.h"

namespace glidara {
namespace {

namespace fs = std::filesystem;

// A field of 21 by 17 values, all `value`, in the older header layout after `firstLine`.
std::string olderField(std::string_view firstLine, int value = 450,
                       std::string_view bounds = "209 229 103 119") {
    // The bounds 209 229 103 119 span 21 columns and 17 rows, matching the loops below, so a field
    // holds 357 values; other bounds make the grid wrong, as c_badgrid.txt shows.
    std::string text = "---BLIPMAP " + std::string(firstLine) +
                       " grid: NE Indexs= " + std::string(bounds) +
                       "\r\nThermal Updraft Velocity [fpm]\r\n"
                       "RUC 20km model grid, values are whole numbers\r\n";
    // Rows end in CRLF here and in LF in keyedField, so both line endings are exercised.
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 21; ++x) {
            text += std::to_string(value) + (x == 20 ? "\r\n" : " ");
        }
    }
    return text;
}

// The same field with the keys of the current layout.
std::string keyedField(int value) {
    // The keys give the parameter, the valid hour 1800Z, the date 2004-03-30 (a Tuesday), a
    // 12-hour forecast and the NE subgrid, so such a file needs no question.
    std::string text =
        "---\nParam= wfpm ValidZ= 1800 ValidLST= 1400 Day= 2004 3 30 Tue\n"
        "Fcst= 12 Subgrid= NE Indexs= 209 229 103 119 AnalZ= 0600\nThermal Updraft Velocity\n";
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 21; ++x) {
            text += std::to_string(value) + (x == 20 ? "\n" : " ");
        }
    }
    return text;
}

// The store that every NE field of Tuesday 2004-03-30 lands in, named with the grid's 21 columns
// and 17 rows.
constexpr const char* kTuesdayStore = "NE_040330_Tue_Mar_30_21C_17R.blp";

class TextImportFlowTest : public ::testing::Test {
  protected:
    // Runs with a zulu offset of -4, which the stored cells report back as zuluOffset; the texts
    // shown on the button are collected in order.
    ImportOutcome import(bool includeSubs = false) {
        ImportSetup setup;
        setup.programFolder = home.path();
        setup.folder = source.path();
        setup.includeSubs = includeSubs;
        setup.zuluOffset = -4;
        setup.showOnButton = [this](const std::string& text) { button.push_back(text); };
        return importTextFiles(setup, dialogs, clock);
    }

    // The stored day of a store file of the home folder.
    DayStoreContent stored(const std::string& name) {
        // On a failed read the failure is recorded and empty content is returned, so the lookups
        // that follow fail their expectations instead of dereferencing a failed Result.
        Result<DayStoreContent> content =
            readDayStoreFile(home.path() / std::string(kStoreFolder) / name);
        EXPECT_TRUE(content.ok()) << name;
        return content.ok() ? *content : DayStoreContent{};
    }

    // Only questions count here; messages are checked separately through dialogs.messages().
    std::vector<std::string> asked() const {
        std::vector<std::string> prompts;
        for (const ScriptedDialogs::Shown& shown : dialogs.shown()) {
            if (shown.kind == ScriptedDialogs::Kind::Ask) {
                prompts.push_back(shown.text);
            }
        }
        return prompts;
    }

    test::TempFolder home;
    test::TempFolder source;
    ScriptedDialogs dialogs;
    FixedClock clock{DateTime{2026, 4, 2, 9, 0, 0}};
    std::vector<std::string> button;
};

TEST_F(TextImportFlowTest, TheHourWordGivesTheDateAndOnlyTheYearIsAsked) {
    // The words "Tue 03/30" give month, day and weekday, so the year is the only question, and the
    // queued answer is taken by it.
    source.write("field.txt", olderField("wfpm Tue 03/30 1800Z(1400EDT) 12hr fcst", 450));
    dialogs.answer("2004");
    const ImportOutcome outcome = import();
    EXPECT_EQ(asked(), std::vector<std::string>{std::string(kImportYearPrompt)});
    EXPECT_EQ(dialogs.shown().front().defaultAnswer, "2002");
    EXPECT_EQ(outcome.received, 1);
    EXPECT_EQ(outcome.rejected, 0);
    ASSERT_EQ(outcome.stores.size(), 1U);
    EXPECT_EQ(outcome.stores[0].file, kTuesdayStore);
    EXPECT_EQ(outcome.stores[0].region, 8);
    const DayStoreContent day = stored(kTuesdayStore);
    // Status and grid are indexed by parameter and time slot: wfpm is parameter 1 and 1800Z is
    // slot 7; grid cells are 1-based, so (1,1) and (21,17) are opposite corners.
    EXPECT_TRUE(day.status.at(1, 7).held());
    EXPECT_EQ(day.status.at(1, 7).forecastPeriod(), 12);
    EXPECT_EQ(day.status.at(1, 7).zuluOffset(), -4);
    EXPECT_EQ(day.grid.at(1, 7, 1, 1), 450);
    EXPECT_EQ(day.grid.at(1, 7, 21, 17), 450);
    // The button first shows the run's summary and is set back to its caption last.
    EXPECT_EQ(button.front(), "Got 1 OK and got 0 wrong in 0 seconds.");
    EXPECT_EQ(button.back(), "Get These Files");
}

TEST_F(TextImportFlowTest, AHeaderWithoutTheHourWordTakesItsDateFromTheAnswers) {
    source.write("field.txt", olderField("hwcritft 1800Z 12hr fcst", 7000));
    // Seven answers for seven questions: 13 is refused and the month asked again, 0 is refused for
    // the day, Tuesday is taken for the weekday, and 1998 is refused before 2004 is taken.
    for (const char* answer : {"13", "3", "0", "30", "Tuesday", "1998", "2004"}) {
        dialogs.answer(answer);
    }
    const ImportOutcome outcome = import();
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_EQ(asked(), (std::vector<std::string>{
                           std::string(kImportMonthPrompt), std::string(kImportMonthPrompt),
                           std::string(kImportDayPrompt), std::string(kImportDayPrompt),
                           std::string(kImportWeekdayPrompt), std::string(kImportYearPrompt),
                           std::string(kImportYearPrompt)}));
    // The fifth question, the weekday, offers Sat as its default.
    EXPECT_EQ(dialogs.shown()[4].defaultAnswer, "Sat");
    ASSERT_EQ(outcome.stores.size(), 1U);
    EXPECT_EQ(outcome.stores[0].file, kTuesdayStore);
    // hwcritft is stored as parameter 3, in the same 1800Z slot.
    EXPECT_EQ(stored(kTuesdayStore).grid.at(3, 7, 5, 5), 7000);
}

// Cancelling a date question skips that file only: it is named with the reason, and the files
// after it are read and stored.
TEST_F(TextImportFlowTest, ACancelledQuestionSkipsItsFileOnly) {
    // The a_ and b_ prefixes put the undated file first, so its month question comes before the
    // keyed file is read.
    source.write("a_undated.txt", olderField("hwcritft 1800Z 12hr fcst"));
    // Trailing blanks after the last row are accepted, and they keep fields of short values above
    // the 1001-byte minimum under which a file is skipped.
    source.write("b_keyed.txt", keyedField(321) + std::string(200, ' '));
    // nullopt stands for a cancelled question.
    dialogs.answer(std::nullopt);
    const ImportOutcome outcome = import();
    // cancelled is set although the run went on; the reason reaches only skippedFiles, never a
    // message.
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(asked(), std::vector<std::string>{std::string(kImportMonthPrompt)});
    EXPECT_EQ(outcome.received, 1);
    EXPECT_EQ(outcome.rejected, 0);
    ASSERT_EQ(outcome.skippedFiles.size(), 1u);
    EXPECT_EQ(fs::path(outcome.skippedFiles[0].file).filename(), "a_undated.txt");
    EXPECT_EQ(outcome.skippedFiles[0].reason, "its date was not given: the question was cancelled");
    EXPECT_EQ(stored(kTuesdayStore).grid.at(1, 7, 2, 3), 321);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(TextImportFlowTest, ACurrentLayoutFileIsReadFromItsKeysWithoutQuestions) {
    source.write("keyed.txt", keyedField(321) + std::string(200, ' '));
    const ImportOutcome outcome = import();
    EXPECT_TRUE(asked().empty());
    EXPECT_EQ(outcome.received, 1);
    EXPECT_EQ(stored(kTuesdayStore).grid.at(1, 7, 2, 3), 321);
}

// The older layout's date words on the marker line do not make it an older file: its keys tell
// the parameter, hour and date, and nothing is asked.
TEST_F(TextImportFlowTest, OlderDateWordsBeforeTheKeysLeaveTheFileInTheCurrentLayout) {
    std::string text = keyedField(222);
    // The leading "---" becomes an older-style marker line with weekday, date, hour and grid
    // words; the keys that follow must still decide the field.
    text.replace(0, 3, "---BLIPMAP Sat 12/12 1800Z( grid: NE hft 6hr");
    source.write("keyed.txt", text + std::string(1000, ' '));
    const ImportOutcome outcome = import();
    EXPECT_TRUE(asked().empty());
    EXPECT_EQ(outcome.received, 1);
    EXPECT_EQ(stored(kTuesdayStore).grid.at(1, 7, 2, 3), 222);
}

TEST_F(TextImportFlowTest, EachRefusedFileIsNamedWithItsReason) {
    std::string unknown = keyedField(100);
    // An unknown parameter code makes the file refused and counted in rejected.
    unknown.replace(unknown.find("wfpm"), 4, "newparm");
    source.write("a_unknown.txt", unknown + std::string(1000, ' '));
    source.write("b_good.txt", keyedField(321) + std::string(1000, ' '));
    source.write("c_again.txt", keyedField(300) + std::string(1000, ' '));
    const ImportOutcome outcome = import();
    EXPECT_EQ(outcome.received, 1);
    EXPECT_EQ(outcome.rejected, 1);
    ASSERT_EQ(outcome.rejectedFiles.size(), 1u);
    EXPECT_EQ(fs::path(outcome.rejectedFiles[0].file).filename(), "a_unknown.txt");
    EXPECT_TRUE(
        outcome.rejectedFiles[0].reason.starts_with("Can't determine what Blipmap file this is"))
        << outcome.rejectedFiles[0].reason;
    // The same field again is not wrong: it is already held.
    ASSERT_EQ(outcome.alreadyHeld.size(), 1u);
    // c_again carries the same field as b_good; since b_good is taken first, c_again is reported
    // as already held, not rejected.
    EXPECT_EQ(fs::path(outcome.alreadyHeld[0]).filename(), "c_again.txt");
    const std::string log = home.read("Downloads.txt");
    EXPECT_NE(log.find("a_unknown.txt"), std::string::npos);
    EXPECT_NE(log.find("c_again.txt"), std::string::npos);
}

// Good data held is kept: a wrong field or a longer forecast for the same cell never replaces it,
// whether it comes in the same import or a later one; a shorter forecast does.
TEST_F(TextImportFlowTest, GoodDataHeldIsReplacedOnlyByAShorterForecast) {
    // Four files for one cell: 12 hours is taken, 15 hours is longer and already held, and both
    // 9-hour files are refused, one for a column bound of 400 that gives no 21 columns and one for
    // an unknown code, so neither can displace the held field.
    source.write("a_12hr.txt", olderField("wfpm Tue 03/30 1800Z(1400EDT) 12hr fcst", 450));
    source.write("b_15hr.txt", olderField("wfpm Tue 03/30 1800Z(1400EDT) 15hr fcst", 999));
    source.write("c_badgrid.txt",
                 olderField("wfpm Tue 03/30 1800Z(1400EDT) 9hr fcst", 888, "209 400 103 119"));
    source.write("d_noparameter.txt", olderField("wxyz Tue 03/30 1800Z(1400EDT) 9hr fcst", 777));
    // One year answer serves every older-layout file of the run.
    dialogs.answer("2004");
    ImportOutcome outcome = import();
    EXPECT_EQ(outcome.received, 1);
    EXPECT_EQ(outcome.rejected, 2);
    ASSERT_EQ(outcome.alreadyHeld.size(), 1u);  // the longer forecast
    EXPECT_EQ(fs::path(outcome.alreadyHeld[0]).filename(), "b_15hr.txt");
    DayStoreContent day = stored(kTuesdayStore);
    EXPECT_TRUE(day.status.at(1, 7).held());
    EXPECT_EQ(day.status.at(1, 7).forecastPeriod(), 12);
    EXPECT_EQ(day.grid.at(1, 7, 1, 1), 450);

    // A later run without the held file: the longer forecast still is not taken and the refused
    // files stay refused, so nothing new arrives and the message says so.
    fs::remove(source / "a_12hr.txt");
    dialogs.answer("2004");
    outcome = import();
    EXPECT_EQ(outcome.received, 0);
    EXPECT_EQ(outcome.rejected, 2);
    EXPECT_EQ(outcome.alreadyHeld.size(), 1u);
    EXPECT_TRUE(outcome.stores.empty());
    EXPECT_EQ(dialogs.messages().back(), "No new data received");
    day = stored(kTuesdayStore);
    EXPECT_EQ(day.status.at(1, 7).forecastPeriod(), 12);
    EXPECT_EQ(day.grid.at(1, 7, 1, 1), 450);

    // A 6-hour forecast is shorter than the 12 held, so it replaces both the period and the
    // values.
    source.write("e_6hr.txt", olderField("wfpm Tue 03/30 1800Z(1400EDT) 6hr fcst", 500));
    dialogs.answer("2004");
    outcome = import();
    EXPECT_EQ(outcome.received, 1);
    day = stored(kTuesdayStore);
    EXPECT_EQ(day.status.at(1, 7).forecastPeriod(), 6);
    EXPECT_EQ(day.grid.at(1, 7, 1, 1), 500);
}

TEST_F(TextImportFlowTest, FilesOneFolderBelowAreImportedAndTwoBelowAreNot) {
    // top.txt lies in the source, below.txt one level down and deeper.txt two down, carrying wfpm,
    // hft and dft, stored as parameters 1, 2 and 13.
    fs::create_directories(source / "one" / "two");
    source.write("top.txt", olderField("wfpm Tue 03/30 1800Z(1400EDT) 12hr fcst"));
    source.write("one/below.txt", olderField("hft Tue 03/30 1800Z(1400EDT) 12hr fcst"));
    source.write("one/two/deeper.txt", olderField("dft Tue 03/30 1800Z(1400EDT) 12hr fcst"));
    // Without subfolders only top.txt is read; with them below.txt is read too; deeper.txt never
    // is.
    const struct {
        bool includeSubs;
        int received;
        bool below;
    } rows[] = {{false, 1, false}, {true, 2, true}};
    for (const auto& row : rows) {
        // The store is removed each round so that the held flags show that round alone.
        fs::remove_all(home / std::string(kStoreFolder));
        dialogs.answer("2004");
        const ImportOutcome outcome = import(row.includeSubs);
        EXPECT_EQ(outcome.received, row.received) << row.includeSubs;
        const DayStoreContent day = stored(kTuesdayStore);
        EXPECT_TRUE(day.status.at(1, 7).held());
        EXPECT_EQ(day.status.at(2, 7).held(), row.below) << row.includeSubs;
        EXPECT_FALSE(day.status.at(13, 7).held());
    }
}

TEST_F(TextImportFlowTest, EachDateGoesToItsOwnStoreAndTheRunIsLogged) {
    // The older-layout fixtures come from a folder set by the build; with small.txt and
    // unmarked.txt added, texts holding no field are skipped rather than rejected.
    const fs::path fixtures = GLIDARA_OLDER_FIXTURES;
    for (const auto& entry : fs::directory_iterator(fixtures)) {
        fs::copy_file(entry.path(), source.path() / entry.path().filename());
    }
    source.write("small.txt", "---too small to be a field\n");
    source.write("unmarked.txt", std::string(2000, '7'));
    // ne_hft_0330_21z.txt, ne_nodate.txt (month, day, weekday), then the rest.
    for (const char* answer : {"2004", "3", "30", "Tue"}) {
        dialogs.answer(answer);
    }
    const ImportOutcome outcome = import();
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_EQ(outcome.received, 4);
    EXPECT_EQ(outcome.rejected, 0);
    std::vector<std::string> skipped;
    for (const RejectedFile& file : outcome.skippedFiles) {
        skipped.push_back(fs::path(file.file).filename().string() + ": " + file.reason);
    }
    EXPECT_EQ(skipped,
              (std::vector<std::string>{"README: too small for a field text (under 1001 bytes)",
                                        "small.txt: too small for a field text (under 1001 bytes)",
                                        "unmarked.txt: not a field text"}));
    std::vector<std::string> files;
    for (const ImportedStore& store : outcome.stores) {
        files.push_back(store.file);
    }
    // Fields are stored per date and region: the NE Tuesday fields and a SW fixture dated Thursday
    // 1 April each get a store of their own.
    EXPECT_EQ(files, (std::vector<std::string>{kTuesdayStore, "SW_040401_Thu_Apr_01_21C_17R.blp"}));
    const DayStoreContent ne = stored(kTuesdayStore);
    EXPECT_TRUE(ne.status.at(2, 10).held());  // hft at 21Z
    EXPECT_TRUE(ne.status.at(1, 7).held());   // wfpm at 18Z
    EXPECT_TRUE(ne.status.at(3, 7).held());   // hwcritft at 18Z, dated by the answers
    EXPECT_EQ(ne.grid.at(2, 10, 1, 1), 6500);

    // The log gains a header per region, a Got line indented six spaces for each file taken, the
    // totals and a finish line.
    const std::string log = readWholeFile(home / "Downloads.txt").value_or("");
    EXPECT_NE(log.find("DOWNLOADING FILES FOR NE"), std::string::npos);
    EXPECT_NE(log.find("      Got: " + (source / "ne_hft_0330_21z.txt").string()),
              std::string::npos);
    EXPECT_NE(log.find("GOT 4 FILES BUT ALSO GOT 0 FILES WITH ERRORS"), std::string::npos);
    EXPECT_NE(log.find("Finished at "), std::string::npos);
    EXPECT_TRUE(dialogs.messages().empty());
}

// Every entry of the chosen folders that is not taken is named with its reason, in the outcome
// and in the log, and nothing is asked for a text that holds no field; a file whose field the
// day already holds is neither taken nor wrong.
TEST_F(TextImportFlowTest, EveryEntryNotTakenIsNamedWithItsReason) {
    // One entry of each kind that must be passed over without being read to its end: a named pipe
    // (opening it with no writer would block), a link to /dev/zero (which never ends), a file over
    // the cap, a folder two levels down and a text with a dashed line but no field.
    fs::create_directories(source / "one" / "two");
    ASSERT_EQ(::mkfifo((source / "a_pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", source / "b_zero");
    // keyedField(1) is under 1000 bytes; the 1,160,000 spaces are what carry it over the
    // 1048576-byte cap.
    source.write("c_large.txt", keyedField(1) + std::string(1'160'000, ' '));
    // A text with a "---" line and no field: nothing may be asked about it.
    source.write("d_notes.txt", "--- notes of the day ---\nwind\nsun\n" + std::string(2000, 'x'));
    source.write("e_field.txt", keyedField(321) + std::string(200, ' '));
    source.write("one/f_again.txt", keyedField(321) + std::string(200, ' '));
    source.write("one/two/g_deeper.txt", keyedField(5) + std::string(200, ' '));

    // The notes text has a "---" line but no older header, so no year question is foreseen for it
    // either.
    EXPECT_FALSE(importNeeds(source.path(), true).year);
    const ImportOutcome outcome = import(true);
    EXPECT_TRUE(asked().empty());
    EXPECT_EQ(outcome.received, 1);
    EXPECT_EQ(outcome.rejected, 0);
    EXPECT_TRUE(outcome.rejectedFiles.empty());
    const auto relative = [&](const std::string& file) {
        return fs::path(file).lexically_relative(source.path()).generic_string();
    };
    std::vector<std::string> skipped;
    for (const RejectedFile& file : outcome.skippedFiles) {
        skipped.push_back(relative(file.file) + ": " + file.reason);
    }
    // The expected list puts d_notes.txt after the folder entry, so the test pins that order as
    // well.
    EXPECT_EQ(
        skipped,
        (std::vector<std::string>{
            "a_pipe: not a regular file", "b_zero: not a regular file",
            "c_large.txt: over the size cap of 1048576 bytes, far above any field file",
            "one/two: a folder two levels down: it is not read", "d_notes.txt: not a field text"}));
    // f_again one level down repeats e_field's field and is reported as already held.
    ASSERT_EQ(outcome.alreadyHeld.size(), 1u);
    EXPECT_EQ(relative(outcome.alreadyHeld[0]), "one/f_again.txt");
    EXPECT_EQ(stored(kTuesdayStore).grid.at(1, 7, 2, 3), 321);

    const std::string log = home.read("Downloads.txt");
    for (const RejectedFile& file : outcome.skippedFiles) {
        // Each skipped entry appears in the log as one NOT TAKEN line ending in CRLF, with the
        // same name and reason as in the outcome.
        EXPECT_NE(log.find("NOT TAKEN: " + file.file + ": " + file.reason + "\r\n"),
                  std::string::npos)
            << file.file;
    }

    // Without the folders below, the folder itself is named.
    const ImportOutcome top = import(false);
    // With subfolders off, the fourth skipped entry is the folder one itself.
    EXPECT_EQ(relative(top.skippedFiles[3].file) + ": " + top.skippedFiles[3].reason,
              "one: a folder: the folders below are read only when they are included");
}

// A file name with a line break, an escape sequence or bytes that are not UTF-8 is written
// escaped, the same in the outcome and the log: it cannot split a line of the log, and its
// exact bytes can be read back.
TEST_F(TextImportFlowTest, FileNamesAreEscapedInTheOutcomeAndTheLog) {
    // The name holds a line break, a terminal escape sequence and two bytes that are not UTF-8;
    // the text is no field, so it is skipped.
    const std::string name = "two\nlines \x1b[31m\xff\xfe.txt";
    source.write(name, std::string(2000, 'y'));
    source.write("field \x1b]0;.txt", keyedField(9) + std::string(200, ' '));
    const ImportOutcome outcome = import();
    ASSERT_EQ(outcome.skippedFiles.size(), 1u);
    EXPECT_EQ(fs::path(outcome.skippedFiles[0].file).filename(),
              "two\\nlines \\x1b[31m\\xff\\xfe.txt");
    EXPECT_EQ(outcome.received, 1);
    const std::string log = home.read("Downloads.txt");
    // Neither a raw escape byte nor 0xff reaches the log, only their backslash forms.
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    EXPECT_EQ(log.find("\xff"), std::string::npos);
    EXPECT_NE(log.find("two\\nlines \\x1b[31m\\xff\\xfe.txt: not a field text\r\n"),
              std::string::npos)
        << log;
    // The Got line of the file that was taken carries its escaped name too.
    EXPECT_NE(log.find("      Got: " + (source / "field \\x1b]0;.txt").string() + "\r\n"),
              std::string::npos)
        << log;
}

// A file cut short (a field still being written when it was copied) is refused with the count
// of its values, and the field the day holds stays, values and record.
TEST_F(TextImportFlowTest, AFieldCutShortIsRefusedAndTheFieldHeldStays) {
    source.write("a_whole.txt", keyedField(321) + std::string(200, ' '));
    ASSERT_EQ(import().received, 1);
    fs::remove(source / "a_whole.txt");
    std::string cut = keyedField(600);
    // "Fcst= 12" becomes "Fcst= 6 " of the same length, so this field is shorter and would
    // otherwise replace the 12-hour one held.
    cut.replace(cut.find("Fcst= 12"), 8, "Fcst= 6 ");
    // Each value 600 and its separator take 4 characters, so dropping 12 removes the last three
    // values: 357 - 3 = 354.
    cut.resize(cut.size() - 3 * 4);  // the last row ends three values early
    source.write("b_cut.txt", cut + std::string(1000, '\n'));
    const ImportOutcome outcome = import();
    EXPECT_EQ(outcome.received, 0);
    ASSERT_EQ(outcome.rejectedFiles.size(), 1u);
    EXPECT_EQ(outcome.rejectedFiles[0].reason, "Only 354 of 357 values");
    const DayStoreContent day = stored(kTuesdayStore);
    EXPECT_EQ(day.status.at(1, 7).forecastPeriod(), 12);
    EXPECT_EQ(day.grid.at(1, 7, 21, 17), 321);
}

// Every parameter of the catalogue, the first and the fifteenth (OD potential) included, is
// stored from a file of its own, in either header layout.
TEST_F(TextImportFlowTest, AFieldOfEveryParameterIsStored) {
    // kParameters is indexed from 1 to kParameterCount; each field holds 100 + p, so a field
    // stored under the wrong parameter shows in the values.
    for (int p = 1; p <= kParameterCount; ++p) {
        std::string keyed = keyedField(100 + p);
        keyed.replace(keyed.find("wfpm"), 4, std::string(kParameters[p].code));
        source.write("keyed_" + std::to_string(p) + ".txt", keyed + std::string(200, ' '));
    }
    const ImportOutcome outcome = import();
    EXPECT_EQ(outcome.received, kParameterCount);
    EXPECT_EQ(outcome.rejected, 0);
    const DayStoreContent day = stored(kTuesdayStore);
    for (int p = 1; p <= kParameterCount; ++p) {
        EXPECT_TRUE(day.status.at(p, 7).held()) << p;
        EXPECT_EQ(day.grid.at(p, 7, 21, 17), 100 + p) << p;
    }

    // The stores and the keyed files are cleared, so the older-layout file of the last parameter
    // is the only one read.
    fs::remove_all(home / std::string(kStoreFolder));
    for (int p = 1; p <= kParameterCount; ++p) {
        fs::remove(source / ("keyed_" + std::to_string(p) + ".txt"));
    }
    source.write("older_od.txt", olderField(std::string(kParameters[kParameterCount].code) +
                                                " Tue 03/30 1800Z(1400EDT) 12hr fcst",
                                            777));
    dialogs.answer("2004");
    EXPECT_EQ(import().received, 1);
    EXPECT_EQ(stored(kTuesdayStore).grid.at(kParameterCount, 7, 1, 1), 777);
}

TEST_F(TextImportFlowTest, WhatAFolderNeedsAskedIsKnownBeforehand) {
    // importNeeds looks at the folder without importing: an empty folder and a keyed file need
    // nothing; an older file with its date words needs only the year; an undated one needs the
    // date, but only once its subfolder is included.
    EXPECT_FALSE(importNeeds(source.path(), false).year);
    source.write("keyed.txt", keyedField(1) + std::string(200, ' '));
    EXPECT_FALSE(importNeeds(source.path(), false).year);
    source.write("dated.txt", olderField("wfpm Tue 03/30 1800Z(1400EDT) 12hr fcst"));
    EXPECT_TRUE(importNeeds(source.path(), false).year);
    EXPECT_FALSE(importNeeds(source.path(), false).date);
    fs::create_directories(source / "below");
    source.write("below/undated.txt", olderField("wfpm 1800Z 12hr fcst"));
    EXPECT_FALSE(importNeeds(source.path(), false).date);
    EXPECT_TRUE(importNeeds(source.path(), true).date);
}

}  // namespace
}  // namespace glidara
