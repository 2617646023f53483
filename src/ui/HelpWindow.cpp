/*
 * Shows a rich document in a read-only text view that fills a top-level window. showDocument
 * refills the view, goes back to the top, fits the window to the screen, centres it and brings it
 * forward. Closing the window reports back through `closed`.
 */
#include "ui/HelpWindow.h"

#include <QCloseEvent>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include "pages/HelpText.h"
#include "ui/RichTextDocument.h"

namespace glidara {

HelpWindow::HelpWindow(std::function<void()> closed, QWidget* parent)
    : QWidget(parent, Qt::Window), closed_(std::move(closed)) {
    setObjectName("Help");
    setWindowTitle(tr("Glidara Help"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new QTextEdit(this);
    view_->setObjectName("HelpText");
    view_->setReadOnly(true);
    view_->document()->setDocumentMargin(12);
    layout->addWidget(view_);
    resize(760, 680);
}

void HelpWindow::showDocument(const RichDocument& document) {
    fillTextDocument(document, *view_->document());
    view_->moveCursor(QTextCursor::Start);
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->geometry();
        // The window only shrinks here: if it is larger than the screen it is cut down to the
        // screen's size, so the centring below works on a size that fits.
        resize(std::min(width(), area.width()), std::min(height(), area.height()));
        const ScreenPosition at = centredOnScreen(area.width(), area.height(), width(), height());
        move(area.left() + at.left, area.top() + at.top);
    }
    show();
    raise();
    activateWindow();
}

void HelpWindow::closeEvent(QCloseEvent* event) {
    // Accepting lets the window close, and the callback then tells the owner it has gone.
    event->accept();
    if (closed_) {
        closed_();
    }
}

}  // namespace glidara
