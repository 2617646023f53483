#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glidara {

// Provider field files kept on disk (an archive of past seasons, files fetched by other means)
// are brought into the day stores. Every file of importable size is read, and listed for the
// pilot when its text holds a field header: the keys of the current layout, or the older
// layout's words (its third line naming the 20 km grid, or its first line naming the parameter
// and the region). The provider's current files run to about 36 kB, so the size limit is only
// a cap far above any real field.
inline constexpr std::uintmax_t kImportSmallest = 1001;     // bytes, listed and read
inline constexpr std::uintmax_t kImportedBelow = 1u << 20;  // bytes, listed and read
inline constexpr std::string_view kGridWord = "20km";

// An entry of the list of recognised files: a blank, the file's second and third lines, fifteen
// blanks and ">>>", then the file name.
struct RecognisedFile {
    std::string entry;
    std::filesystem::path path;
};

// Whether a file's text holds a field header the program reads: the current layout's keys (a
// parameter the program does not know still counts, so that an import can tell why it refuses
// the file) or the older layout's words.
bool holdsFieldHeader(std::string_view file);

// The files of `folder` (not below it) that are listed, in name order.
std::vector<RecognisedFile> recognisedFiles(const std::filesystem::path& folder);

// An entry of the chosen folder(s) an import does not read, and why, in the pilot's words.
struct SkippedFile {
    std::filesystem::path path;
    std::string reason;
};

// What an import finds in the chosen folder(s): the files it reads and every other entry with
// its reason, each list in the order met (name order within each folder).
struct ImportListing {
    std::vector<std::filesystem::path> files;
    std::vector<SkippedFile> skipped;
};

inline constexpr std::string_view kNotRegularReason = "not a regular file";
inline constexpr std::string_view kNotFieldTextReason = "not a field text";

// The files an import reads: those of `folder` and, with `includeSubs`, those of each folder one
// level below it (never deeper), of importable size. Every other entry is listed as skipped: an
// entry that is no regular file (a pipe, a device, a link to one), a file over the size cap or
// too small for a field, a folder that is not read (below the chosen one without `includeSubs`,
// two levels down with it). Nothing is opened but the folders.
ImportListing listImportFolder(const std::filesystem::path& folder, bool includeSubs);

// The files of listImportFolder.
std::vector<std::filesystem::path> importableFiles(const std::filesystem::path& folder,
                                                   bool includeSubs);

// The field text of a file: from its first "---" on; nullopt without one.
std::optional<std::string_view> fieldTextOf(std::string_view file);

// What the older header layout tells of a field, read from its first 200 characters: the date
// as three words before the hour word ending in "Z(" ("Tue 03/30 1800Z("), the region as the
// first word after "grid:" and the four grid bounds as the first numbers after "=". The words
// of the first line also tell the parameter (its provider code), the valid hour ("1800Z",
// with the local hour after "Z(" as in "1800Z(1400EDT)") and the forecast period ("12hr").
struct OlderHeader {
    std::optional<int> weekday;  // Sunday = 1
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> region;  // index into kRegions
    std::optional<std::array<double, 4>> bounds;
    std::optional<int> parameter;  // index into kParameters
    std::optional<double> validZulu;
    std::optional<double> validLocal;
    std::optional<double> forecastPeriod;

    // The date stands in the header, so no questions need to be asked for it.
    bool hasDate() const { return weekday && month && day; }
};

OlderHeader readOlderHeader(std::string_view fieldText);

}  // namespace glidara
