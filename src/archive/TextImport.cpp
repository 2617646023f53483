/*
 * Finds provider field files in a folder and reads what their headers tell. Listing walks the
 * chosen folder and, on request, the folders one level below. It sorts entries by path and sends
 * each either to the files to read or to the skipped entries with a reason, opening only the
 * folders. holdsFieldHeader decides whether a text is a field: first the current layout's "Param="
 * key within the first four lines of the field text, then the grid word on the file's third line,
 * then the older layout's words through readOlderHeader. recognisedFiles adds the size limits and
 * reading whole files to that test.
 */
#include "archive/TextImport.h"

#include <algorithm>
#include <system_error>

#include "common/Numbers.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "forecast/CalendarNames.h"
#include "forecast/Catalogue.h"
#include "forecast/ProviderText.h"
#include "forecast/TextFields.h"

namespace glidara {

namespace fs = std::filesystem;

namespace {

// How far into the field text readOlderHeader looks; a date, "grid:" or "=" written beyond these
// 200 characters is not seen.
constexpr std::size_t kHeaderReach = 200;

// The regular files of a folder with their sizes, in name order; a folder that cannot be read
// holds nothing.
std::vector<std::pair<fs::path, std::uintmax_t>> filesOf(const fs::path& folder) {
    std::vector<std::pair<fs::path, std::uintmax_t>> files;
    std::error_code error;
    // An error while opening the folder or stepping to the next entry ends the loop, so a folder
    // that fails part way yields only the files listed before the failure.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        // A file whose type or size cannot be read is dropped rather than listed with a wrong
        // size.
        if (it->is_regular_file(ignored)) {
            const std::uintmax_t size = it->file_size(ignored);
            if (!ignored) {
                files.emplace_back(it->path(), size);
            }
        }
    }
    // Pairs sort by path first, and paths in one folder are distinct, so this is name order.
    std::sort(files.begin(), files.end());
    return files;
}

// Removes every trailing CR and LF, whatever mix of line endings the file uses.
std::string withoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.pop_back();
    }
    return line;
}

// Hours above 24 are written as hour×100 + minutes.
double hourOf(double value) {
    // Example: 1800 gives 18 and 1430 gives 14.3 (the minutes become hundredths by the division),
    // while 12 stays 12.
    return value > 24 ? value / 100 : value;
}

// The whole number of up to four digits at the start of `word` when `suffix` follows it.
std::optional<double> numberBefore(std::string_view word, std::string_view suffix) {
    std::size_t digits = 0;
    while (digits < word.size() && word[digits] >= '0' && word[digits] <= '9') {
        ++digits;
    }
    // Example: "1800Z(1400EDT)" with suffix "Z" has four digits followed by "Z" and gives 1800;
    // "12hr" with "hr" gives 12; "18000Z" has five digits and gives nothing. An empty suffix
    // matches any word that starts with one to four digits.
    if (digits == 0 || digits > 4 || word.substr(digits, suffix.size()) != suffix) {
        return std::nullopt;
    }
    return readNumber(word.substr(0, digits));
}

// Parameter, valid hours and period from the words of the first line.
void readFirstLineWords(std::string_view head, OlderHeader& read) {
    // Only the first line counts, and the hyphens of the "---" marker are stripped so that a word
    // written right after them is still read.
    std::string line(head.substr(0, head.find_first_of("\r\n")));
    while (!line.empty() && line.front() == '-') {
        line.erase(0, 1);
    }
    // Each word is tried for every item still missing; the first word that yields an item sets it,
    // and later words are ignored for that item.
    for (std::string rest = line; !rest.empty();) {
        const std::string word = takeWord(rest);
        if (!read.parameter) {
            // kParameters is searched from index 1 to kParameterCount, so entry 0 is never
            // matched.
            for (int index = 1; index <= kParameterCount; ++index) {
                if (kParameters[index].code == word) {
                    read.parameter = index;
                }
            }
        }
        if (!read.validZulu) {
            if (const std::optional<double> hour = numberBefore(word, "Z")) {
                read.validZulu = hourOf(*hour);
                // The local hour is read only when the same word carries "Z(". Example:
                // "1800Z(1400EDT)" gives validZulu 18 and validLocal 14.
                if (const std::size_t open = word.find("Z("); open != std::string::npos) {
                    if (const std::optional<double> local =
                            numberBefore(std::string_view(word).substr(open + 2), "")) {
                        read.validLocal = hourOf(*local);
                    }
                }
            }
        }
        // A word such as "12hr" sets the period to 12; any other word gives nullopt, so the field
        // stays empty until a later word matches.
        if (!read.forecastPeriod) {
            read.forecastPeriod = numberBefore(word, "hr");
        }
    }
}

}  // namespace

