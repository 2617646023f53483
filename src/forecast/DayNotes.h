#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/Result.h"
#include "common/RichText.h"
#include "common/Status.h"

namespace glidara {

// A day's notes are one rich-text file per region and date in "Blipmap Data"
// ("NE_040330_Tue_Mar_30_2004.rtf"); a day without notes has no file.
std::string notesFileName(std::string_view regionCode, int year, int month, int day, int weekday);

// True when the notes hold anything but blanks and empty lines.
bool notesHoldText(const RichDocument& notes);

// The notes of `name` in `storeFolder`; empty notes when there is no file. A file that cannot be
// read is an IoError naming it.
Result<RichDocument> readNotes(const std::filesystem::path& storeFolder, std::string_view name);

// Keeps the notes: written as rich text (replacing the file whole) when they hold text, the file
// removed when they do not. A failed write or removal leaves the file as it was and names it.
Status keepNotes(const std::filesystem::path& storeFolder, std::string_view name,
                 const RichDocument& notes);

}  // namespace glidara
