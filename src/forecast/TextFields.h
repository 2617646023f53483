#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace glidara {

// Splitters that take the next piece off the front of a text, shared by the provider text, the
// map, scale and availability files and the region lists. Each changes its text in place.

// The next blank-separated number: leading blanks are skipped and the word up to the next blank
// is read as a number (no number gives 0). A magnitude above 32767 gives -1.
double takeNumber(std::string& text);

// The next word up to a blank, after removing blanks at both ends of the text.
std::string takeWord(std::string& text);

// The next field up to a tab; the last field has its blanks removed at both ends.
std::string takeTabField(std::string& text);

// The next item up to a ",", with blanks removed at both ends.
std::string takeCommaItem(std::string& text);

// takeNumber over a read position instead of a shrinking copy, for long texts such as a field's
// body: reads from `pos` and leaves `pos` after the blank that ended the word.
double nextNumberAt(std::string_view text, std::size_t& pos);

// A field body's next value as stored: the next word up to a blank or a line end, read as
// nextNumberAt reads it (a magnitude above 32767 gives -1) and rounded halves to even. Reads
// from `at` and leaves it after the word; a body that has run out gives 0.
std::int16_t nextFieldValue(const char*& at, const char* end);

}  // namespace glidara