bool holdsFieldHeader(std::string_view file) {
    const std::optional<std::string_view> field = fieldTextOf(file);
    if (!field) {
        return false;
    }
    std::size_t end = 0;
    // Finds the end of the fourth line: end ends just past the fourth line feed, or at npos when
    // there are fewer, and then substr takes the whole field text.
    for (int found = 0; found < 4 && end != std::string_view::npos; ++found) {
        const std::size_t lineFeed = field->find('\n', end);
        end = lineFeed == std::string_view::npos ? lineFeed : lineFeed + 1;
    }
    if (field->substr(0, end).find("Param=") != std::string_view::npos) {
        // The field text as a reply hands it on: after the first hyphen of its marker.
        FieldHeader header;
        const Status read = readFieldHeader(header, field->substr(1));
        // A refused header still counts as a field header, so the import can later say why it
        // turns the file away.
        return read.ok() || read.kind() == StatusKind::Refused;
    }
    // The grid test reads the first 1000 bytes of the whole file, not the field text, and needs at
    // least three lines with kGridWord on the third.
    const std::vector<std::string> lines = splitLines(std::string(file.substr(0, 1000)));
    if (lines.size() >= 3 && lines[2].find(kGridWord) != std::string::npos) {
        return true;
    }
    // The older layout counts only when parameter, region and bounds were all read; the date is
    // not needed here.
    const OlderHeader older = readOlderHeader(*field);
    return older.parameter && older.region && older.bounds;
}

std::vector<RecognisedFile> recognisedFiles(const fs::path& folder) {
    std::vector<RecognisedFile> listed;
    for (const auto& [path, size] : filesOf(folder)) {
        // Example: a file of 1001 bytes is read, one of 1000 is too small, and one of 1048576 (1
        // << 20) bytes reaches the cap.
        if (size < kImportSmallest || size >= kImportedBelow) {
            continue;
        }
        // Unlike listImportFolder, this reads each file in range whole and drops it silently when
        // it is unreadable, not a field, or shorter than three lines.
        const std::optional<std::string> bytes = readWholeFile(path);
        if (!bytes || !holdsFieldHeader(*bytes)) {
            continue;
        }
        const std::vector<std::string> lines = splitLines(*bytes);
        if (lines.size() < 3) {
            continue;
        }
        // Example: for "a.txt" whose second and third lines are "X" and "Y", the entry is " XY",
        // fifteen blanks, then ">>>a.txt".
        listed.push_back({" " + withoutLineEnd(lines[1]) + withoutLineEnd(lines[2]) +
                              std::string(15, ' ') + ">>>" + path.filename().string(),
                          path});
    }
    return listed;
}

namespace {

// Every entry of one folder, in name order: the files read go to the listing's files, the rest
// to its skipped entries; folders are handed to `folderFound`.
template <class FolderFound>
void listFolder(const fs::path& folder, ImportListing& listing, FolderFound folderFound) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(*it);
    }
    // All entries are gathered before any is sorted, so the skipped and read lists both keep name
    // order within the folder.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path() < b.path(); });
    for (const fs::directory_entry& entry : entries) {
        std::error_code ignored;
        // Folders are tested first so they reach folderFound instead of the not-regular reason;
        // is_directory follows a link, so a link to a folder is treated as one.
        if (entry.is_directory(ignored)) {
            folderFound(entry.path());
        } else if (!entry.is_regular_file(ignored)) {
            listing.skipped.push_back({entry.path(), std::string(kNotRegularReason)});
        } else if (const std::uintmax_t size = entry.file_size(ignored); ignored) {
            listing.skipped.push_back({entry.path(), "cannot be read: " + ignored.message()});
        } else if (size >= kImportedBelow) {
            listing.skipped.push_back({entry.path(), "over the size cap of " +
                                                         std::to_string(kImportedBelow) +
                                                         " bytes, far above any field file"});
        } else if (size < kImportSmallest) {
            listing.skipped.push_back({entry.path(), "too small for a field text (under " +
                                                         std::to_string(kImportSmallest) +
                                                         " bytes)"});
        } else {
            listing.files.push_back(entry.path());
        }
    }
}

}  // namespace

