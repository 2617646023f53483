/*
 * Tests the rich text model, its writer and its reader. A document using every style and paragraph
 * setting must survive writing and reading unchanged, in output that is plain ASCII.
 * RichParagraph::append must filter control bytes and merge neighbouring runs of equal style.
 * Documents from other editors must read as their text and formatting. Out-of-range numbers must
 * be clamped, and very deep group nesting must be read past.
 */
#include "common/RichText.h"

#include <gtest/gtest.h>

namespace glidara {
namespace {

// Default style with only bold set, so equal calls give equal styles and adjacent bold runs can
// merge.
RichStyle bold() {
    RichStyle s;
    s.bold = true;
    return s;
}

// A document with every kind of formatting the model holds.
RichDocument everything() {
    RichDocument doc;
    RichStyle heading = bold();
    heading.halfPoints = 32;
    heading.color = 0x804000;  // red 0, green 64, blue 128
    // emplace_back returns the new paragraph, so the heading run is appended to it directly.
    doc.paragraphs.emplace_back().append("Getting started", heading);

    RichParagraph& body = doc.paragraphs.emplace_back();
    body.append("Plain, ");
    body.append("bold", bold());
    RichStyle italic;
    italic.italic = true;
    body.append(" italic", italic);
    RichStyle underline;
    underline.underline = true;
    underline.color = 0;  // black, which is a colour of its own, not the text colour
    body.append(" underlined", underline);
    // The backslash and braces need escaping in the file, and the multibyte UTF-8 sequences must
    // come out as ASCII escapes, since the output checked below holds no byte of 0x80 or above.
    body.append(" and back: \\ { } caf\xC3\xA9 \xE2\x82\xAC 20\xC2\xB0 \xF0\x9F\x98\x80");

    doc.paragraphs.emplace_back();  // an empty line

    RichParagraph& item = doc.paragraphs.emplace_back();
    // Indents are in twips: 720 left with -360 first line pulls the bullet half that distance back
    // out.
    item.leftIndent = 720;
    item.firstLineIndent = -360;
    item.append("\xE2\x80\xA2\tA list item with a hanging indent");
    return doc;
}

TEST(RichText, WhatTheWriterWritesReadsBackUnchanged) {
    const RichDocument doc = everything();
    const std::string rtf = writeRichText(doc);
    for (const char c : rtf) {
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "the file is plain ASCII";
    }
    // The output must begin with the RTF header group, which the reader relies on to tell RTF from
    // plain text.
    EXPECT_TRUE(rtf.starts_with("{\\rtf1"));
    EXPECT_EQ(readRichText(rtf), doc);
    // Writing what was read gives the same string again, so the writer is deterministic for an
    // equal model.
    EXPECT_EQ(writeRichText(readRichText(rtf)), rtf);
    // An empty document must also round-trip and not gain a paragraph.
    EXPECT_EQ(readRichText(writeRichText(RichDocument{})), RichDocument{});
}

TEST(RichText, TheModelKeepsOnlyTextAndTabs) {
    RichParagraph p;
    // \x01, \r, \n and \x7F are dropped while the tab stays, leaving "ab\tc" in a default-style
    // run.
    p.append("a\x01\r\nb\tc\x7F");
    p.append("d", bold());
    // "e" has the same style as the last run, "d", so append extends that run rather than adding a
    // third.
    p.append("e", bold());
    ASSERT_EQ(p.runs.size(), 2u) << "a run of the same style is extended";
    EXPECT_EQ(p.runs[0].text, "ab\tc");
    EXPECT_EQ(p.runs[1].text, "de");
    // Bytes that are not UTF-8 are read as Windows-1252.
    RichParagraph legacy;
    legacy.append("caf\xE9 \x80");
    EXPECT_EQ(legacy.text(), "caf\xC3\xA9 \xE2\x82\xAC");
}

// Documents written by other editors read as their text.
TEST(RichText, ForeignDocumentsReadAsTheirText) {
    const struct {
        const char* name;
        const char* rtf;
        const char* text;
    } cases[] = {
        {"word processor with tables of fonts, colours and styles",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{"
         "\\f0\\fnil\\fcharset0 "
         "Calibri;}{\\f1\\fnil\\fcharset2 Symbol;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
         "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n\\pard\\sa200\\sl276\\slmult1"
         "\\f0\\fs22\\lang9 Good \\b lift\\b0  today\\par\r\n}\r\n",
         "Good lift today"},
        {"bullets written as list text",
         "{\\rtf1{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
         "\\fi-360\\li720 Ridge\\par}",
         "\xC2\xB7\tRidge"},
        {"code page bytes and unicode with fallbacks",
         "{\\rtf1 caf\\'e9 \\u8364?5 \\uc2\\u8364 xx!\\uc0\\u176 C}",
         "caf\xC3\xA9 \xE2\x82\xAC"
         "5 "
         "\xE2\x82\xAC!\xC2\xB0"
         "C"},
        {"a character beyond 16 bits as a surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?}",
         "\xF0\x9F\x98\x80"},
        {"a lone surrogate", "{\\rtf1 a\\u-10179?b}",
         "a\xEF\xBF\xBD"
         "b"},
        {"fields show their result, not their code",
         "{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt the site}}.}",
         "see the site."},
        {"pictures, binary data, hidden text and unknown groups are skipped",
         "{\\rtf1 a{\\pict\\pngblip 89504e47}b{\\*\\shpinst x}c\\bin2 {}d{\\v hidden}e"
         "{\\*\\unknown stuff}f}",
         "abcdef"},
        {"unknown control words are ignored and escapes kept",
         "{\\rtf1\\madeupword42 x\\~y\\-z \\{\\}\\\\ \\lquote q\\rquote\\emdash}",
         "x\xC2\xA0yz {}\\ \xE2\x80\x98q\xE2\x80\x99\xE2\x80\x94"},
        {"line breaks and table cells", "{\\rtf1 a\\line b\\cell c\\row}", "a\nb\tc"},
        {"unbalanced braces and a cut-off end", "{\\rtf1 {{a}}} ignored after the document", "a"},
        {"a cut-off code page byte is left as text", "{\\rtf1 ab\\'4", "ab4"},
        {"plain text is read line by line", "first line\r\nsecond\tline\n",
         "first line\nsecond\tline"},
    };
    // Only plainText is compared here, so formatting is ignored and the case name labels any
    // failure.
    for (const auto& c : cases) {
        EXPECT_EQ(readRichText(c.rtf).plainText(), c.text) << c.name;
    }
}

TEST(RichText, FormattingIsReadFromOtherEditorsToo) {
    // The colour table's first entry is empty, so \cf1 is blue, \cf2 is red and \cf0 means no
    // colour of its own.
    const RichDocument doc = readRichText(
        "{\\rtf1{\\colortbl;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}"
        "\\pard\\li360\\fi-180\\fs28 Cloudbase \\b\\cf2 6000 ft\\b0\\cf0  \\i today\\i0\\par"
        "{\\ul under}\\ulnone  after\\plain  plain}");
    ASSERT_EQ(doc.paragraphs.size(), 2u);
    const RichParagraph& first = doc.paragraphs[0];
    EXPECT_EQ(first.leftIndent, 360);
    EXPECT_EQ(first.firstLineIndent, -180);
    // Runs are "Cloudbase ", "6000 ft", the single space after \b0\cf0, and "today"; the space run
    // matches the first in style but is not next to it, so it stays separate.
    ASSERT_EQ(first.runs.size(), 4u);
    EXPECT_EQ(first.runs[0].text, "Cloudbase ");
    EXPECT_EQ(first.runs[0].style.halfPoints, 28);
    EXPECT_FALSE(first.runs[0].style.color);
    EXPECT_EQ(first.runs[1].text, "6000 ft");
    EXPECT_TRUE(first.runs[1].style.bold);
    // Red 255 with no green or blue packs to 255, red being the low byte.
    EXPECT_EQ(first.runs[1].style.color, std::optional<std::uint32_t>(255));
    EXPECT_EQ(first.runs[3].text, "today");
    EXPECT_TRUE(first.runs[3].style.italic);

    const RichParagraph& second = doc.paragraphs[1];
    EXPECT_EQ(second.leftIndent, 360) << "paragraph formatting lasts until \\pard";
    ASSERT_EQ(second.runs.size(), 3u);
    EXPECT_TRUE(second.runs[0].style.underline);
    EXPECT_FALSE(second.runs[1].style.underline);
    EXPECT_EQ(second.runs[1].style.halfPoints, 28);
    // \plain resets every character setting, including the size of 28 still in force for " after".
    EXPECT_EQ(second.runs[2].style, RichStyle{});
    EXPECT_EQ(second.runs[2].text, " plain");
}

TEST(RichText, OutlandishNumbersAreHeldToTheirLimits) {
    const RichDocument doc =
        readRichText("{\\rtf1\\li99999999999999\\fi-99999999999\\fs-4 a\\fs123456 b\\cf7 c\\par}");
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    const RichParagraph& p = doc.paragraphs[0];
    EXPECT_EQ(p.leftIndent, kMaxIndentTwips);
    EXPECT_EQ(p.firstLineIndent, -kMaxIndentTwips);
    ASSERT_EQ(p.runs.size(), 2u);
    EXPECT_EQ(p.runs[0].style.halfPoints, 0);
    EXPECT_EQ(p.runs[1].style.halfPoints, kMaxHalfPoints);
    // \cf7 names no entry in a document without a colour table, so "c" keeps the style of "b" and
    // the two merge.
    EXPECT_EQ(p.runs[1].text, "bc") << "a colour missing from the table is the text colour";
}

TEST(RichText, GroupsNestedTooDeepAreReadPastWithoutRecursion) {
    std::string deep = "{\\rtf1 a";
    // 100000 opening braces wrap the bold "x"; the expected "ab" shows that text nested that deep
    // is dropped and the bold does not reach "b".
    deep += std::string(100000, '{') + "\\b x" + std::string(100000, '}') + "b}";
    EXPECT_EQ(readRichText(deep).plainText(), "ab");
}

}  // namespace
}  // namespace glidara
