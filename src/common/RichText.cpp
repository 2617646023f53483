#include "common/RichText.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "common/Text.h"
#include "common/TextFile.h"

namespace glidara {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Past this many saved states openGroup stops copying and only counts braces in ignoredDepth_, so
// deep nesting cannot grow stack_ without bound.
constexpr std::size_t kMaxGroupDepth = 256;
// Longer control words are still consumed, but controlWord never passes them to word().
constexpr std::size_t kMaxWordLength = 32;
// Cap on a parameter while its digits are read, so value * 10 never overflows: "\fs99999999999"
// stops at this value.
constexpr long long kMaxParameter = 1'000'000'000;

// Windows-1252 at 0x80..0x9F; the five unassigned bytes stay C1 controls and are dropped.
constexpr std::array<char16_t, 32> kWindows1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only 0x80..0x9F differ from Latin-1; every other byte is its own code point. For example, 0x93
// reads entry 0x13 of the table.
char32_t fromWindows1252(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kWindows1252[byte - 0x80];
    }
    return byte;
}

// The character at `pos`: a well-formed UTF-8 sequence, else one Windows-1252 byte (older
// editors write their code page). Advances `pos` past it.
char32_t nextCharacter(std::string_view text, std::size_t& pos) {
    // Precondition: pos < text.size(). The lead byte sets the sequence length, its payload bits
    // and the smallest code point that length may encode.
    const auto byte = static_cast<unsigned char>(text[pos]);
    int length = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if (byte < 0x80) {
        ++pos;
        return byte;
    }
    if ((byte & 0xE0) == 0xC0) {
        length = 2, cp = byte & 0x1F, least = 0x80;
    } else if ((byte & 0xF0) == 0xE0) {
        length = 3, cp = byte & 0x0F, least = 0x800;
    } else if ((byte & 0xF8) == 0xF0) {
        length = 4, cp = byte & 0x07, least = 0x10000;
    }
    // A sequence cut off by the end of the input also falls back to one byte.
    if (length > 0 && pos + static_cast<std::size_t>(length) <= text.size()) {
        bool wellFormed = true;
        for (int k = 1; k < length && wellFormed; ++k) {
            const auto next = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(k)]);
            wellFormed = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        // `least` rejects overlong forms: C0 80 decodes to 0, which is below 0x80, so it fails.
        if (wellFormed && cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
            pos += static_cast<std::size_t>(length);
            return cp;
        }
    }
    // Only the lead byte is consumed, so each following byte of a broken sequence is read again as
    // a character of its own.
    ++pos;
    return fromWindows1252(byte);
}

// What a paragraph keeps of a character: tabs and printable characters; other controls are
// dropped and anything that is no character becomes the replacement character.
std::optional<char32_t> kept(char32_t cp) {
    if (cp == U'\t') {
        return cp;
    }
    // C0 controls, DEL and C1 controls are dropped, so CR and LF never reach a run.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
        return std::nullopt;
    }
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        return kReplacement;
    }
    return cp;
}

