/*
 * Reads the pointer and grabs the primary screen through Qt, both in device pixels so that they
 * line up. Each method copes with no primary screen by returning an empty point, no picture or
 * false.
 */
#include "ui/QtScreen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cmath>

#include "display/qt/PictureFile.h"

namespace glidara {

ScreenPoint QtScreen::pointer() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    // The logical position, taken from the screen's corner, is scaled by the device pixel ratio:
    // at 2.0, logical 100,50 becomes pixel 200,100.
    const QPoint at = QCursor::pos(screen) - screen->geometry().topLeft();
    const double ratio = screen->devicePixelRatio();
    return {static_cast<int>(std::lround(at.x() * ratio)),
            static_cast<int>(std::lround(at.y() * ratio))};
}

std::optional<RgbPicture> QtScreen::captureScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return std::nullopt;
    }
    const QPixmap shot = screen->grabWindow(0);
    if (shot.isNull()) {
        return std::nullopt;
    }
    return rgbPictureOf(shot.toImage());
}

bool QtScreen::canCaptureScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Desktops that keep the screen from programs hand back no picture at all.
    return screen != nullptr && !screen->grabWindow(0, 0, 0, 1, 1).isNull();
}

}  // namespace glidara
