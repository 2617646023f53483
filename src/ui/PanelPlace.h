#pragma once

#include <QPoint>
#include <QWidget>
#include <algorithm>

namespace glidara {

// Where a panel floating over its parent goes when dragged to `to`: the nearest place that
// keeps it whole inside the parent (its top-left corner inside when it is the larger).
inline QPoint keptInParent(const QWidget* panel, QPoint to) {
    const QWidget* parent = panel->parentWidget();
    if (parent == nullptr) {
        return to;
    }
    const int right = std::max(0, parent->width() - panel->width());
    const int bottom = std::max(0, parent->height() - panel->height());
    return QPoint(std::clamp(to.x(), 0, right), std::clamp(to.y(), 0, bottom));
}

}  // namespace glidara
