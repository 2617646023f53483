#pragma once

#include <QRect>

class QWidget;

namespace glidara {

// Where a window of `size` opens over its owner's frame `owner`: centred on it, then moved (and
// shrunk, when larger) to lie whole within the screen's available area `screen`.
QRect placedOver(const QRect& owner, const QSize& size, const QRect& screen);

// Brings a child window of the main window to the front. Not yet shown, it first opens over the
// main window, whole on that window's screen.
void showOverOwner(QWidget* window);

}  // namespace glidara