void appendCharacter(RichParagraph& paragraph, char32_t cp, const RichStyle& style) {
    const auto c = kept(cp);
    if (!c) {
        return;
    }
    // A new run starts only when the style changes; a dropped character never leaves an empty run.
    if (paragraph.runs.empty() || !(paragraph.runs.back().style == style)) {
        paragraph.runs.push_back(RichRun{{}, style});
    }
    appendUtf8(paragraph.runs.back().text, *c);
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of a hexadecimal digit, or -1.
int hexValue(char h) {
    if (h >= '0' && h <= '9') {
        return h - '0';
    }
    if (h >= 'a' && h <= 'f') {
        return h - 'a' + 10;
    }
    if (h >= 'A' && h <= 'F') {
        return h - 'A' + 10;
    }
    return -1;
}

// Clamps while still a long long, so parameters up to ±1e9 narrow to int without overflow.
int clampInt(long long value, int low, int high) {
    return static_cast<int>(std::clamp<long long>(value, low, high));
}

// Groups whose content is never text of the document.
constexpr std::string_view kSkippedDestinations[] = {"aftncn",
                                                     "aftnsep",
                                                     "aftnsepc",
                                                     "annotation",
                                                     "atnauthor",
                                                     "atndate",
                                                     "atnid",
                                                     "atnref",
                                                     "author",
                                                     "bkmkend",
                                                     "bkmkstart",
                                                     "category",
                                                     "colorschememapping",
                                                     "comment",
                                                     "company",
                                                     "creatim",
                                                     "datastore",
                                                     "doccomm",
                                                     "docvar",
                                                     "fldinst",
                                                     "filetbl",
                                                     "fonttbl",
                                                     "footer",
                                                     "footerf",
                                                     "footerl",
                                                     "footerr",
                                                     "footnote",
                                                     "ftncn",
                                                     "ftnsep",
                                                     "ftnsepc",
                                                     "generator",
                                                     "header",
                                                     "headerf",
                                                     "headerl",
                                                     "headerr",
                                                     "info",
                                                     "keywords",
                                                     "latentstyles",
                                                     "listoverridetable",
                                                     "listtable",
                                                     "nonshppict",
                                                     "object",
                                                     "pict",
                                                     "pn",
                                                     "revtbl",
                                                     "rsidtbl",
                                                     "shppict",
                                                     "stylesheet",
                                                     "themedata",
                                                     "title",
                                                     "xe",
                                                     "xmlnstbl"};

// Exact, case-sensitive match against the list.
bool isSkippedDestination(std::string_view word) {
    return std::find(std::begin(kSkippedDestinations), std::end(kSkippedDestinations), word) !=
           std::end(kSkippedDestinations);
}

enum class Destination { Text, ColorTable, Skip };

// Everything a group saves and its closing brace restores.
struct GroupState {
    RichStyle style;
    int leftIndent = 0;
    int firstLineIndent = 0;
    int fallbackLength = 1;  // \ucN: characters that stand in for each \uN
    bool hidden = false;
    Destination destination = Destination::Text;
};

// Construct it over the input, then call read once; read moves the document out.
class RtfReader {
  public:
    // The base state is never popped (closeGroup refuses at size 1), so stack_.back() is always
    // valid.
    explicit RtfReader(std::string_view input) : in_(input) { stack_.emplace_back(); }

    RichDocument read();

  private:
    GroupState& state() { return stack_.back(); }
    bool openGroup();
    bool closeGroup();
    void control();
    void controlWord();
    std::optional<long long> wordParameter();
    void hexCharacter();
    void controlSymbol(char c);
    void word(std::string_view name, std::optional<long long> parameter);
    void colorComponent(std::string_view name, std::optional<long long> parameter);
    bool formattingWord(std::string_view name, std::optional<long long> parameter);
    void symbolWord(std::string_view name);
    void unicode(long long value);
    void text(char32_t cp);
    void emit(char32_t cp);
    void flushSurrogate();
    void endParagraph();
    void endColor();

    std::string_view in_;
    std::size_t pos_ = 0;
    std::vector<GroupState> stack_;
    // Counts opening braces beyond kMaxGroupDepth; each matching '}' counts down before any real
    // group is popped.
    std::size_t ignoredDepth_ = 0;  // groups nested too deep: read past, never interpreted
    int skip_ = 0;                  // fallback characters still to skip after \uN
    std::optional<char32_t> highSurrogate_;
    // Index 0 is usually the empty entry before the first ';'; a nullopt entry means the text's
    // own colour.
    std::vector<std::optional<std::uint32_t>> colors_;
    // -1 marks a component the current entry has not given.
    std::array<int, 3> component_{-1, -1, -1};
    RichDocument document_;
    RichParagraph paragraph_;
};

// Bytes after the document's own closing brace are never read.
RichDocument RtfReader::read() {
    while (pos_ < in_.size()) {
        const char c = in_[pos_];
        if (c == '{') {
            ++pos_;
            skip_ = 0;
            openGroup();
        } else if (c == '}') {
            ++pos_;
            skip_ = 0;
            if (closeGroup()) {
                break;  // the document's own group has closed
            }
        } else if (c == '\\') {
            ++pos_;
            control();
        } else if (c == '\r' || c == '\n') {
            // Line breaks in the RTF source are layout only; a paragraph ends only with \par and
            // the like.
            ++pos_;
        } else {
            // Text bytes may be UTF-8 or Windows-1252; either way one character counts as one
            // fallback character.
            const char32_t cp = nextCharacter(in_, pos_);
            if (skip_ > 0) {
                --skip_;
            } else {
                text(cp);
            }
        }
    }
    // A high surrogate still waiting at the end becomes the replacement character.
    flushSurrogate();
    // The last paragraph counts even without a closing \par, but only if it has text.
    if (!paragraph_.runs.empty()) {
        document_.paragraphs.push_back(std::move(paragraph_));
    }
    return std::move(document_);
}

bool RtfReader::openGroup() {
    // Once ignoring starts, every nested group is only counted.
    if (ignoredDepth_ > 0 || stack_.size() > kMaxGroupDepth) {
        ++ignoredDepth_;
        return false;
    }
    stack_.push_back(stack_.back());
    return true;
}

// Returns true only when the group just closed leaves the base state alone: the document's group
// has ended.
bool RtfReader::closeGroup() {
    if (ignoredDepth_ > 0) {
        --ignoredDepth_;
        return false;
    }
    if (stack_.size() <= 1) {
        return false;  // a stray brace
    }
    // Flushed before the pop, so a waiting surrogate shows in the closing group's own style.
    flushSurrogate();
    stack_.pop_back();
    return stack_.size() == 1;
}

void RtfReader::control() {
    // A backslash at the very end of the input is ignored.
    if (pos_ >= in_.size()) {
        return;
    }
    const char c = in_[pos_];
    if (isAsciiLetter(c)) {
        controlWord();
        return;
    }
    ++pos_;
    if (c == '\'') {
        hexCharacter();
        return;
    }
    if (skip_ > 0) {
        --skip_;
        return;
    }
    controlSymbol(c);
}

void RtfReader::controlWord() {
    const std::size_t start = pos_;
    while (pos_ < in_.size() && isAsciiLetter(in_[pos_])) {
        ++pos_;
    }
    const std::string_view name = in_.substr(start, pos_ - start);
    const std::optional<long long> parameter = wordParameter();
    // One space after a control word is its delimiter, not text.
    if (pos_ < in_.size() && in_[pos_] == ' ') {
        ++pos_;
    }
    // Binary data is jumped over even when it would count as a fallback character, clamped to what
    // remains of the input.
    if (name == "bin") {
        // Binary data of the given length follows; it is never text.
        const auto length = static_cast<std::size_t>(std::max(parameter.value_or(0), 0LL));
        pos_ += std::min(length, in_.size() - pos_);
    }
    // A whole control word counts as one fallback character.
    if (skip_ > 0) {
        --skip_;
        return;
    }
    if (name.size() <= kMaxWordLength) {
        word(name, parameter);
    }
}

// The signed number after a control word, capped; nothing when none follows.
std::optional<long long> RtfReader::wordParameter() {
    // '-' is a sign only when a digit follows; in "\li-x" there is no parameter and '-' is read as
    // text.
    const bool negative = pos_ + 1 < in_.size() && in_[pos_] == '-' && isAsciiDigit(in_[pos_ + 1]);
    if (negative) {
        ++pos_;
    }
    if (pos_ >= in_.size() || !isAsciiDigit(in_[pos_])) {
        return std::nullopt;
    }
    long long value = 0;
    while (pos_ < in_.size() && isAsciiDigit(in_[pos_])) {
        value = std::min(value * 10 + (in_[pos_] - '0'), kMaxParameter);
        ++pos_;
    }
    return negative ? -value : value;
}

// \'hh: one Windows-1252 byte.
void RtfReader::hexCharacter() {
    // On a malformed \' only the backslash and quote are consumed; the next bytes read as text.
    if (pos_ + 2 > in_.size() || hexValue(in_[pos_]) < 0 || hexValue(in_[pos_ + 1]) < 0) {
        return;
    }
    // "\'e9" gives 14 * 16 + 9 = 0xE9.
    const auto byte =
        static_cast<unsigned char>(hexValue(in_[pos_]) * 16 + hexValue(in_[pos_ + 1]));
    pos_ += 2;
    if (skip_ > 0) {
        --skip_;
        return;
    }
    text(fromWindows1252(byte));
}

void RtfReader::controlSymbol(char c) {
    switch (c) {
        case '\\':
        case '{':
        case '}':
            text(static_cast<unsigned char>(c));
            break;
        case '~':
            text(0x00A0);
            break;
        case '_':
            text(0x2011);
            break;
        case '*':
            // Marks only the current group, so its unknown destination is skipped until its '}'.
            if (ignoredDepth_ == 0) {
                state().destination = Destination::Skip;
            }
            break;
        // A backslash before a line break is a paragraph break.
        case '\r':
        case '\n':
            endParagraph();
            break;
        default:
            break;  // optional hyphens, index marks and unknown symbols show nothing
    }
}

void RtfReader::word(std::string_view name, std::optional<long long> parameter) {
    // Inside groups past the depth limit no word has any effect.
    if (ignoredDepth_ > 0) {
        return;
    }
    GroupState& s = state();
    if (isSkippedDestination(name)) {
        s.destination = Destination::Skip;
        return;
    }
    // A new colour table replaces any earlier one, and the components start unset.
    if (name == "colortbl") {
        s.destination = Destination::ColorTable;
        colors_.clear();
        component_ = {-1, -1, -1};
        return;
    }
    if (s.destination == Destination::ColorTable) {
        colorComponent(name, parameter);
        return;
    }
    if (name == "u") {
        if (parameter) {
            unicode(*parameter);
        }
        return;
    }
    if (s.destination == Destination::Skip) {
        return;
    }
    if (!formattingWord(name, parameter)) {
        symbolWord(name);
    }
}

void RtfReader::colorComponent(std::string_view name, std::optional<long long> parameter) {
    // A missing parameter gives 0; "\red300" clamps to 255.
    const int value = clampInt(parameter.value_or(0), 0, 255);
    if (name == "red") {
        component_[0] = value;
    } else if (name == "green") {
        component_[1] = value;
    } else if (name == "blue") {
        component_[2] = value;
    }
}

// Paragraph ends, tabs, indents and the character style; false for a word that is none of them.
bool RtfReader::formattingWord(std::string_view name, std::optional<long long> parameter) {
    GroupState& s = state();
    // "\b" and "\b1" turn a style on, "\b0" turns it off.
    const bool on = parameter.value_or(1) != 0;
    // Line, page, section and row breaks all end a paragraph in this model.
    if (name == "par" || name == "line" || name == "sect" || name == "page" || name == "row") {
        endParagraph();
    } else if (name == "tab" || name == "cell") {
        text(U'\t');
    } else if (name == "pard") {
        s.leftIndent = 0;
        s.firstLineIndent = 0;
    } else if (name == "plain") {
        s.style = RichStyle{};
        s.hidden = false;
    } else if (name == "b") {
        s.style.bold = on;
    } else if (name == "i") {
        s.style.italic = on;
    } else if (name == "ulnone") {
        s.style.underline = false;
    } else if (name.starts_with("ul") && name != "ulc") {
        // \ul and its kinds: double, dotted, wave, word...
        s.style.underline = on;
    } else if (name == "v") {
        s.hidden = on;
    } else if (name == "fs") {
        // "\fs" without a number gives 0, the viewer's default size.
        s.style.halfPoints = clampInt(parameter.value_or(0), 0, kMaxHalfPoints);
    } else if (name == "cf") {
        const long long index = parameter.value_or(0);
        // An index outside the table gives the text's own colour, as does the empty entry 0.
        s.style.color = index >= 0 && index < static_cast<long long>(colors_.size())
                            ? colors_[static_cast<std::size_t>(index)]
                            : std::nullopt;
    } else if (name == "li") {
        s.leftIndent = clampInt(parameter.value_or(0), -kMaxIndentTwips, kMaxIndentTwips);
    } else if (name == "fi") {
        s.firstLineIndent = clampInt(parameter.value_or(0), -kMaxIndentTwips, kMaxIndentTwips);
    } else if (name == "uc") {
        s.fallbackLength = clampInt(parameter.value_or(1), 0, 16);
    } else {
        return false;
    }
    return true;
}

// Words that stand for one character.
void RtfReader::symbolWord(std::string_view name) {
    if (name == "lquote") {
        text(0x2018);
    } else if (name == "rquote") {
        text(0x2019);
    } else if (name == "ldblquote") {
        text(0x201C);
    } else if (name == "rdblquote") {
        text(0x201D);
    } else if (name == "bullet") {
        text(0x2022);
    } else if (name == "endash") {
        text(0x2013);
    } else if (name == "emdash") {
        text(0x2014);
    } else if (name == "enspace" || name == "emspace" || name == "qmspace") {
        text(U' ');
    }
}

void RtfReader::unicode(long long value) {
    skip_ = state().fallbackLength;
    if (value < 0) {
        value += 65536;
    }
    if (value < 0 || value > 0xFFFF) {
        text(kReplacement);
        return;
    }
    const auto cp = static_cast<char32_t>(value);
    // A second high half in a row flushes the first as the replacement character.
    if (cp >= 0xD800 && cp <= 0xDBFF) {
        flushSurrogate();
        highSurrogate_ = cp;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF && highSurrogate_) {
        const char32_t high = *highSurrogate_;
        highSurrogate_.reset();
        emit(0x10000 + ((high - 0xD800) << 10) + (cp - 0xDC00));
    } else {
        // Other values, a lone low half among them, go through text(), which first flushes any
        // waiting high half.
        text(cp);
    }
}

void RtfReader::text(char32_t cp) {
    flushSurrogate();
    emit(cp);
}

void RtfReader::emit(char32_t cp) {
    if (ignoredDepth_ > 0) {
        return;
    }
    // Characters inside a colour table only ever close an entry at ';'.
    const GroupState& s = stack_.back();
    if (s.destination == Destination::ColorTable) {
        if (cp == U';') {
            endColor();
        }
        return;
    }
    if (s.destination != Destination::Text || s.hidden) {
        return;
    }
    appendCharacter(paragraph_, cp, s.style);
    // The paragraph takes the indents current at its latest character; endParagraph overwrites
    // them with the state at the break.
    paragraph_.leftIndent = s.leftIndent;
    paragraph_.firstLineIndent = s.firstLineIndent;
}

void RtfReader::flushSurrogate() {
    if (highSurrogate_) {
        highSurrogate_.reset();
        emit(kReplacement);
    }
}

void RtfReader::endParagraph() {
    flushSurrogate();
    const GroupState& s = stack_.back();
    // A break inside a skipped group or the colour table ends nothing; in text, empty paragraphs
    // are kept as blank lines.
    if (ignoredDepth_ > 0 || s.destination != Destination::Text) {
        return;
    }
    paragraph_.leftIndent = s.leftIndent;
    paragraph_.firstLineIndent = s.firstLineIndent;
    document_.paragraphs.push_back(std::move(paragraph_));
    paragraph_ = RichParagraph{};
}

void RtfReader::endColor() {
    std::optional<std::uint32_t> color;
    // An entry with no component, like the leading ';' of "{\colortbl ;...}", stays nullopt.
    if (component_[0] >= 0 || component_[1] >= 0 || component_[2] >= 0) {
        const auto part = [](int v) { return static_cast<std::uint32_t>(std::max(v, 0)); };
        // Missing components count as 0: "\red255\green128;" gives 255 + 256 * 128 = 33023.
        color = part(component_[0]) + 256 * part(component_[1]) + 65536 * part(component_[2]);
    }
    colors_.push_back(color);
    component_ = {-1, -1, -1};
}

bool isRtf(std::string_view input, std::size_t& start) {
    std::size_t pos = 0;
    // A UTF-8 byte order mark and leading whitespace are passed over; `start` is set even when the
    // input is not RTF, so plain text loses them too.
    if (input.starts_with("\xEF\xBB\xBF")) {
        pos = 3;
    }
    while (pos < input.size() &&
           (input[pos] == ' ' || input[pos] == '\t' || input[pos] == '\r' || input[pos] == '\n')) {
        ++pos;
    }
    start = pos;
    return input.substr(pos).starts_with("{\\rtf");
}

void writeEscaped(std::string& out, std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = nextCharacter(utf8, pos);
        if (cp == U'\\' || cp == U'{' || cp == U'}') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == U'\t') {
            out += "\\tab ";
        } else if (cp >= 0x20 && cp < 0x7F) {
            out += static_cast<char>(cp);
        } else if (const auto c = kept(cp)) {
            // \uN takes a signed 16-bit number; characters beyond it go as a surrogate pair.
            auto unit = [&out](char32_t u) {
                out += "\\u" + std::to_string(static_cast<std::int16_t>(u)) + "?";
            };
            if (*c > 0xFFFF) {
                // For example U+1F600 is written as the halves 0xD83D and 0xDE00.
                unit(0xD800 + ((*c - 0x10000) >> 10));
                unit(0xDC00 + ((*c - 0x10000) & 0x3FF));
            } else {
                unit(*c);
            }
        }
    }
}

}  // namespace