ImportListing listImportFolder(const fs::path& folder, bool includeSubs) {
    ImportListing listing;
    std::vector<fs::path> below;
    // Subfolders are only collected in this pass and read after it, so every entry of the chosen
    // folder comes before those of any folder below.
    listFolder(folder, listing, [&](const fs::path& sub) {
        if (includeSubs) {
            below.push_back(sub);
        } else {
            listing.skipped.push_back(
                {sub, "a folder: the folders below are read only when they are included"});
        }
    });
    for (const fs::path& sub : below) {
        // A folder met inside a subfolder is skipped with a reason and never entered, which keeps
        // the depth to one level.
        listFolder(sub, listing, [&](const fs::path& deeper) {
            listing.skipped.push_back({deeper, "a folder two levels down: it is not read"});
        });
    }
    return listing;
}

std::vector<fs::path> importableFiles(const fs::path& folder, bool includeSubs) {
    return listImportFolder(folder, includeSubs).files;
}

std::optional<std::string_view> fieldTextOf(std::string_view file) {
    const std::size_t marker = file.find("---");
    if (marker == std::string_view::npos) {
        return std::nullopt;
    }
    // The view points into `file` and starts with the marker's hyphens, so it stays valid only
    // while the caller's text lives.
    return file.substr(marker);
}

OlderHeader readOlderHeader(std::string_view fieldText) {
    const std::string_view head = fieldText.substr(0, kHeaderReach);
    OlderHeader read;

    // The date is the text starting three blanks before the first "Z(". Example: walking back from
    // "Z(" in "x Tue 03/30 1800Z(" passes the blanks before "1800", "03/30" and "Tue", and the
    // date text begins at "Tue".
    if (const std::size_t hour = head.find("Z("); hour != std::string_view::npos) {
        std::size_t blank = hour;
        int found = 0;
        while (found < 3 && blank > 0) {
            --blank;
            if (head[blank] == ' ') {
                ++found;
            }
        }
        if (found == 3) {
            const std::string date = trim(head.substr(blank + 1));
            read.weekday = weekdayNumber(std::string_view(date).substr(0, 3));
            const std::string rest =
                trim(std::string_view(date).substr(std::min<std::size_t>(3, date.size())));
            const double month = readNumber(rest);
            // The day is the two characters at positions 3 and 4 of rest, after the month and its
            // separator ("30" in "03/30 1800Z(").
            const double day = readNumber(rest.size() > 3 ? std::string_view(rest).substr(3, 2)
                                                          : std::string_view());
            // A month or day out of range leaves its field unset, so hasDate is false.
            if (month >= 1 && month <= 12) {
                read.month = static_cast<int>(month);
            }
            if (day >= 1 && day <= 31) {
                read.day = static_cast<int>(day);
            }
        }
    }

    readFirstLineWords(head, read);

    if (const std::size_t grid = head.find("grid:"); grid != std::string_view::npos) {
        std::string rest(head.substr(grid + 5));
        // The region is the first word after "grid:" as regionIndexOf maps it, and stays unset
        // when no "grid:" appears.
        read.region = regionIndexOf(takeWord(rest));
    }

    // Bounds come from the first '=' anywhere in the 200 characters, taking four numbers in turn;
    // they are set whenever an '=' exists, whatever takeNumber returns.
    if (const std::size_t equals = head.find('='); equals != std::string_view::npos) {
        std::string rest(head.substr(equals + 1));
        std::array<double, 4> bounds{};
        for (double& bound : bounds) {
            bound = takeNumber(rest);
        }
        read.bounds = bounds;
    }
    return read;
}

}  // namespace glidara
