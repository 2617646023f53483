/*
 * Reads the availability table, a heading line then one tab-separated line per forecast period,
 * into IdealTimes, with each time slot's time of day held as minutes after midnight.
 * readIdealTimes refuses an oversized or unreadable file before parsing, parseIdealTimes fills the
 * table, and loadIdealTimes shows whatever was collected in Warnings through the dialogs. Problems
 * never stop loading: the entries that cannot be read are left as they were and reported.
 */
#include "retrieval/IdealTimes.h"

#include <string>
#include <vector>

#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "common/Text.h"
#include "common/TextFile.h"

namespace glidara {

namespace {

constexpr const char* kFileName = "Availability.txt";

// Only digits, and between minDigits and maxDigits of them; with the two-digit limit used here the
// value cannot overflow an int.
std::optional<int> readDigits(std::string_view text, std::size_t minDigits, std::size_t maxDigits) {
    if (text.size() < minDigits || text.size() > maxDigits) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// The fields of one line after its label: the text before each TAB, and when no TAB is left
// the rest of the line with blanks trimmed; missing fields are empty.
std::vector<std::string> timeFields(std::string_view line) {
    std::vector<std::string> fields;
    std::string_view rest = line;
    // Yields kTimeSlots + 1 fields; once the tabs run out, every later field is empty.
    for (int field = 0; field <= kTimeSlots; ++field) {
        const std::size_t tab = rest.find('\t');
        if (tab == std::string_view::npos) {
            fields.push_back(trim(rest));
            rest = {};
        } else {
            fields.emplace_back(rest.substr(0, tab));
            rest.remove_prefix(tab + 1);
        }
    }
    return fields;
}

// A field as a message quotes it: text of a few characters as it is, anything else described.
std::string quotedField(std::string_view field) {
    constexpr std::size_t kLongest = 24;
    for (const char c : field) {
        // Control characters would garble a message, so such a field is described rather than
        // quoted.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return "a field that is no text";
        }
    }
    if (field.size() > kLongest) {
        return "\"" + std::string(field.substr(0, kLongest)) + "...\"";
    }
    return "\"" + std::string(field) + "\"";
}

}  // namespace

// For example " 9:05 " gives 545, and "09:05:30" also gives 545 because the seconds are checked
// but dropped; "9:5" and "24:00" give nothing.
std::optional<int> parseTimeOfDay(std::string_view text) {
    const std::string clean = trim(text);
    const std::string_view view = clean;
    const std::size_t colon = view.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const auto hour = readDigits(view.substr(0, colon), 1, 2);
    std::string_view after = view.substr(colon + 1);
    std::optional<int> second = 0;
    if (const std::size_t colon2 = after.find(':'); colon2 != std::string_view::npos) {
        second = readDigits(after.substr(colon2 + 1), 2, 2);
        after = after.substr(0, colon2);
    }
    const auto minute = readDigits(after, 2, 2);
    if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    return *hour * 60 + *minute;
}

IdealTimes readIdealTimes(const std::filesystem::path& folder, Warnings& problems) {
    IdealTimes times;
    const std::filesystem::path path = findNoCase(folder, kFileName);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // The size is checked before reading so that an oversized file is never loaded; if the size
    // cannot be found, readTextLines decides.
    if (!error && size > kIdealTimesMaxBytes) {
        problems.push_back(Status::refused(
            std::string(kFileName) + " is larger than an availability table can be (" +
            std::to_string(size) + " bytes); no forecast period is taken as available."));
        return times;
    }
    const auto lines = readTextLines(path);
    if (!lines) {
        std::string message = std::string("Could not read ") + kFileName +
                              "; no forecast period is taken as available until it can be read.";
        // A file that exists but could not be read is an I/O error; a missing one is reported as
        // not found.
        problems.push_back(std::filesystem::exists(path, error)
                               ? Status::ioError(std::move(message))
                               : Status::notFound(std::move(message)));
        return times;
    }
    return parseIdealTimes(*lines, problems);
}

IdealTimes parseIdealTimes(const std::vector<std::string>& lines, Warnings& problems) {
    IdealTimes times;
    std::optional<Status> firstUnreadable;
    // Line 1 is the heading and line k + 1 the period k, each starting with its label; neither
    // says anything the table's order does not, so neither is read. Later lines are no periods.
    for (int k = 1; k <= kPeriodCount; ++k) {
        const auto index = static_cast<std::size_t>(k);
        if (index >= lines.size()) {
            break;
        }
        const std::string_view line = lines[index];
        const std::size_t tab = line.find('\t');
        // A line without a TAB has no fields, so every slot of that period stays unset.
        const auto fields =
            timeFields(tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1));
        for (int t = 1; t <= kTimeSlots; ++t) {
            // Field t - 1 holds slot t, and index is k, so times.minutes is used from row 1 and
            // column 1.
            const std::string& field = fields[static_cast<std::size_t>(t - 1)];
            if (field.empty()) {
                continue;
            }
            if (const auto minutes = parseTimeOfDay(field)) {
                times.minutes[index][static_cast<std::size_t>(t)] = *minutes;
            } else if (!firstUnreadable) {
                // Only the first unreadable entry is reported, so a damaged file gives one warning
                // rather than one per cell; its line number counts from 1 and includes the
                // heading.
                firstUnreadable = Status::invalid(
                    std::string(kFileName) + " line " + std::to_string(index + 1) + " holds " +
                    quotedField(field) +
                    ", which is not a time of day; such entries are taken as 00:00.");
            }
        }
    }
    if (firstUnreadable) {
        problems.push_back(*firstUnreadable);
    }
    return times;
}

// Reports problems before returning, so the caller gets the table whether or not the file was
// read.
IdealTimes loadIdealTimes(const std::filesystem::path& folder, Dialogs& dialogs) {
    Warnings problems;
    IdealTimes times = readIdealTimes(folder, problems);
    report(dialogs, problems);
    return times;
}

}  // namespace glidara
