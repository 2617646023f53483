#pragma once

#include "common/RichText.h"

class QTextDocument;

namespace glidara {

// The rich-text model in Qt's text document and back: paragraphs become blocks with their
// indents, runs become fragments with their character format.
void fillTextDocument(const RichDocument& rich, QTextDocument& document);
RichDocument richTextOf(const QTextDocument& document);

}  // namespace glidara
