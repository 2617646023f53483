/*
 * Byte-level text helpers: ASCII-only case mapping and blank trimming that ignore the locale,
 * splitting on a separator, and UTF-8 checking, escaping and conversion. utf8SequenceAt is the one
 * validator. isUtf8 walks a text with it, and escapedName uses it to tell UTF-8 to keep from bytes
 * to escape. asUtf8 relies on isUtf8 to choose between keeping a text and re-encoding it from
 * Latin-1.
 */
#include "common/Text.h"

namespace glidara {

namespace {

// Only ASCII letters shift, whatever the locale, so bytes of UTF-8 sequences and Latin-1 letters
// pass through unchanged.
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

// Scans inward from both ends over spaces and tabs only, so line ends stay: "\t a\n " gives "a\n".
// A text of blanks alone meets begin == end and gives an empty result.
std::string trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string toUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = upper(c);
    }
    return out;
}

std::string toLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = lower(c);
    }
    return out;
}

// Sizes first, then each byte pair through the ASCII upper mapping; non-ASCII bytes must match
// exactly, so a UTF-8 "É" never equals "é".
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

namespace {

// The length of the well-formed UTF-8 sequence at text[i], or 0 when the bytes there are none.
std::size_t utf8SequenceAt(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    // The lead byte fixes the length and its payload bits, and smallest is the least value that
    // length may carry, so longer-than-needed encodings can be caught. Continuation bytes and
    // 0xF8-0xFF as leads fall to the else and give 0.
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is not well formed.
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six payload bits below those already gathered.
        value = (value << 6) | (next & 0x3F);
    }
    // Rejects overlong forms, surrogates and values past U+10FFFF: C0 AF gathers 0x2F, below 0x80,
    // and ED A0 80 gathers 0xD800, so both give 0.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// Two lowercase hex digits after \x: 0x1B gives \x1b and 0xFF gives \xff.
void appendByteEscape(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

}  // namespace

// An empty text counts as UTF-8; one bad sequence anywhere fails the whole text.
bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8SequenceAt(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string escapedName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
        const std::size_t length = utf8SequenceAt(name, i);
        // C1 controls (U+0080..U+009F) act on a terminal as the ASCII ones do.
        const bool c1 =
            length == 2 && byte == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0;
        // A byte that starts no valid sequence is escaped alone and the scan resumes at the next
        // byte, so valid UTF-8 after it is still kept.
        if (length == 0) {
            appendByteEscape(out, byte);
            ++i;
        } else if (c1) {
            appendByteEscape(out, byte);
            appendByteEscape(out, static_cast<unsigned char>(name[i + 1]));
            i += 2;
        } else if (length > 1) {
            out.append(name.substr(i, length));
            i += length;
        } else {
            switch (byte) {
                // Doubling the backslash keeps a literal "\x" in a name from reading as an escape.
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    // Other C0 controls and DEL have no short form and take the hex escape.
                    if (byte < 0x20 || byte == 0x7F) {
                        appendByteEscape(out, byte);
                    } else {
                        out += static_cast<char>(byte);
                    }
            }
            ++i;
        }
    }
    return out;
}

std::string asUtf8(std::string_view text) {
    // The choice covers the whole text: one invalid byte makes every byte be read as Latin-1, so
    // valid multi-byte characters elsewhere become two characters each.
    if (isUtf8(text)) {
        return std::string(text);
    }
    std::string utf8;
    // Most bytes take at most two output bytes, but C1 bytes take three, so the reserve is only a
    // hint.
    utf8.reserve(text.size() * 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else if (byte < 0xA0) {
            utf8 += "\xEF\xBF\xBD";  // U+FFFD
        } else {
            // Latin-1 0xA0-0xFF equals U+00A0-U+00FF, two bytes led by C2 or C3: 0xE9 gives C3 A9.
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

std::vector<std::string> splitOn(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Letting i reach size() treats the end as a last separator, so the part after the final
    // separator is always emitted: "" gives one empty part, and "a," gives "a" and "".
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Picks the one- to four-byte form by the value's size and spreads its bits six per continuation
// byte: U+20AC gives E2 82 AC.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace glidara
