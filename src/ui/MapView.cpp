/*
 * Shows the session's composed map picture and turns pointer input into session calls. A widget
 * point becomes a picture pixel by taking off the scene's placement offset and dividing by its
 * zoom, and then a longitude and latitude through the scene's transform; painting uses the same
 * placement and zoom, so what is drawn and what is hit agree. A left drag feeds the scene's
 * dragStart, dragMove and dragEnd in that order, and a release within a few pixels of the press is
 * also reported as a click. Each move refreshes the turnpoint hint and reports the picture point,
 * and each resize reports the area's size to the selection.
 */
#include "ui/MapView.h"

#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "app/Session.h"
#include "display/qt/QImageCanvas.h"
#include "ui/QtText.h"

namespace glidara {

MapView::MapView(Session& session, QImageCanvas& canvas, QWidget* parent)
    : QWidget(parent), session_(session), canvas_(canvas) {
    setObjectName("MapArea");
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
    // Tracking is needed so moves arrive with no button held; without it the hint and the readout
    // would only change while dragging.
    setMouseTracking(true);
    cursorReadout_ = new QLabel(this);
    cursorReadout_->setObjectName("cursorReadout");
    cursorReadout_->setAutoFillBackground(true);
    cursorReadout_->setBackgroundRole(QPalette::ToolTipBase);
    cursorReadout_->setForegroundRole(QPalette::ToolTipText);
    cursorReadout_->hide();
}

// Called from resizeEvent, so the selection is told the area's size after every change; inner and
// outer sizes are given the same value.
void MapView::reportGeometry() {
    WindowGeometry window;
    window.innerWidth = window.outerWidth = width();
    window.innerHeight = window.outerHeight = height();
    session_.selection().setWindow(window);
}

// Example: placement left 100, top 50 and zoom 2 turn the widget point (300, 250) into picture
// pixel (100, 100).
QPointF MapView::picturePoint(const QPointF& position) const {
    const PicturePlacement at = session_.scene().placement();
    const double zoom = session_.scene().zoom();
    return {(position.x() - at.left) / zoom, (position.y() - at.top) / zoom};
}

// Each degree value is the picture's top-left corner plus the pixel count times the step per
// pixel; with leftLon 5 and lonPerPixel 0.01, pixel x 100 gives longitude 6.
std::pair<double, double> MapView::mapPoint(const QPointF& position) const {
    const GeoTransform& t = session_.scene().transform();
    const QPointF pixel = picturePoint(position);
    return {t.leftLon + pixel.x() * t.lonPerPixel, t.topLat + pixel.y() * t.latPerPixel};
}

void MapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const PicturePlacement at = session_.scene().placement();
    const double zoom = session_.scene().zoom();
    // Translating before scaling keeps the placement in widget pixels while the picture grows
    // about its own top-left corner; smoothing is switched on only when the picture is actually
    // scaled.
    painter.translate(at.left, at.top);
    if (zoom != 1) {
        painter.scale(zoom, zoom);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    }
    painter.drawImage(QPointF(0, 0), canvas_.composed());
}

void MapView::wheelEvent(QWheelEvent* event) {
    // One notch of the wheel zooms by a quarter.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) {
        return;
    }
    session_.scene().zoomAbout(event->position().x(), event->position().y(),
                               std::pow(1.25, notches));
    update();
    Q_EMIT zoomed();
    // The picture has moved under a still pointer, so the point under it is reported again.
    Q_EMIT pointerAt(picturePoint(event->position()));
    event->accept();
}

void MapView::zoomAboutPointer(double factor) {
    // QCursor::pos is in screen coordinates and must be mapped into the widget before it can be
    // tested against its rectangle.
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    const QPointF about =
        rect().contains(pointer) ? QPointF(pointer) : QPointF(width() / 2.0, height() / 2.0);
    session_.scene().zoomAbout(about.x(), about.y(), factor);
    update();
    Q_EMIT zoomed();
}

void MapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        const auto [lon, lat] = mapPoint(event->position());
        // The session learns the clicked map point before the menu is asked for, so the menu can
        // be built for that point.
        session_.mapRightClick(lon, lat);
        Q_EMIT menuRequested(event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        pressedAt_ = event->position();
        const auto [lon, lat] = mapPoint(event->position());
        session_.scene().dragStart(lon, lat);
    }
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    // Any movement closes the selection's lists. Panning needs both the press recorded here and
    // the left button still held.
    session_.selection().closeLists();
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        const auto [lon, lat] = mapPoint(event->position());
        session_.scene().dragMove(lon, lat);
        update();
    }
    showTurnpointHint(event->position());
    Q_EMIT pointerAt(picturePoint(event->position()));
}

void MapView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    Q_EMIT pointerLeft();
}

void MapView::showTurnpointHint(const QPointF& position) {
    const auto [lon, lat] = mapPoint(position);
    const auto hint = session_.scene().turnpointHintText(lon, lat);
    if (!hint) {
        if (cursorReadout_->isVisible()) {
            cursorReadout_->hide();
        }
        return;
    }
    cursorReadout_->setText(qs(*hint));
    cursorReadout_->adjustSize();
    const QPoint at = position.toPoint();
    // The label is shifted right by its own height so that it sits beside the pointer rather than
    // under it.
    cursorReadout_->move(at.x() + cursorReadout_->height(), at.y());
    cursorReadout_->show();
    cursorReadout_->raise();
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        // The drag ends with the view's circle setting passed to the scene.
        session_.scene().dragEnd(session_.view().circlesShown);
        update();
        // A press and release on (nearly) one spot is a click, not a drag.
        if ((event->position() - pressedAt_).manhattanLength() < 3) {
            Q_EMIT clicked(picturePoint(event->position()));
        }
    }
}

void MapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The base handler runs first, and the new size is then reported to the selection.
    reportGeometry();
}

}  // namespace glidara
