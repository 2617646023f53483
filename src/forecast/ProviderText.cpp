/*
 * Parses one provider field text. splitHeader cuts off the first four lines, parameterOf matches
 * the "Param=" code against kParameters, readKeys reads the other keys through headerWord, and
 * deriveGridAndSlot computes and checks the grid size and time slot. Every step writes into the
 * same FieldHeader and records failures in header.error instead of stopping, so readFieldHeader
 * judges the whole parse by that one string. readFieldBody then fills one plane of a DataGrid, but
 * only once missingValues finds nx × ny words in the body.
 */
#include "forecast/ProviderText.h"

#include <cmath>

#include "common/Numbers.h"
#include "common/Text.h"
#include "forecast/CalendarNames.h"
#include "forecast/Catalogue.h"
#include "forecast/DataGrid.h"
#include "forecast/TextFields.h"

namespace glidara {

namespace {

// Hours above 24 are written as hour×100 + minutes.
double readHour(std::string_view word) {
    // Example: "1530" is above 24 and becomes 15.3, while "15" stays 15.
    const double value = readNumber(word);
    return value > 24 ? value / 100 : value;
}

// The values checked here become array bounds, so a fraction fails the check. A NaN fails every
// comparison and is refused as well.
bool isWholeIn(double value, int low, int high) {
    return value == std::floor(value) && value >= low && value <= high;
}

std::string formatNumber(double value) {
    // Whole values print without to_string's six decimals, so 12 prints as "12", not "12.000000".
    // The 1e15 bound keeps the cast within the range of long long.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    return std::to_string(value);
}

}  // namespace

std::string headerWord(FieldHeader& header, std::string_view key, int n) {
    // The first occurrence of the key anywhere in the header is used. The text after it is trimmed
    // once, and then n - 1 words are dropped, each ending at a single blank. Two blanks in a row
    // therefore count as an empty word.
    const std::size_t at = header.header.find(key);
    if (at == std::string::npos) {
        header.error = "No " + std::string(key) + " in header";
        return {};
    }
    std::string rest = trim(std::string_view(header.header).substr(at + key.size()));
    for (int i = 1; i < n; ++i) {
        const std::size_t blank = rest.find(' ');
        if (blank == std::string::npos) {
            header.error = "No word #" + std::to_string(n) + " after " + std::string(key);
            return {};
        }
        rest.erase(0, blank + 1);
    }
    std::string word = takeWord(rest);
    // What takeWord returns is cut at its first line feed, so a key at the end of a line does not
    // run on into the next line.
    const std::size_t lineFeed = word.find('\n');
    if (lineFeed != std::string::npos) {
        word.erase(lineFeed);
    }
    return word;
}

namespace {

// Takes the field text's first four lines as the header and the rest as the body. False, with
// the header emptied, when there are not four line feeds.
bool splitHeader(FieldHeader& header, std::string_view fieldText) {
    // Example: "a\nb\nc\nd\n1 2" gives the header "a\nb\nc\nd\n", with its last line feed kept,
    // and the body "1 2". Each search starts past the previous line feed, so four distinct line
    // feeds are needed.
    std::size_t end = 0;
    for (int found = 0; found < 4; ++found) {
        const std::size_t lineFeed = fieldText.find('\n', end);
        if (lineFeed == std::string_view::npos) {
            header.error = "Not 4 CRs in data";
            header.header.clear();
            return false;
        }
        end = lineFeed + 1;
    }
    header.header = std::string(fieldText.substr(0, end));
    header.body = std::string(fieldText.substr(end));
    return true;
}

// The index into kParameters of the header's "Param=" code.
std::optional<int> parameterOf(FieldHeader& header) {
    const std::string code = headerWord(header, "Param=", 1);
    // Only indices 1..kParameterCount are searched, and the first exact match wins.
    for (int index = 1; index <= kParameterCount; ++index) {
        if (kParameters[index].code == code) {
            return index;
        }
    }
    header.error = "Strange parameter found: " + code;
    return std::nullopt;
}

// The keys after "Param=", each read whether or not an earlier one was missing.
void readKeys(FieldHeader& header) {
    header.validZulu = readHour(headerWord(header, "ValidZ=", 1));
    header.validLocal = readHour(headerWord(header, "ValidLST=", 1));
    // The "Day=" key is read by position: word 1 is the year, 2 the month, 3 the day and 4 the
    // weekday name.
    header.weekday = weekdayNumber(headerWord(header, "Day=", 4));
    header.day = readNumber(headerWord(header, "Day=", 3));
    header.month = readNumber(headerWord(header, "Day=", 2));
    header.year = roundToInt16(readNumber(headerWord(header, "Day=", 1)));
    header.forecastPeriod = readNumber(headerWord(header, "Fcst=", 1));
    header.reserved = 0;
    header.region = regionIndexOf(headerWord(header, "Subgrid=", 1));
    std::array<double, 4> gridBounds{};
    for (int i = 0; i < 4; ++i) {
        gridBounds[i] = readNumber(headerWord(header, "Indexs=", i + 1));
    }
    // Only the last row is rounded here. The other three bounds keep any fraction, and
    // checkGridAndSlot refuses a fraction.
    gridBounds[3] = roundToInt32(gridBounds[3]);
    header.gridBounds = gridBounds;
    header.analysisZulu = readNumber(headerWord(header, "AnalZ=", 1));
}

// The grid size from "Indexs=" and the time slot of the valid hour.
void deriveSizeAndSlot(FieldHeader& header) {
    const std::array<double, 4>& gridBounds = *header.gridBounds;
    // Example: "Indexs=" values 100 192 50 126 give nx = 93 and ny = 77.
    header.nx = gridBounds[1] - gridBounds[0] + 1;
    header.ny = roundToInt32(gridBounds[3] - gridBounds[2] + 1);
    // Zulu 12..23 give slots 1..12, and Zulu 0..3 give -11..-8, which plus 24 are 13..16, as in
    // slotOfZuluHour. Hours 4..11 give slots 17..24, which checkGridAndSlot refuses.
    int slot = roundToInt32(*header.validZulu - 11);
    if (slot < 1) {
        slot += 24;
    }
    header.slot = slot;
}

// The grid size and slot decide what is allocated and where values go, so a header that names
// a grid outside the model grid or an hour without a slot is refused here.
void checkGridAndSlot(FieldHeader& header) {
    const std::array<double, 4>& gridBounds = *header.gridBounds;
    if (!isWholeIn(gridBounds[0], 1, kModelColumns) ||
        !isWholeIn(gridBounds[1], 1, kModelColumns) || !isWholeIn(gridBounds[2], 1, kModelRows) ||
        !isWholeIn(gridBounds[3], 1, kModelRows) || gridBounds[0] > gridBounds[1] ||
        gridBounds[2] > gridBounds[3]) {
        header.error = "Indexs= outside the model grid: " + formatNumber(gridBounds[0]) + " " +
                       formatNumber(gridBounds[1]) + " " + formatNumber(gridBounds[2]) + " " +
                       formatNumber(gridBounds[3]);
    } else if (*header.slot < 1 || *header.slot > kTimeSlots) {
        header.error = "ValidZ= has no forecast time slot: " + formatNumber(*header.validZulu);
    }
}

}  // namespace

void deriveGridAndSlot(FieldHeader& header) {
    // deriveSizeAndSlot dereferences gridBounds and validZulu, so both must be set. The check is
    // skipped when an error is already recorded, so that earlier error is kept.
    deriveSizeAndSlot(header);
    if (header.error.empty()) {
        checkGridAndSlot(header);
    }
}

Status readFieldHeader(FieldHeader& header, std::string_view fieldText) {
    // The same FieldHeader is reused across parses, so the error of the previous one is cleared
    // first.
    header.error.clear();
    if (!splitHeader(header, fieldText)) {
        return Status::corrupt(header.error);
    }
    const std::optional<int> parameter = parameterOf(header);
    if (!parameter) {
        const Status unknown = Status::refused(
            "Can't determine what Blipmap file this is: (Dr Tarvel has likely changed the name of "
            "this parameter in the data files, a program update must be done) " +
            header.header);
        // Emptying the header text makes parsed() false, so missingValues and readFieldBody reject
        // this field.
        header.header.clear();
        return unknown;
    }
    header.parameter = parameter;
    readKeys(header);
    deriveGridAndSlot(header);
    return header.error.empty() ? Status::success() : Status::corrupt(header.error);
}

std::optional<std::string> missingValues(const FieldHeader& header) {
    // Only a grid the parse accepted sizes the count.
    if (!header.parsed() || !header.nx || !header.ny || !(*header.nx >= 1) ||
        !(*header.nx <= kModelColumns) || *header.ny < 1 || *header.ny > kModelRows) {
        return std::nullopt;
    }
    const auto wanted = static_cast<std::size_t>(*header.nx) * static_cast<std::size_t>(*header.ny);
    // Words as the body reader takes them: anything between blanks and line ends.
    std::size_t found = 0;
    bool inWord = false;
    // A word is counted at each non-separator that follows a separator or the start of the body.
    // The loop returns as soon as the count reaches wanted, so values beyond it are neither
    // counted nor looked at. Example: with nx 2 and ny 2, the body "1 2\n3" gives "Only 3 of 4
    // values".
    for (const char c : header.body) {
        const bool separates = c == ' ' || c == '\n' || c == '\r';
        if (!separates && !inWord) {
            if (++found == wanted) {
                return std::nullopt;
            }
        }
        inWord = !separates;
    }
    return "Only " + std::to_string(found) + " of " + std::to_string(wanted) + " values";
}

bool readFieldBody(const FieldHeader& header, DataGrid& grid) {
    if (!header.parsed() || !header.parameter || !header.slot || !header.nx || !header.ny ||
        *header.nx != grid.nx() || *header.ny != grid.ny() || *header.slot < 1 ||
        *header.slot > kTimeSlots || missingValues(header)) {
        return false;
    }
    const int nx = grid.nx();
    const int ny = grid.ny();
    std::span<std::int16_t> plane = grid.plane(*header.parameter, *header.slot);
    const char* at = header.body.data();
    const char* const end = at + header.body.size();
    for (int y = 1; y <= ny; ++y) {
        for (int x = 1; x <= nx; ++x) {
            // The plane is column-major with a stride of ny + 1, and x and y both start at 1, so
            // index 0 of each dimension is left untouched. The body lists rows in turn, which is
            // why the y loop is outer. Example: with ny 77, the point x 2, y 1 lands at 2 × 78 + 1
            // = 157.
            plane[static_cast<std::size_t>(x) * (ny + 1) + y] = nextFieldValue(at, end);
        }
    }
    return true;
}

}  // namespace glidara
