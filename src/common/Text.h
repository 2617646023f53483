#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glidara {

// Removes blanks (spaces and tabs) at both ends.
std::string trim(std::string_view text);

// ASCII letter-case helpers; bytes outside A-Z/a-z are left alone.
std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);

// The parts of a text between separators, empty parts included ("a,,b" gives "a", "", "b").
std::vector<std::string> splitOn(std::string_view text, char separator);

// Whether a text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isUtf8(std::string_view text);

// A name (a file's, as the system gives it) fit for a log line, a message or JSON, from which
// its exact bytes can be recovered: control characters are escaped ("\n", "\r", "\t",
// "\x1b"), and so are the bytes that are not UTF-8 ("\xff") and the backslash ("\\"); the
// rest, UTF-8 included, is kept as it is.
std::string escapedName(std::string_view name);

// A text as UTF-8: one that is UTF-8 already is kept; any other is read as Latin-1, the older
// files' encoding, with its C1 control bytes (0x80 to 0x9F) as U+FFFD.
std::string asUtf8(std::string_view text);

// Appends a Unicode code point to `out` as UTF-8.
void appendUtf8(std::string& out, char32_t code);

}  // namespace glidara
