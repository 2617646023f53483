#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glidara {

// Rich text as the day notes and the help window use it: paragraphs of runs, each run with its
// character formatting. Read from and written as RTF; the window maps it to its own text
// document.

// The character formatting of a run.
struct RichStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 0;                  // font size in half points; 0: the viewer's default size
    std::optional<std::uint32_t> color;  // red + 256 * green + 65536 * blue; none: text colour

    bool operator==(const RichStyle&) const = default;
};

struct RichRun {
    std::string text;  // UTF-8; no control characters other than tab
    RichStyle style;

    bool operator==(const RichRun&) const = default;
};

struct RichParagraph {
    std::vector<RichRun> runs;
    int leftIndent = 0;       // twips (1/1440 inch)
    int firstLineIndent = 0;  // twips, from the left indent; negative for a hanging indent

    // The text of the paragraph without formatting.
    std::string text() const;
    // Adds text in a style, joining it to the last run when that has the same style.
    void append(std::string_view utf8, const RichStyle& style = {});

    bool operator==(const RichParagraph&) const = default;
};

struct RichDocument {
    std::vector<RichParagraph> paragraphs;

    // The paragraphs' texts, one line each.
    std::string plainText() const;

    bool operator==(const RichDocument&) const = default;
};

// Limits the reader keeps to, whatever the input says.
inline constexpr int kMaxHalfPoints = 2000;
inline constexpr int kMaxIndentTwips = 31680;  // 22 inches

// Reads RTF. Formatting outside the model (fonts, spacing, tables, pictures, fields' codes,
// styles) is skipped, so a document from another editor still reads as its text. Input that is
// not RTF reads as plain text, one paragraph per line. Never fails.
RichDocument readRichText(std::string_view input);

// Writes a document as RTF (ASCII only; other characters as \uN) that readRichText reads back
// unchanged.
std::string writeRichText(const RichDocument& document);

}  // namespace glidara
