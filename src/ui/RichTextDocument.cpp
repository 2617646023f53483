/*
 * Converts between the program's rich-text model and a QTextDocument, in both directions.
 * fillTextDocument clears the document and writes one block per paragraph, turning indents from
 * twips into pixels and inserting each run with its character format. richTextOf walks the blocks
 * and their fragments back and rounds pixels to twips. Styles cross through charFormatOf and
 * styleOf, which use the same colour packing and half-point sizes, so bold, italic, underline,
 * size and colour come back as they were written.
 */
#include "ui/RichTextDocument.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <cmath>

#include "ui/QtText.h"

namespace glidara {

namespace {

// Indents are kept in twips, Qt's margins in device-independent pixels (96 to the inch).
constexpr double kTwipsPerPixel = 15.0;

QTextCharFormat charFormatOf(const RichStyle& style) {
    QTextCharFormat format;
    format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style.italic);
    format.setFontUnderline(style.underline);
    // A size of zero or less leaves the font size unset, so the document default applies; 21
    // half-points gives 10.5 pt.
    if (style.halfPoints > 0) {
        format.setFontPointSize(style.halfPoints / 2.0);
    }
    if (style.color) {
        // The colour is packed with red in the low byte, then green, then blue, so 0x0000FF is
        // pure red.
        const std::uint32_t c = *style.color;
        format.setForeground(QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                    static_cast<int>((c >> 16) & 0xFF)));
    }
    return format;
}

RichStyle styleOf(const QTextCharFormat& format) {
    RichStyle style;
    style.bold = format.fontWeight() >= QFont::Bold;
    style.italic = format.fontItalic();
    style.underline = format.fontUnderline();
    // Only a point size that is set and positive is read back, so text at the default size keeps
    // halfPoints at its default.
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0) {
        style.halfPoints = static_cast<int>(std::lround(format.fontPointSize() * 2));
    }
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        const QColor c = format.foreground().color();
        // Packs the colour the same way charFormatOf unpacks it, red lowest.
        style.color = static_cast<std::uint32_t>(c.red()) +
                      256u * static_cast<std::uint32_t>(c.green()) +
                      65536u * static_cast<std::uint32_t>(c.blue());
    }
    return style;
}

}  // namespace

void fillTextDocument(const RichDocument& rich, QTextDocument& document) {
    document.clear();
    QTextCursor cursor(&document);
    bool first = true;
    for (const RichParagraph& paragraph : rich.paragraphs) {
        QTextBlockFormat block;
        // A 720-twip indent becomes 48 pixels.
        block.setLeftMargin(paragraph.leftIndent / kTwipsPerPixel);
        block.setTextIndent(paragraph.firstLineIndent / kTwipsPerPixel);
        if (paragraph.firstLineIndent < 0) {
            // A hanging indent (a list item): the first tab goes to the left indent, as in RTF.
            // Qt measures tab positions from where the first line starts.
            block.setTabPositions({QTextOption::Tab(-paragraph.firstLineIndent / kTwipsPerPixel,
                                                    QTextOption::LeftTab)});
        }
        // The cleared document already holds one block, which takes the first paragraph's format.
        // Each later paragraph opens a new block with a plain character format, so no style
        // carries over from the run before.
        if (first) {
            cursor.setBlockFormat(block);
            first = false;
        } else {
            cursor.insertBlock(block, QTextCharFormat());
        }
        for (const RichRun& run : paragraph.runs) {
            cursor.insertText(qs(run.text), charFormatOf(run.style));
        }
    }
}

RichDocument richTextOf(const QTextDocument& document) {
    RichDocument rich;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        RichParagraph& paragraph = rich.paragraphs.emplace_back();
        const QTextBlockFormat format = block.blockFormat();
        // Rounding to whole twips undoes the division made on filling: 48 pixels gives back 720.
        paragraph.leftIndent = static_cast<int>(std::lround(format.leftMargin() * kTwipsPerPixel));
        paragraph.firstLineIndent =
            static_cast<int>(std::lround(format.textIndent() * kTwipsPerPixel));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid()) {
                paragraph.append(fragment.text().toStdString(), styleOf(fragment.charFormat()));
            }
        }
    }
    // An empty document still has one empty block.
    if (rich.paragraphs.size() == 1 && rich.paragraphs.front() == RichParagraph{}) {
        rich.paragraphs.clear();
    }
    return rich;
}

}  // namespace glidara
