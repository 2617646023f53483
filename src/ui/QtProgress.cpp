#include "ui/QtProgress.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QStatusBar>

namespace glidara {

QtProgress::QtProgress(QStatusBar* bar) : bar_(bar) {
    QCoreApplication::instance()->installEventFilter(this);
}

QtProgress::~QtProgress() {
    QCoreApplication::instance()->removeEventFilter(this);
    bar_->clearMessage();
}

void QtProgress::show(const std::string& text) {
    bar_->showMessage(QString::fromStdString(text) + QStringLiteral("   (Esc stops)"));
    QCoreApplication::processEvents();
}

bool QtProgress::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancelled_ = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace glidara
