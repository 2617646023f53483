#pragma once

#include <string>
#include <string_view>

namespace glidara {

// Removes blanks (spaces and tabs) at both ends.
std::string trim(std::string_view text);

// ASCII letter-case helpers; bytes outside A-Z/a-z are left alone.
std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);

}  // namespace glidara
