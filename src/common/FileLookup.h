#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace glidara {

// The program folder's files are named without regard to letter case: "Downloads.txt" and
// "downloads.txt" are one file. Returns the existing entry of `folder` whose name equals `name`
// ignoring case (an exact match first), or folder / name when there is none, so that a new
// file is created under the name the program uses.
std::filesystem::path findNoCase(const std::filesystem::path& folder, std::string_view name);

// True when findNoCase finds an existing entry.
bool existsNoCase(const std::filesystem::path& folder, std::string_view name);

// Matches a file name against a pattern with "*" (any run) and "?" (any one character),
// ignoring letter case.
bool matchesWildcard(std::string_view name, std::string_view pattern);

// Names of the regular files of `folder` that match `pattern`, sorted ignoring case so that
// "the first file" is the same on every run. A missing folder lists nothing.
std::vector<std::string> listFiles(const std::filesystem::path& folder, std::string_view pattern);

}  // namespace glidara
