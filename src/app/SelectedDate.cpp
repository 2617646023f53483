#include "app/SelectedDate.h"

#include "common/Numbers.h"
#include "common/Text.h"
#include "forecast/CalendarNames.h"
#include "forecast/DayStore.h"

namespace glidara {

namespace {

// The number in characters first..last (1-based) of a text; 0 where the text is shorter.
double numberAt(const std::string& text, std::size_t first, std::size_t last) {
    return first <= text.size() ? readNumber(text.substr(first - 1, last - first + 1)) : 0;
}

std::string charsAt(const std::string& text, std::size_t first, std::size_t last) {
    return first <= text.size() ? text.substr(first - 1, last - first + 1) : std::string();
}

}  // namespace

std::string dateEntryOfStore(const std::string& storeName) {
    const auto parts = splitOn(storeName, '_');
    if (parts.size() < 5 || parts[1].size() != 6) {
        return {};
    }
    return parts[2] + "_" + parts[3] + "_" + parts[4] + "_20" + parts[1].substr(0, 2);
}

std::string dateEntryOf(const ListDate& date) {
    // A store's name holds the same date fields in the same words.
    return dateEntryOfStore(storeFilePrefix("date", date.year, date.month, date.day, date.weekday));
}

ListDate dateOfEntry(const std::string& entry) {
    ListDate d;
    d.year = static_cast<int>(numberAt(entry, 14, 15)) + 2000;
    d.month = monthNumber(charsAt(entry, 5, 7)).value_or(0);
    d.day = static_cast<int>(numberAt(entry, 9, 10));
    d.weekday = weekdayNumber(charsAt(entry, 1, 3)).value_or(0);
    return d;
}

SelectedDate SelectedDate::ofEntry(const std::string& entry) {
    SelectedDate date;
    if (entry == kToday) {
        date.kind = Kind::Today;
    } else if (entry == kYesterday) {
        date.kind = Kind::Yesterday;
    } else if (!entry.empty()) {
        date.kind = Kind::Stored;
        date.entry = entry;
    }
    // With no date chosen the day is that of an empty entry, as the list gives it.
    date.stored = dateOfEntry(date.entry);
    return date;
}

std::string SelectedDate::label() const {
    switch (kind) {
        case Kind::Today:
            return kToday;
        case Kind::Yesterday:
            return kYesterday;
        default:
            return entry;
    }
}

}  // namespace glidara
