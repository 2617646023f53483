/*
 * Converts between the ".sca" text format and ScaleTable: one line per parameter, fields separated
 * by tabs, lines ending in CRLF. Reading checks each line for control characters and a minimum
 * field count, empties the rows that fail and reports the first bad line and how many others
 * failed. Writing joins rows 1 to kParameterCount back into lines, and writeScaleFile replaces the
 * file as a whole.
 */
#include "display/ScaleTable.h"

#include <vector>

#include "common/Text.h"
#include "common/TextFile.h"

namespace glidara {

// Only the last field read is trimmed: "a\tb \t c" gives "a", "b " and "c". Fields missing from a
// short line stay empty, and text after the kFields-th field is dropped.
ScaleTable::Row splitScaleLine(std::string_view line) {
    ScaleTable::Row row{};
    std::size_t field = 0;
    while (field < ScaleTable::kFields) {
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos) {
            row[field] = trim(line);
            break;
        }
        row[field++] = std::string(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    return row;
}

// Every field is written, including empty trailing ones, so each line has row.size() - 1 tabs.
std::string joinScaleLine(const ScaleTable::Row& row) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) {
            line += '\t';
        }
        line += row[i];
    }
    return line;
}

namespace {

// The fields of a row up to the default scheme's third pointer.
constexpr std::size_t kLeastFields = 10;

// The field count is tabs plus one, so a line with 9 tabs has exactly the 10 fields needed. Any
// control character other than a tab rejects the line.
bool isScaleRow(std::string_view line) {
    std::size_t fields = 1;
    for (const char c : line) {
        if (c == '\t') {
            ++fields;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return false;
        }
    }
    return fields >= kLeastFields;
}

}  // namespace

// A failed read is reported as not found unless the file exists; the error_code form of exists
// returns false instead of throwing, so an error in that check also counts as not found.
Status readScaleFile(const std::filesystem::path& file, ScaleTable& table) {
    const auto lines = readTextLines(file);
    if (!lines) {
        std::error_code error;
        std::string message =
            "The color scales \"" + file.filename().string() + "\" cannot be read";
        return std::filesystem::exists(file, error) ? Status::ioError(std::move(message))
                                                    : Status::notFound(std::move(message));
    }
    return readScaleLines(*lines, file.filename().string(), table);
}

Status readScaleLines(const std::vector<std::string>& lines, const std::string& fileName,
                      ScaleTable& table) {
    // Line numbers start at 1, so 0 means no bad line has been seen yet.
    std::size_t firstBad = 0;
    int bad = 0;
    // A file without a single line holds no scales at all: it is damaged, not short.
    if (lines.empty()) {
        return Status::corrupt("The color scales \"" + fileName +
                               "\" are empty; the default color scales are used, and the file "
                               "is left as it is.");
    }
    for (std::size_t p = 1; p <= kParameterCount && p <= lines.size(); ++p) {
        const std::string& line = lines[p - 1];
        if (isScaleRow(line)) {
            table.rows[p] = splitScaleLine(line);
        } else {
            table.rows[p] = ScaleTable::Row{};
            firstBad = firstBad == 0 ? p : firstBad;
            ++bad;
        }
    }
    if (bad == 0) {
        return Status::success();
    }
    return Status::corrupt("The color scales \"" + fileName + "\" are damaged at line " +
                           std::to_string(firstBad) +
                           (bad > 1 ? " and " + std::to_string(bad - 1) + " more" : "") +
                           "; the default color scales are used there, and the file is left as "
                           "it is.");
}

// Row 0 is never written; line p of the file holds parameter p.
std::string scaleFileBytes(const ScaleTable& table) {
    std::vector<std::string> lines;
    for (std::size_t p = 1; p <= kParameterCount; ++p) {
        lines.push_back(joinScaleLine(table.rows[p]));
    }
    return joinCrlf(lines);
}

// Writes the whole file without the stamp check that ScaleSchemes uses.
Status writeScaleFile(const std::filesystem::path& file, const ScaleTable& table) {
    return replaceFileAtomically(file, scaleFileBytes(table));
}

}  // namespace glidara
