/*
 * A frameless splash centred on the primary screen. It creates the main window from a 100 ms timer
 * rather than in its constructor, so the event loop can paint the splash first. If the factory
 * returns nullptr, it stops, hides and emits startFailed. Otherwise it shows the main window,
 * hides itself and stops the timer.
 */
#include "ui/SplashWindow.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace glidara {

SplashWindow::SplashWindow(MainFactory createMain, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      createMain_(std::move(createMain)) {
    setFixedSize(420, 220);
    // primaryScreen can be null. The splash then stays at its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Subtracting its own centre gives the top-left corner. For example, a 1920x1040 area
        // centred at (959,519) and the 420x220 rect centred at (209,109) give (750,410).
        move(screen->availableGeometry().center() - rect().center());
    }
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &SplashWindow::tick);
    timer_.start();
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0.0, QColor(70, 130, 200));
    sky.setColorAt(1.0, QColor(200, 225, 250));
    painter.fillRect(rect(), sky);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, QStringLiteral("Glidara"));
    font.setPointSize(11);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(rect().adjusted(0, 60, 0, 0), Qt::AlignCenter,
                     QStringLiteral("Soaring forecasts on your own map - loading..."));
}

void SplashWindow::tick() {
    // This guard stops a tick from doing anything once the main window is up.
    if (main_ != nullptr && main_->isVisible()) {
        return;
    }
    if (main_ == nullptr) {
        main_ = createMain_();
        if (main_ == nullptr) {
            timer_.stop();
            hide();
            Q_EMIT startFailed();
            return;
        }
    }
    main_->show();
    hide();
    // The hand-over is done; the main window owns the program from here on.
    timer_.stop();
}

}  // namespace glidara
