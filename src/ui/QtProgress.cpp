/*
 * Reports a long command's steps in the main window's status bar and turns Esc into a cancel
 * request while a step runs. begin() clears the cancel flag and installs an application-wide event
 * filter, and end() removes the filter and hides the fraction bar. show and showFraction process
 * pending events so the window repaints in the middle of a step. The status bar is held through a
 * QPointer, and each use checks it first.
 */
#include "ui/QtProgress.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <algorithm>

#include "ui/QtText.h"

namespace glidara {

QtProgress::QtProgress(QStatusBar* bar) : bar_(bar) {}

QtProgress::~QtProgress() {
    end();
    if (bar_) {
        bar_->clearMessage();
    }
}

void QtProgress::begin() {
    cancelled_ = false;
    // listening_ keeps a second begin() from installing the filter twice.
    if (!listening_) {
        QCoreApplication::instance()->installEventFilter(this);
        listening_ = true;
    }
}

void QtProgress::end() {
    if (listening_) {
        QCoreApplication::instance()->removeEventFilter(this);
        listening_ = false;
        if (bar_) {
            bar_->clearMessage();
        }
    }
    if (fraction_) {
        fraction_->hide();
    }
}

void QtProgress::showFraction(int done, int total) {
    if (!bar_) {
        return;
    }
    if (!fraction_) {
        // The bar is made on first use, parented to the status bar, and kept for later commands;
        // end() only hides it.
        fraction_ = new QProgressBar(bar_);
        fraction_->setObjectName("progressBar");
        fraction_->setMaximumWidth(220);
        bar_->addPermanentWidget(fraction_);
    }
    // A total of zero or less becomes 1 so the range is never empty, and done is clamped into it:
    // 5 of 3 shows a full bar.
    fraction_->setRange(0, std::max(total, 1));
    fraction_->setValue(std::clamp(done, 0, std::max(total, 1)));
    fraction_->show();
    QCoreApplication::processEvents();
}

void QtProgress::show(const std::string& text) {
    static const QRegularExpression escMentioned(QStringLiteral("\\besc\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    QString shown = qs(text);
    // Esc stops only a step that listens for it; some texts carry their own hint already
    // ("(ESC to abort)").
    if (listening_ && !shown.contains(escMentioned)) {
        shown += QStringLiteral("   (Esc stops)");
    }
    if (bar_) {
        bar_->showMessage(shown);
    }
    QCoreApplication::processEvents();
}

bool QtProgress::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // The press is swallowed so that no widget gets it while a step listens; the command
        // learns of it through cancelRequested.
        cancelled_ = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace glidara
