#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/AtomicFile.h"
#include "common/Result.h"
#include "common/Status.h"

namespace glidara {

// Splits text into lines ending in CRLF or LF (a lone CR also ends a line); the line ends are
// not kept and a final line without an end is kept.
std::vector<std::string> splitLines(std::string_view text);

// The text of a file's bytes as UTF-8: a UTF-8 byte-order mark is dropped and text saved as
// UTF-16 (little- or big-endian, with its byte-order mark, as Windows editors save "Unicode")
// is converted. Anything else is returned as it is.
std::string decodeText(std::string bytes);

// The largest file a reader takes unless it names a cap of its own: far above any file of the
// program folder (a map picture of 16384 pixels a side is the largest, at 768 MB).
inline constexpr std::uintmax_t kLargestFile = std::uintmax_t{1} << 30;
// The largest text file a reader takes unless it names a cap of its own: far above any real
// settings, definition, scale, turnpoint, task or notes file.
inline constexpr std::uintmax_t kLargestTextFile = std::uintmax_t{16} << 20;

// Reads a whole file. Only a regular file is read (a folder, pipe or device is Refused without
// waiting on it), and never more than `largest` bytes, even from a file that grows while it is
// read (Refused). NotFound when there is no such file; every message names the file.
Result<std::string> readFile(const std::filesystem::path& path,
                             std::uintmax_t largest = kLargestFile);

// readFile without its reason: nullopt when the file cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path,
                                         std::uintmax_t largest = kLargestFile);

// Reads a text file as lines (either line ending, decoded by decodeText), with readFile's rules.
Result<std::vector<std::string>> readTextFile(const std::filesystem::path& path,
                                              std::uintmax_t largest = kLargestTextFile);

// readTextFile without its reason: nullopt when the file cannot be read.
std::optional<std::vector<std::string>> readTextLines(const std::filesystem::path& path,
                                                      std::uintmax_t largest = kLargestTextFile);

// Joins lines, each followed by CRLF.
std::string joinCrlf(const std::vector<std::string>& lines);

// Writes lines with CRLF endings, replacing the file atomically.
Status writeTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                      FileAccess access = FileAccess::Normal);

}  // namespace glidara
