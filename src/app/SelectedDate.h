#pragma once

#include <string>

namespace glidara {

// Date fields of a date list entry or of "Today"/"Yesterday".
struct ListDate {
    int year = 0;
    int month = 0;
    int day = 0;
    int weekday = 0;
};

// The selected date as a value: "Today" and "Yesterday" follow the clock; a day picked from
// the stored days keeps its list entry (as shown) and the date it names.
struct SelectedDate {
    enum class Kind { None, Today, Yesterday, Stored };
    Kind kind = Kind::None;
    std::string entry;  // a stored day's list entry ("Tue_Mar_30_2004*")
    ListDate stored;    // the date of that entry

    // The date a list entry names: "Today", "Yesterday", a stored day, or none ("").
    static SelectedDate ofEntry(const std::string& entry);
    bool chosen() const { return kind != Kind::None; }
    bool followsClock() const { return kind == Kind::Today || kind == Kind::Yesterday; }
    // The date label: "Today", "Yesterday", the entry, or empty.
    std::string label() const;
};

// The date list's first two entries.
inline constexpr const char* kToday = "Today";
inline constexpr const char* kYesterday = "Yesterday";

// The text of a date list entry for a store name ("NE_040330_Tue_Mar_30_93C_77R.blp" gives
// "Tue_Mar_30_2004"); empty for a name that is not a store of the program.
std::string dateEntryOfStore(const std::string& storeName);

// The date list entry that names a date ("Tue_Mar_30_2004").
std::string dateEntryOf(const ListDate& date);

// The date of a date list entry ("Mon_Mar_15_2010" with or without a trailing "*").
ListDate dateOfEntry(const std::string& entry);

}  // namespace glidara
