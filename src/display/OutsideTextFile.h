#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"

namespace glidara {

// Turnpoint, waypoint and task files come from other programs and devices. They are read
// whole, never beyond the text cap, decoded as the program's own text files are (UTF-8 or
// UTF-16 with a byte-order mark, either line ending), and refused when they hold bytes no
// text file holds (a NUL or another control character but tab, CR, LF and a final Ctrl-Z),
// with a message naming the file and the line of the first such byte.
Result<std::vector<std::string>> readOutsideTextFile(const std::filesystem::path& path);

// The same check on bytes already read; `fileName` names them in the message.
Result<std::vector<std::string>> outsideTextLines(std::string bytes, std::string_view fileName);

// "<file>, line <n>: <what>" — how every reader of these files names a place in them.
std::string placeInFile(std::string_view fileName, std::size_t line, std::string_view what);

}  // namespace glidara
