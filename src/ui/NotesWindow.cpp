/*
 * A window for editing notes. showNotes loads a rich document into the text box and brings the
 * window to the front; closeEvent turns the box back into a document and offers it to the
 * callback. A false answer cancels the close, so the notes stay open for editing.
 */
#include "ui/NotesWindow.h"

#include <QCloseEvent>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ui/RichTextDocument.h"

namespace glidara {

NotesWindow::NotesWindow(std::function<bool(const RichDocument&)> closed, QWidget* parent)
    : QWidget(parent, Qt::Window), closed_(std::move(closed)) {
    setObjectName("Comments");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    box_ = new QTextEdit(this);
    box_->setObjectName("notesText");
    box_->setAcceptRichText(true);
    box_->setPlaceholderText(
        tr("Your notes on this day: how it turned out, where you flew. They are kept when this "
           "window closes, and the day is marked with * in the date list."));
    layout->addWidget(box_);
    resize(480, 320);
}

void NotesWindow::showNotes(const std::string& title, const RichDocument& notes) {
    setWindowTitle(QString::fromStdString(title));
    // The box is emptied before it is filled, so the previous day's text cannot carry over.
    box_->clear();
    fillTextDocument(notes, *box_->document());
    show();
    raise();
    activateWindow();
}

void NotesWindow::closeEvent(QCloseEvent* event) {
    // With no callback the window always closes, and the notes are not handed anywhere.
    if (closed_ && !closed_(richTextOf(*box_->document()))) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace glidara
