/*
 * Exercises the per-day store: file names carrying region, date and grid size, the compressed file
 * holding a day's download records and data grid, and the rules for when a save or read goes
 * ahead. fullDay fills every stored record word and grid value from a fixed pseudo-random
 * sequence, so a round trip compares every bit. saveDayStore writes only a changed day that has a
 * grid, clears dataChanged and dayNotStored once written, and leaves dataChanged set when writing
 * fails. readDayStore and readDayStoreFile decode one file, while readStoredDay also finds the
 * date's file and calls the DayLoadSteps hooks in order.
 */
#include "forecast/DayStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileSizeLimit.h"
#include "TempFolder.h"
#include "common/Zlib.h"

namespace glidara {
namespace {

// What saveDayStore's value says.
constexpr bool kWritten = true;
constexpr bool kNothingToSave = false;

// A day of NE, Tuesday 30 March 2004, with every record and value filled.
ForecastDay fullDay(int nx, int ny) {
    ForecastDay day;
    day.nx = nx;
    day.ny = ny;
    day.year = 2004;
    day.month = 3;
    day.day = 30;
    day.weekday = 3;
    day.dataChanged = true;
    day.grid.resize(nx, ny);
    // The fixed seed gives the same values on every run; each value is the upper 16 bits of the
    // state, so negative values occur too.
    std::uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::int16_t>(seed >> 16);
    };
    // Fills 15 parameters by 16 slots, the counts a store header carries, and record words 0 to
    // 21, the ones a store writes.
    for (int p = 1; p <= 15; ++p) {
        for (int t = 1; t <= 16; ++t) {
            for (int f = 0; f < 22; ++f) {
                day.status.at(p, t).words()[f] = next();
            }
            // Grid coordinates are 1-based: x runs over nx columns and y over ny rows.
            for (int x = 1; x <= nx; ++x) {
                for (int y = 1; y <= ny; ++y) {
                    day.grid.at(p, t, x, y) = next();
                }
            }
        }
    }
    return day;
}

TEST(DayStore, FileNames) {
    // A name is region, two-digit year, month and day, then weekday and month abbreviations, then
    // nx with C and ny with R; year 4 and year 2004 both give 04, and weekday 3 is Tue.
    EXPECT_EQ(storeFileName("NE", 2004, 3, 30, 3, 93, 77), "NE_040330_Tue_Mar_30_93C_77R.blp");
    EXPECT_EQ(storeFileName("SW", 4, 11, 5, 1, 0, 0), "SW_041105_Sun_Nov_05_0C_0R.blp");
    // The prefix stops before the grid size, so it is the part every grid size of the same date
    // shares.
    EXPECT_EQ(storeFilePrefix("NE", 2010, 1, 2, 7), "NE_100102_Sat_Jan_02");
    EXPECT_EQ(gridSizeFromStoreName("NE_040330_Tue_Mar_30_93C_77R.blp"), std::pair(93, 77));
    EXPECT_EQ(gridSizeFromStoreName("NE_040330.blp"), std::nullopt);
    // The model grid itself is the largest store: read; a column more is refused.
    EXPECT_EQ(gridSizeFromStoreName("a_301C_225R.blp"), std::pair(301, 225));
    // The limits are 301 columns and 225 rows; sizes that are not plain integers give nullopt too.
    EXPECT_EQ(gridSizeFromStoreName("a_302C_77R.blp"), std::nullopt);
    EXPECT_EQ(gridSizeFromStoreName("a_3C_226R.blp"), std::nullopt);
    EXPECT_EQ(gridSizeFromStoreName("a_1e30C_2.5R.blp"), std::nullopt);
}

TEST(DayStore, AStoreAsLargeAsTheModelGridIsRead) {
    test::TempFolder dir;
    DataGrid grid;
    ASSERT_TRUE(grid.resize(301, 225));
    DownloadStatus status;
    // One held record gives the read-back something to check beyond the size.
    status.at(1, 7).setResult(FetchResult::Held);
    const Result<std::string> bytes = encodeDayStore(grid, status, 301, 225);
    ASSERT_TRUE(bytes.ok());
    dir.write("NE_260704_Sat_Jul_04_301C_225R.blp", *bytes);
    const Result<DayStoreContent> read =
        readDayStoreFile(dir / "NE_260704_Sat_Jul_04_301C_225R.blp");
    ASSERT_TRUE(read.ok()) << read.status().message();
    EXPECT_EQ(read->nx, 301);
    EXPECT_EQ(read->ny, 225);
    EXPECT_TRUE(read->status.at(1, 7).held());
}

TEST(DayStore, BufferCompression) {
    const std::string original(10000, 'z');
    std::string buffer = original;
    // The second argument bounds the compressed size; 10000 repeated bytes shrink well within it.
    ASSERT_TRUE(compressBuffer(buffer, original.size()).ok());
    EXPECT_LT(buffer.size(), original.size());
    const std::string packed = buffer;
    EXPECT_FALSE(uncompressBuffer(buffer, original.size() - 1).ok());  // longer than promised
    EXPECT_FALSE(uncompressBuffer(buffer, original.size() + 1).ok());  // shorter than promised
    EXPECT_EQ(buffer, packed);
    // Uncompressing needs the exact original size, which the store keeps as the length in its
    // header.
    ASSERT_TRUE(uncompressBuffer(buffer, original.size()).ok());
    EXPECT_EQ(buffer, original);

    // A stream that would not fit its bound is a failure, and the buffer stays as it was.
    const Status tooLong = compressBuffer(buffer, 10);
    // Running out of room is reported as an I/O error.
    EXPECT_EQ(tooLong.kind(), StatusKind::IoError);
    EXPECT_EQ(buffer, original);
}

TEST(DayStore, RoundTripsBitForBit) {
    test::TempFolder folder;
    ForecastDay day = fullDay(7, 5);
    // Set so the test can see a successful save clear it along with dataChanged.
    day.dayNotStored = true;
    ASSERT_EQ(saveDayStore(day, folder.path(), "NE", false).value(), kWritten);
    EXPECT_FALSE(day.dataChanged);
    EXPECT_FALSE(day.dayNotStored);
    const std::string name = "NE_040330_Tue_Mar_30_7C_5R.blp";
    const std::string bytes = folder.read(name);
    // Two bytes per word: 15 x 16 records of 22 words and 15 x 16 planes of 7 x 5 values, 2 x
    // (5280 + 8400) = 27360 bytes before compression.
    const std::size_t length = 2 * (15 * 16 * 22 + 15 * 16 * 7 * 5);
    // The 16-byte header is that length padded with blanks to 10 characters, followed by the
    // parameter, slot and record-word counts 15, 16 and 22.
    EXPECT_EQ(bytes.substr(0, 16), std::to_string(length) + "     151622");

    ForecastDay loaded;
    ASSERT_TRUE(readDayStore(loaded, folder.path(), name).ok());
    EXPECT_EQ(loaded.grid, day.grid);
    EXPECT_EQ(loaded.status, day.status);  // word 22 was never set, so it reads back as 0
    EXPECT_EQ(loaded.nx, 7);
    // Reading sets nx and previousNy from the 7 by 5 the file holds.
    EXPECT_EQ(loaded.previousNy, 5);
    // Encoding the loaded content again gives the file byte for byte, so nothing is lost or
    // reordered on the way.
    EXPECT_EQ(encodeDayStore(loaded.grid, loaded.status, 7, 5).value(), bytes);

    // Nothing changed: nothing is written.
    folder.write(name, "old");
    EXPECT_EQ(saveDayStore(day, folder.path(), "NE", false).value(), kNothingToSave);
    day.dataChanged = true;
    // A header probe holds the save back even with dataChanged set.
    day.headerProbe = true;
    EXPECT_EQ(saveDayStore(day, folder.path(), "NE", false).value(), kNothingToSave);
    EXPECT_EQ(folder.read(name), "old");
    day.dataChanged = true;
    // With the last argument true the save goes ahead despite the probe, replacing the dummy text
    // with the same bytes as before.
    EXPECT_EQ(saveDayStore(day, folder.path(), "NE", true).value(), kWritten);
    EXPECT_EQ(folder.read(name), bytes);
}

TEST(DayStore, ADayWithoutAGridIsNeverStored) {
    test::TempFolder folder;
    // Failure records of replies without a usable header, and no field that sized the grid.
    for (const auto& [nx, ny] : {std::pair{0, 0}, std::pair{0, 67}, std::pair{81, 0}}) {
        ForecastDay day = fullDay(1, 1);
        day.nx = nx;
        day.ny = ny;
        day.grid.resize(nx, ny);
        day.status.clear();
        day.status.at(1, 7).setResult(FetchResult::HeaderOrPage);
        day.dataChanged = true;
        day.dayNotStored = true;
        EXPECT_EQ(saveDayStore(day, folder.path(), "NE", false).value(), kNothingToSave) << nx;
        // Nothing was written, so the day stays marked as not stored and the folder stays empty.
        EXPECT_TRUE(day.dayNotStored) << nx;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(DayStore, OneFieldAndYearOverride) {
    test::TempFolder folder;
    ForecastDay day;
    day.nx = 3;
    day.ny = 2;
    day.grid.resize(3, 2);
    day.status.at(1, 7).setResult(FetchResult::Held);
    day.status.at(1, 7).words()[22] = 99;  // never stored
    day.grid.at(1, 7, 3, 2) = -5;
    day.month = 6;
    day.day = 1;
    day.weekday = 3;
    day.yearOverride = 2005;
    day.dataChanged = true;
    ASSERT_EQ(saveDayStore(day, folder.path(), "GP", false).value(), kWritten);
    // The override replaces the day's own unset year, and the name takes 05 from it.
    EXPECT_EQ(day.year, 2005);
    ForecastDay loaded;
    ASSERT_TRUE(readDayStore(loaded, folder.path(), "GP_050601_Tue_Jun_01_3C_2R.blp").ok());
    EXPECT_TRUE(loaded.status.at(1, 7).held());
    EXPECT_EQ(loaded.status.at(1, 7).word(22), 0);
    EXPECT_EQ(loaded.grid.at(1, 7, 3, 2), -5);
    // A grid value never set reads back as 0.
    EXPECT_EQ(loaded.grid.at(1, 7, 2, 2), 0);
}

TEST(DayStore, ReadsTheEarliestLayout) {
    const int nx = 2, ny = 3;
    std::string content;
    const auto put = [&](int value) {
        // Each value goes in as two bytes, low byte first.
        content += static_cast<char>(value & 0xFF);
        content += static_cast<char>((value >> 8) & 0xFF);
    };
    // This layout kept 14 parameters and 16 words per record.
    for (int p = 1; p <= 14; ++p) {
        for (int t = 1; t <= 16; ++t) {
            for (int f = 0; f < 16; ++f) {
                put(p * 100 + t + f);
            }
        }
    }
    for (int p = 1; p <= 14; ++p) {
        for (int t = 1; t <= 16; ++t) {
            for (int x = 1; x <= nx; ++x) {
                for (int y = 1; y <= ny; ++y) {
                    put(-(p * 1000 + t * 10 + x + y));
                }
            }
        }
    }
    // Its header is only the uncompressed length padded to 10 characters, with no counts after it,
    // followed by the compressed stream.
    std::string file = std::to_string(content.size());
    file.resize(10, ' ');
    file += Zlib::compress(content).value();

    test::TempFolder folder;
    folder.write("NE_040330_Tue_Mar_30_2C_3R.blp", file);
    const Result<DayStoreContent> decoded =
        readDayStoreFile(folder / "NE_040330_Tue_Mar_30_2C_3R.blp");
    ASSERT_TRUE(decoded.ok()) << decoded.status().message();
    const DayStoreContent& c = *decoded;
    EXPECT_EQ(c.layout, StoreLayout::Earliest);
    EXPECT_EQ(std::tie(c.parameters, c.slots, c.recordWords), std::tuple(14, 16, 16));
    // p = 14, t = 16, f = 15 was written as 1400 + 16 + 15; the words and the parameter the layout
    // lacked read as 0.
    EXPECT_EQ(c.status.at(14, 16).word(15), 1400 + 16 + 15);
    EXPECT_EQ(c.status.at(14, 16).word(16), 0);
    EXPECT_EQ(c.status.at(15, 1).word(0), 0);
    // The last value written, p = 14, t = 16, x = 2, y = 3, is -(14000 + 160 + 2 + 3).
    EXPECT_EQ(c.grid.at(14, 16, 2, 3), -(14000 + 160 + 5));
    EXPECT_EQ(c.grid.at(15, 1, 1, 1), 0);
}

TEST(DayStore, RefusesStoresTheArraysCannotHold) {
    const std::string name = "NE_040330_Tue_Mar_30_2C_3R.blp";
    // The length of a whole 2 by 3 store; each case below spoils one part of the file or of its
    // name.
    const std::size_t length = 2 * (15 * 16 * 22 + 15 * 16 * 2 * 3);
    const std::string stream = Zlib::compress(std::string(length, '\1')).value();
    std::string lengthField = std::to_string(length);
    lengthField.resize(10, ' ');
    std::string damaged = lengthField + "151622" + stream;
    // Flips one bit inside the compressed stream.
    damaged[damaged.size() / 2] ^= 0x40;
    struct Case {
        std::string name;
        std::string bytes;
        std::string reason;
    };
    // Counts above 15 or 22, a length field that disagrees, a stream cut short, flipped or
    // unpacking to 2 bytes more or fewer, trailing bytes, and a name with no usable grid size are
    // each refused with their own reason.
    const std::vector<Case> cases = {
        {name, "12", "too short"},
        {name, lengthField + "161622" + stream, "more parameters"},
        {name, lengthField + "151623" + stream, "more parameters"},
        {name, "99        151622" + stream, "length does not match"},
        {name, "4000000000151622" + stream, "length does not match"},
        {name, lengthField + "151622" + stream.substr(0, stream.size() / 2), "damaged"},
        {name, damaged, "damaged"},
        {name, lengthField + "151622" + Zlib::compress(std::string(length - 2, '\1')).value(),
         "damaged"},
        {name, lengthField + "151622" + Zlib::compress(std::string(length + 2, '\1')).value(),
         "damaged"},
        {name, lengthField + "151622" + stream + std::string(length * 2, 'x'), "larger"},
        {"NE_040330.blp", lengthField + "151622" + stream, "no grid size"},
        {"NE_040330_Tue_Mar_30_2C_300R.blp", lengthField + "151622" + stream, "no grid size"},
    };
    for (const Case& c : cases) {
        test::TempFolder folder;
        folder.write(c.name, c.bytes);
        // The day holds a 2 by 2 grid unlike the 2 by 3 file, so any partial read would show in
        // the checks below.
        ForecastDay day = fullDay(2, 2);
        const ForecastDay before = day;
        const Status status = readDayStore(day, folder.path(), c.name);
        ASSERT_FALSE(status.ok()) << c.reason;
        EXPECT_NE(status.message().find(c.reason), std::string::npos) << status.message();
        // Every message also names the file's full path.
        EXPECT_NE(status.message().find((folder / c.name).string()), std::string::npos);
        EXPECT_EQ(day.grid, before.grid);
        EXPECT_EQ(day.nx, 2);
    }
}

TEST(DayStore, FailedSaveIsReportedAndRetried) {
    test::TempFolder folder;
    ForecastDay day = fullDay(2, 2);
    // A folder that does not exist makes the write fail.
    const Result<bool> unwritable = saveDayStore(day, folder / "missing", "NE", false);
    ASSERT_FALSE(unwritable.ok());
    EXPECT_EQ(unwritable.status().kind(), StatusKind::IoError);
    // The day stays marked changed, so a later save writes it again.
    EXPECT_TRUE(day.dataChanged);
    EXPECT_NE(unwritable.status().message().find("NE_040330_Tue_Mar_30_2C_2R.blp"),
              std::string::npos);

    // 302 columns is one beyond the model grid; the save is refused before any file is made.
    day.nx = 302;
    const Result<bool> beyond = saveDayStore(day, folder.path(), "NE", false);
    ASSERT_FALSE(beyond.ok());
    EXPECT_TRUE(day.dataChanged);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_NE(beyond.status().message().find("beyond the model grid"), std::string::npos);
}

TEST(DayStore, FailuresSayWhatKindTheyAre) {
    test::TempFolder folder;
    ForecastDay day = fullDay(2, 3);
    const std::string name = "NE_040330_Tue_Mar_30_2C_3R.blp";
    // A missing file is NotFound, while one that is too short or damaged is Corrupt.
    EXPECT_EQ(readDayStore(day, folder.path(), name).kind(), StatusKind::NotFound);

    folder.write(name, "12");
    EXPECT_EQ(readDayStore(day, folder.path(), name).kind(), StatusKind::Corrupt);

    ASSERT_EQ(saveDayStore(day, folder.path(), "NE", false).value(), kWritten);
    std::string stored = folder.read(name);
    stored[stored.size() / 2] ^= 0x40;
    folder.write(name, stored);
    EXPECT_EQ(readDayStore(day, folder.path(), name).kind(), StatusKind::Corrupt);

    // Counts beyond what the program keeps may be a later layout: refused, not damaged.
    folder.write(name, "1234      161622");
    EXPECT_EQ(readDayStore(day, folder.path(), name).kind(), StatusKind::Refused);
}

class RecordingSteps : public DayLoadSteps {
  public:
    // Each hook only appends a line to log, so a test can check which hooks ran and in what order.
    void showLastDownload(const std::string& name) override { log.push_back("last " + name); }
    void refreshStatusGrid() override { log.push_back("grid"); }
    void showDayLists(const std::string& name, const std::string& time) override {
        log.push_back("lists " + name + "|" + time);
    }
    void learnZuluOffset(int hours) override { log.push_back("offset " + std::to_string(hours)); }
    void replot() override { log.push_back("plot"); }
    std::vector<std::string> log;
};

TEST(DayStore, ReadBinDataFindsTheDate) {
    test::TempFolder program;
    ForecastDay day;
    day.year = 2004;
    day.month = 3;
    day.day = 30;
    day.weekday = 3;
    day.nx = 4;
    day.ny = 4;
    RecordingSteps steps;
    // 8 is NE's region index; with no store of that date the data folder is created and NotFound
    // returned.
    EXPECT_EQ(readStoredDay(day, program.path(), 8, steps).kind(), StatusKind::NotFound);
    EXPECT_TRUE(std::filesystem::is_directory(program / "Blipmap Data"));
    // The missing store clears the day's size, previousNx and previousNy keep the 4 by 4 it had,
    // and no hook runs.
    EXPECT_EQ(std::tie(day.nx, day.ny, day.previousNx, day.previousNy), std::tuple(0, 0, 4, 4));
    EXPECT_TRUE(steps.log.empty());

    ForecastDay stored = fullDay(3, 2);
    stored.status.at(1, 7) = {};
    stored.status.at(1, 7).setResult(FetchResult::Held);
    stored.status.at(1, 7).setValidZulu(18);
    stored.status.at(1, 7).setValidLocal(14);
    // Saved with a 3 by 2 grid while the day was 4 by 4, and the date's store is still found.
    ASSERT_EQ(saveDayStore(stored, program / "Blipmap Data", "NE", false).value(), kWritten);
    EXPECT_TRUE(readStoredDay(day, program.path(), 8, steps).ok());
    EXPECT_EQ(day.grid, stored.grid);
    EXPECT_EQ(std::tie(day.nx, day.ny), std::tuple(3, 2));
    // Hooks run in this order: show the file, refresh the status grid, show the lists with
    // parameter 1 and 18z from record (1, 7), learn the offset 14 - 18 = -4, replot.
    const std::vector<std::string> expected = {"last NE_040330_Tue_Mar_30_3C_2R.blp", "grid",
                                               "lists Thermal Strength|18z", "offset -4", "plot"};
    EXPECT_EQ(steps.log, expected);

    stored.status.at(1, 7).setValidLocal(23);  // 23 - 2 = 21; above 12 it wraps
    stored.status.at(1, 7).setValidZulu(2);
    stored.dataChanged = true;
    ASSERT_EQ(saveDayStore(stored, program / "Blipmap Data", "NE", false).value(), kWritten);
    steps.log.clear();
    EXPECT_TRUE(readStoredDay(day, program.path(), 8, steps).ok());
    EXPECT_EQ(steps.log[3], "offset -3");

    // A store of the date that cannot be read is reported, and the day is left without a grid.
    const std::string name = "NE_040330_Tue_Mar_30_3C_2R.blp";
    // Cutting the file to 20 bytes keeps a header but breaks the stream.
    std::filesystem::resize_file(program / "Blipmap Data" / name, 20);
    steps.log.clear();
    const Status refused = readStoredDay(day, program.path(), 8, steps);
    EXPECT_EQ(refused.kind(), StatusKind::Corrupt);
    EXPECT_NE(refused.message().find(name), std::string::npos);
    EXPECT_EQ(std::tie(day.nx, day.ny), std::tuple(0, 0));
    // Only the first hook runs before the read fails, and the day is left with no grid size.
    EXPECT_EQ(steps.log, std::vector<std::string>{"last " + name});
}

TEST(DayStore, ASaveThatFailsHalfwayLeavesTheStoreBefore) {
    test::TempFolder folder;
    ForecastDay day = fullDay(4, 3);
    ASSERT_EQ(saveDayStore(day, folder.path(), "NE", false).value(), kWritten);
    const std::string name = "NE_040330_Tue_Mar_30_4C_3R.blp";
    const std::string before = folder.read(name);
    day.grid.at(1, 1, 1, 1) = 999;
    day.dataChanged = true;
    {
        // With the file size limited to 16 bytes, the new store cannot be written in full.
        test::FileSizeLimit full(16);
        EXPECT_FALSE(saveDayStore(day, folder.path(), "NE", false).ok());
    }
    // The store on disk still holds the earlier save's bytes.
    EXPECT_EQ(folder.read(name), before);
    EXPECT_TRUE(day.dataChanged);  // still to be saved
}

TEST(DayStore, ASaveRemovesTheTemporariesOfKilledSaves) {
    test::TempFolder folder;
    // A process that has ended: its id names no running process any more.
    const pid_t dead = ::fork();
    if (dead == 0) {
        ::_exit(0);
    }
    // Waiting for the child makes sure it has ended and been reaped before its id is used in a
    // name.
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    const std::string name = "NE_040330_Tue_Mar_30_4C_3R.blp";
    // Temporaries are named after their store, then .tmp-, a process id and a number; this one
    // carries the test's own id.
    const std::string own = name + ".tmp-" + std::to_string(::getpid()) + "-99";
    const std::string left = name + ".tmp-" + std::to_string(dead) + "-0";
    const std::string otherStore =
        "NE_040331_Wed_Mar_31_4C_3R.blp.tmp-" + std::to_string(dead) + "-0";
    for (const std::string& file : {own, left, otherStore, name + ".tmp-x-1"}) {
        folder.write(file, "partial");
    }
    ForecastDay day = fullDay(4, 3);
    // The save removes its own store's temporaries whose process has ended.
    ASSERT_EQ(saveDayStore(day, folder.path(), "NE", false).value(), kWritten);
    EXPECT_TRUE(std::filesystem::exists(folder / name));
    EXPECT_FALSE(std::filesystem::exists(folder / left));
    // A save in progress, another store's and what is no temporary are left alone.
    EXPECT_TRUE(std::filesystem::exists(folder / own));
    EXPECT_TRUE(std::filesystem::exists(folder / otherStore));
    EXPECT_TRUE(std::filesystem::exists(folder / (name + ".tmp-x-1")));
}

}  // namespace
}  // namespace glidara
