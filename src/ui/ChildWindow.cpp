#include "ui/ChildWindow.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace glidara {

QRect placedOver(const QRect& owner, const QSize& size, const QRect& screen) {
    const QSize fitted = size.boundedTo(screen.size());
    QRect placed(QPoint(0, 0), fitted);
    placed.moveCenter(owner.center());
    placed.moveLeft(std::clamp(placed.left(), screen.left(), screen.right() + 1 - fitted.width()));
    placed.moveTop(std::clamp(placed.top(), screen.top(), screen.bottom() + 1 - fitted.height()));
    return placed;
}

void showOverOwner(QWidget* window) {
    if (!window->isVisible()) {
        const QWidget* owner =
            window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
        if (owner != nullptr && owner->screen() != nullptr) {
            // A window not sized by its maker opens at the size its layout asks for.
            const QSize wanted =
                window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
            // The frame around the window is the window system's; room is kept for its title.
            const QSize frame = window->frameGeometry().size() - window->geometry().size();
            const QRect placed = placedOver(owner->frameGeometry(), wanted + frame,
                                            owner->screen()->availableGeometry());
            window->resize(placed.size() - frame);
            window->move(placed.topLeft());
        }
    }
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace glidara
