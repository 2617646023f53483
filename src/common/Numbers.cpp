/*
 * Parses a leading decimal number by scanning its extent by hand and then converting only that
 * span with from_chars. Also rounds doubles to 16- or 32-bit integers, saturating at the type's
 * limits.
 */
#include "common/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace glidara {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the longest prefix of `text` (starting at `pos`) made of decimal digits.
std::size_t digitRun(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return end - pos;
}

template <typename Int>
Int roundSaturating(double value) {
    // Checked first because every comparison with NaN is false, so NaN would otherwise reach the
    // cast below.
    if (std::isnan(value)) {
        return 0;
    }
    const double rounded = std::nearbyint(value);  // default rounding mode: halves to even
    // Both limits of int16 and int32 are exact in a double, so 40000.0 gives 32767 for int16 and
    // -1e12 gives the int32 minimum.
    if (rounded <= static_cast<double>(std::numeric_limits<Int>::min())) {
        return std::numeric_limits<Int>::min();
    }
    if (rounded >= static_cast<double>(std::numeric_limits<Int>::max())) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(rounded);
}

}  // namespace

double readNumber(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
        ++pos;
    }
    bool negative = false;
    // The sign is taken off here and applied at the end, since from_chars rejects a leading '+'.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t numberStart = pos;
    const std::size_t intDigits = digitRun(text, pos);
    pos += intDigits;
    std::size_t fracDigits = 0;
    if (pos < text.size() && text[pos] == '.') {
        fracDigits = digitRun(text, pos + 1);
        // A lone "." reads as no number; otherwise the point and its fraction digits are consumed.
        if (intDigits > 0 || fracDigits > 0) {
            pos += 1 + fracDigits;
        }
    }
    if (intDigits == 0 && fracDigits == 0) {
        return 0.0;
    }
    // An exponent counts only when digits follow it ("1E5"); "1E" reads as 1.
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t expPos = pos + 1;
        if (expPos < text.size() && (text[expPos] == '+' || text[expPos] == '-')) {
            ++expPos;
        }
        const std::size_t expDigits = digitRun(text, expPos);
        if (expDigits > 0) {
            pos = expPos + expDigits;
        }
    }
    // Worked example: " -12.5e3x" skips the blank, takes "-", scans "12.5e3" and stops at "x", so
    // from_chars reads 12500 and the result is -12500.
    double value = 0.0;
    const char* first = text.data() + numberStart;
    const char* last = text.data() + pos;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        const bool tiny =
            std::string_view(first, last - first).find("e-") != std::string_view::npos ||
            std::string_view(first, last - first).find("E-") != std::string_view::npos;
        // An out-of-range result with a negative exponent, such as "1e-400", reads as 0; any
        // other, such as "1e400", reads as infinity.
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

std::int16_t roundToInt16(double value) {
    return roundSaturating<std::int16_t>(value);
}

std::int32_t roundToInt32(double value) {
    return roundSaturating<std::int32_t>(value);
}

}  // namespace glidara
