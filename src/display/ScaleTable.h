#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/Status.h"
#include "forecast/Catalogue.h"

namespace glidara {

// The colour scales of one map: row p (1..15) belongs to parameter p; row 0 is unused.
// A map's ".sca" file holds the 15 rows as CRLF lines of 18 TAB-separated fields:
//   0 label | 1-3 default descriptions | 4 scheme last saved for use | 5-9 default pointer 1,
//   gradient 1-2, pointer 2, gradient 2-3, pointer 3 | 10-14 the same for the user's scheme
//   (10 empty: none saved) | 15-17 user descriptions.
struct ScaleTable {
    static constexpr int kFields = 18;
    using Row = std::array<std::string, kFields>;

    std::array<Row, kParameterCount + 1> rows{};

    // The columns of a row, in the order of the file.
    enum Field : std::size_t {
        Label = 0,  // carried unchanged, never interpreted
        DefaultDescription1 = 1,
        DefaultDescription2 = 2,
        DefaultDescription3 = 3,
        SavedScheme = 4,  // the scheme last saved as the one to use; may be empty
        DefaultPointer1 = 5,
        DefaultGradient12 = 6,
        DefaultPointer2 = 7,
        DefaultGradient23 = 8,
        DefaultPointer3 = 9,
        UserPointer1 = 10,  // empty: no user scheme saved
        UserGradient12 = 11,
        UserPointer2 = 12,
        UserGradient23 = 13,
        UserPointer3 = 14,
        UserDescription1 = 15,
        UserDescription2 = 16,
        UserDescription3 = 17,
    };
    static_assert(UserDescription3 + 1 == kFields);
};

// Splits a line into its 18 fields: each field is the text before the next TAB; the last is
// the rest of the line with blanks trimmed; missing fields are empty.
ScaleTable::Row splitScaleLine(std::string_view line);
std::string joinScaleLine(const ScaleTable::Row& row);

// Reads rows 1..15 from a scale file, stopping at its end: rows it does not reach keep what
// they held. Reading never writes: a missing file stays missing (NotFound). A line that is no
// scale row (fewer than the 10 fields up to the default scheme's third pointer, or holding
// control characters other than TAB, as a binary file does) leaves its row blank, so that the
// delivered defaults are used in memory, and the file is reported as Corrupt naming the file and
// its first bad line. An empty file is Corrupt too.
Status readScaleFile(const std::filesystem::path& file, ScaleTable& table);
// What readScaleFile does once the file's lines are read; `fileName` is named in the message.
Status readScaleLines(const std::vector<std::string>& lines, const std::string& fileName,
                      ScaleTable& table);

// Writes all 15 rows, replacing the file.
Status writeScaleFile(const std::filesystem::path& file, const ScaleTable& table);
// The bytes writeScaleFile writes.
std::string scaleFileBytes(const ScaleTable& table);

}  // namespace glidara