std::string RichParagraph::text() const {
    std::string all;
    for (const RichRun& run : runs) {
        all += run.text;
    }
    return all;
}

// Decodes the input as the reader decodes text bytes, so invalid UTF-8 reads as Windows-1252 and
// controls other than tab are dropped.
void RichParagraph::append(std::string_view utf8, const RichStyle& style) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        appendCharacter(*this, nextCharacter(utf8, pos), style);
    }
}

std::string RichDocument::plainText() const {
    std::string all;
    // '\n' goes between paragraphs, never after the last one.
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) {
            all += '\n';
        }
        all += paragraphs[i].text();
    }
    return all;
}

RichDocument readRichText(std::string_view input) {
    std::size_t start = 0;
    if (isRtf(input, start)) {
        return RtfReader(input.substr(start)).read();
    }
    RichDocument document;
    // Every line becomes a paragraph, an empty one too, because emplace_back runs before append.
    for (const std::string& line : splitLines(input.substr(start))) {
        document.paragraphs.emplace_back().append(line);
    }
    return document;
}

std::string writeRichText(const RichDocument& document) {
    // Distinct colours in order of first use; a colour's table index is its place here plus one.
    std::vector<std::uint32_t> colors;
    for (const RichParagraph& paragraph : document.paragraphs) {
        for (const RichRun& run : paragraph.runs) {
            if (run.style.color &&
                std::find(colors.begin(), colors.end(), *run.style.color) == colors.end()) {
                colors.push_back(*run.style.color);
            }
        }
    }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}";
    if (!colors.empty()) {
        // Entry 0 is the text's own colour.
        out += "\r\n{\\colortbl ;";
        for (const std::uint32_t color : colors) {
            out += "\\red" + std::to_string(color & 0xFF) + "\\green" +
                   std::to_string((color >> 8) & 0xFF) + "\\blue" +
                   std::to_string((color >> 16) & 0xFF) + ";";
        }
        out += "}";
    }
    out += "\r\n";
    for (const RichParagraph& paragraph : document.paragraphs) {
        // \pard resets the indents, so each paragraph's own values never carry into the next.
        out += "\\pard";
        if (paragraph.leftIndent != 0) {
            out += "\\li" + std::to_string(paragraph.leftIndent);
        }
        if (paragraph.firstLineIndent != 0) {
            out += "\\fi" + std::to_string(paragraph.firstLineIndent);
        }
        for (const RichRun& run : paragraph.runs) {
            // An empty run would only write formatting that has no text.
            if (run.text.empty()) {
                continue;
            }
            const RichStyle& style = run.style;
            // \plain resets the style, so each run's words describe its whole style; halfPoints 0
            // writes no \fs and keeps the default size.
            out += "\\plain";
            out += style.bold ? "\\b" : "";
            out += style.italic ? "\\i" : "";
            out += style.underline ? "\\ul" : "";
            if (style.halfPoints > 0) {
                out += "\\fs" + std::to_string(style.halfPoints);
            }
            if (style.color) {
                const auto at = std::find(colors.begin(), colors.end(), *style.color);
                // Entry 0 of the written table is the empty one, so the first colour collected is
                // \cf1.
                out += "\\cf" + std::to_string(at - colors.begin() + 1);
            }
            // Ends the last control word, so text that starts with a letter or digit is not read
            // as part of it.
            out += ' ';
            writeEscaped(out, run.text);
        }
        // Every paragraph ends with \par, so the reader pushes each one, empty ones included.
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

}  // namespace glidara
