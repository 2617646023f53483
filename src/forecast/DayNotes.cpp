/*
 * Names, reads and saves the rich-text notes kept beside a day's store, with the same file-name
 * prefix as the store. A notes file exists only while the notes hold non-blank text. Writing
 * replaces the file whole, and clearing the notes deletes it.
 */
#include "forecast/DayNotes.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/FileLookup.h"
#include "common/TextFile.h"
#include "forecast/DayStore.h"

namespace glidara {

// The year appears twice: as two digits in the prefix and in full as the suffix. For example, 2004
// gives "NE_040330_Tue_Mar_30_2004.rtf".
std::string notesFileName(std::string_view regionCode, int year, int month, int day, int weekday) {
    return storeFilePrefix(regionCode, year, month, day, weekday) + "_" + std::to_string(year) +
           ".rtf";
}

bool notesHoldText(const RichDocument& notes) {
    const std::string text = notes.plainText();
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) == 0; });
}

Result<RichDocument> readNotes(const std::filesystem::path& storeFolder, std::string_view name) {
    // The file is found ignoring letter case, so a name built with "NE" also matches "ne_..." on
    // disk.
    if (!existsNoCase(storeFolder, name)) {
        return RichDocument{};
    }
    const std::filesystem::path path = findNoCase(storeFolder, name);
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes) {
        return Status::ioError("The notes \"" + path.string() + "\" could not be read.");
    }
    return readRichText(*bytes);
}

Status keepNotes(const std::filesystem::path& storeFolder, std::string_view name,
                 const RichDocument& notes) {
    const std::filesystem::path path = findNoCase(storeFolder, name);
    if (notesHoldText(notes)) {
        std::error_code error;
        // A failure to create the folder is ignored here; it shows up as the failed replace that
        // follows.
        std::filesystem::create_directories(storeFolder, error);
        return replaceFileAtomically(path, writeRichText(notes));
    }
    std::error_code error;
    // std::filesystem::remove sets no error for a file that does not exist, so clearing notes that
    // were never saved succeeds.
    std::filesystem::remove(path, error);
    if (error) {
        return Status::ioError("The notes \"" + path.string() +
                               "\" could not be removed: " + error.message() + ".");
    }
    return Status::success();
}

}  // namespace glidara
