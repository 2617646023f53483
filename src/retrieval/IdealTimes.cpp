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

IdealTimes LoadIdealTimes(const std::filesystem::path& folder, Dialogs& dialogs) {
    IdealTimes times;
    const auto lines = readTextLines(findNoCase(folder, kFileName));
    if (!lines) {
        dialogs.message(std::string("Could not read ") + kFileName +
                        "; no forecast period is taken as available until it can be read.");
        return times;
    }
    std::optional<std::string> badField;
    for (int k = 1; k <= kPeriodCount; ++k) {
        const std::size_t index = static_cast<std::size_t>(k);
        const std::string line = index < lines->size() ? (*lines)[index] : std::string();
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
    if (badField) {
        dialogs.message(std::string(kFileName) + " holds \"" + *badField +
                        "\", which is not a time of day; such entries are taken as 00:00.");
    }
    return times;
}

}  // namespace glidara
