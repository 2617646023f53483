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

// A line of text: no control character but TAB.
bool isText(std::string_view line) {
    for (const char c : line) {
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) {
            return false;
        }
    }
    return true;
}

// The heading's first field is "Fcst".
bool isHeading(std::string_view line) {
    return isText(line) && toUpper(trim(line.substr(0, line.find('\t')))) == "FCST";
}

// Why the line of period k is not one, if it is not. An empty line holds no times.
std::optional<std::string> periodLineProblem(std::string_view line, int k) {
    if (trim(line).empty()) {
        return std::nullopt;
    }
    if (!isText(line)) {
        return "is not text";
    }
    std::string label;
    for (const char c : line.substr(0, line.find('\t'))) {
        if (c != ' ') {
            label += c;
        }
    }
    if (toUpper(label) != std::to_string(periodHours(k)) + "HR") {
        return "should be the " + std::to_string(periodHours(k)) + " hr forecast";
    }
    std::size_t tabs = 0;
    for (const char c : line) {
        tabs += c == '\t' ? 1 : 0;
    }
    // A TAB after the last time is allowed, as an editor may leave one.
    if (tabs > kTimeSlots + 1 || (tabs == kTimeSlots + 1 && line.back() != '\t')) {
        return "holds more than " + std::to_string(kTimeSlots) + " times";
    }
    return std::nullopt;
}

}  // namespace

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
        problems.push_back(std::filesystem::exists(path, error)
                               ? Status::ioError(std::move(message))
                               : Status::notFound(std::move(message)));
        return times;
    }
    return parseIdealTimes(*lines, problems);
}

IdealTimes parseIdealTimes(const std::vector<std::string>& lineList, Warnings& problems) {
    IdealTimes times;
    const std::vector<std::string>* lines = &lineList;
    const auto badLine = [&](std::size_t index, const std::string& why) {
        return Status::corrupt(std::string(kFileName) + " line " + std::to_string(index + 1) + " " +
                               why + "; no forecast period is taken as available there.");
    };
    if (lines->empty() || !isHeading(lines->front())) {
        problems.push_back(
            Status::corrupt(std::string(kFileName) +
                            " line 1 is not the table's heading (\"Fcst\" and the hours); no "
                            "forecast period is taken as available."));
        return times;
    }
    std::optional<Status> firstBadLine;
    std::optional<std::string> badField;
    for (int k = 1; k <= kPeriodCount; ++k) {
        const std::size_t index = static_cast<std::size_t>(k);
        const std::string line = index < lines->size() ? (*lines)[index] : std::string();
        if (const std::optional<std::string> why = periodLineProblem(line, k)) {
            if (!firstBadLine) {
                firstBadLine = badLine(index, *why);
            }
            continue;
        }
        std::string_view rest = line;
        const std::size_t tab = rest.find('\t');
        rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
        const auto fields = timeFields(rest);
        for (int t = 1; t <= kTimeSlots; ++t) {
            const std::string& field = fields[static_cast<std::size_t>(t - 1)];
            if (field.empty()) {
                continue;
            }
            if (const auto minutes = parseTimeOfDay(field)) {
                times.minutes[index][static_cast<std::size_t>(t)] = *minutes;
            } else if (!badField) {
                badField = field;
            }
        }
    }
    for (std::size_t index = kPeriodCount + 1; index < lines->size() && !firstBadLine; ++index) {
        if (!trim((*lines)[index]).empty()) {
            firstBadLine =
                Status::corrupt(std::string(kFileName) + " line " + std::to_string(index + 1) +
                                " is beyond the table; it was not read.");
        }
    }
    if (firstBadLine) {
        problems.push_back(*firstBadLine);
    }
    if (badField) {
        problems.push_back(Status::invalid(std::string(kFileName) + " holds \"" + *badField +
                                           "\", which is not a time of day; such entries are "
                                           "taken as 00:00."));
    }
    return times;
}

IdealTimes LoadIdealTimes(const std::filesystem::path& folder, Dialogs& dialogs) {
    Warnings problems;
    IdealTimes times = readIdealTimes(folder, problems);
    report(dialogs, problems);
    return times;
}

}  // namespace glidara
