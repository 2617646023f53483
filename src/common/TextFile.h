#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/AtomicFile.h"
#include "common/Status.h"

namespace glidara {

// Splits text into lines ending in CRLF or LF (a lone CR also ends a line); the line ends are
// not kept and a final line without an end is kept.
std::vector<std::string> splitLines(std::string_view text);

// The text of a file's bytes as UTF-8: a UTF-8 byte-order mark is dropped and text saved as
// UTF-16 (little- or big-endian, with its byte-order mark, as Windows editors save "Unicode")
// is converted. Anything else is returned as it is.
std::string decodeText(std::string bytes);

// Reads a whole file; nullopt when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

// Reads a text file as lines (either line ending, decoded by decodeText); nullopt when it cannot
// be read.
std::optional<std::vector<std::string>> readTextLines(const std::filesystem::path& path);

// Joins lines, each followed by CRLF.
std::string joinCrlf(const std::vector<std::string>& lines);

// Writes lines with CRLF endings, replacing the file atomically.
Status writeTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                      FileAccess access = FileAccess::Normal);

}  // namespace glidara
