/*
 * Reads numbers and words off the front of a text, either by cutting the consumed part off a
 * string or by moving a position or pointer through it. takeNumber is nextNumberAt from position 0
 * followed by erasing what was read. nextFieldValue is the pointer form for field bodies, where
 * line ends also separate words. Whole numbers of up to nine digits are read directly and anything
 * else goes to readNumber; on every number path a magnitude above 32767, or NaN, gives -1.
 */
#include "forecast/TextFields.h"

#include <cmath>
#include <utility>

#include "common/Numbers.h"
#include "common/Text.h"

namespace glidara {

namespace {

// Most words of a field body are short whole numbers; reading them directly gives the same
// value as readNumber without the general decimal parse.
bool readPlainInteger(std::string_view word, double& value) {
    std::size_t i = 0;
    bool negative = false;
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) {
        negative = word[0] == '-';
        i = 1;
    }
    // A bare sign or an empty word is left to readNumber. So is a run of more than nine digits,
    // since nine digits always fit in a long.
    if (i == word.size() || word.size() - i > 9) {
        return false;
    }
    long magnitude = 0;
    for (; i < word.size(); ++i) {
        const char c = word[i];
        if (c < '0' || c > '9') {
            return false;
        }
        magnitude = magnitude * 10 + (c - '0');
    }
    value = negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
    return true;
}

}  // namespace

double nextNumberAt(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    const std::size_t start = pos;
    // Only a blank ends a word; a tab or a line end stays inside it. pos ends just after the one
    // blank, and the next call skips any further blanks.
    const std::size_t blank = text.find(' ', start);
    std::string_view word;
    if (blank == std::string_view::npos) {
        word = text.substr(start);
        pos = text.size();
    } else {
        word = text.substr(start, blank - start);
        pos = blank + 1;
    }
    double value = 0;
    if (!readPlainInteger(word, value)) {
        value = readNumber(word);
    }
    // -32768 also gives -1, since its magnitude is above 32767.
    if (std::fabs(value) > 32767 || std::isnan(value)) {
        return -1;
    }
    return value;
}

std::int16_t nextFieldValue(const char*& at, const char* end) {
    auto separates = [](char c) { return c == ' ' || c == '\n' || c == '\r'; };
    while (at != end && separates(*at)) {
        ++at;
    }
    const char* const word = at;
    // Nearly every word is a whole number of a few digits: read it in the same pass.
    bool negative = false;
    if (at != end && (*at == '-' || *at == '+')) {
        negative = *at == '-';
        ++at;
    }
    const char* const digits = at;
    std::int32_t magnitude = 0;
    // The loop stops after nine digits so that magnitude stays within int32. A tenth digit then
    // fails the separator check below, and the word goes to the general reading.
    while (at != end && *at >= '0' && *at <= '9' && at - digits < 9) {
        magnitude = magnitude * 10 + (*at - '0');
        ++at;
    }
    // The fast path holds only when digits were read and the word ends right after them: "123\n"
    // gives 123, while "12.5" stops at "." and is read again as a whole word.
    if (at != digits && (at == end || separates(*at))) {
        if (magnitude > 32767) {
            return -1;
        }
        return static_cast<std::int16_t>(negative ? -magnitude : magnitude);
    }
    // Anything else (a decimal point, an exponent, a long run of digits, no number at all)
    // takes the general reading.
    while (at != end && !separates(*at)) {
        ++at;
    }
    // `word` still marks the word's start, so the whole word, sign included, is read. When the
    // body has run out, this word is empty.
    const double value = readNumber(std::string_view(word, static_cast<std::size_t>(at - word)));
    if (std::fabs(value) > 32767 || std::isnan(value)) {
        return -1;
    }
    return roundToInt16(value);
}

double takeNumber(std::string& text) {
    std::size_t pos = 0;
    const double value = nextNumberAt(text, pos);
    // The ending blank is removed too, so the text then starts at the next word or at further
    // blanks.
    text.erase(0, pos);
    return value;
}

std::string takeWord(std::string& text) {
    // The remainder keeps whatever follows the blank; the next call trims it.
    text = trim(text);
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos) {
        return std::exchange(text, std::string());
    }
    std::string word = text.substr(0, blank);
    text.erase(0, blank + 1);
    return word;
}

std::string takeTabField(std::string& text) {
    const std::size_t tab = text.find('\t');
    if (tab == std::string::npos) {
        // Only the last field is trimmed. A field before a tab keeps its blanks, and two tabs in a
        // row give an empty field.
        std::string field = trim(text);
        text.clear();
        return field;
    }
    std::string field = text.substr(0, tab);
    text.erase(0, tab + 1);
    return field;
}

std::string takeCommaItem(std::string& text) {
    text = trim(text);
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) {
        return std::exchange(text, std::string());
    }
    // The item is trimmed here and the rest on the next call, so "a , b" gives "a" and then "b".
    std::string item = trim(std::string_view(text).substr(0, comma));
    text.erase(0, comma + 1);
    return item;
}

}  // namespace glidara
