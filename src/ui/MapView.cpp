#include "ui/MapView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "app/Session.h"
#include "display/qt/QImageCanvas.h"

namespace glidara {

MapView::MapView(Session& session, QImageCanvas& canvas, QWidget* parent)
    : QWidget(parent), session_(session), canvas_(canvas) {
    setObjectName("MapArea");
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
    setMouseTracking(true);
    curs_ = new QLabel(this);
    curs_->setObjectName("Curs");
    curs_->setAutoFillBackground(true);
    curs_->setBackgroundRole(QPalette::ToolTipBase);
    curs_->setForegroundRole(QPalette::ToolTipText);
    curs_->hide();
}

void MapView::reportGeometry() {
    WindowGeometry window;
    window.innerWidth = window.outerWidth = width();
    window.innerHeight = window.outerHeight = height();
    session_.selection().setWindow(window);
}

std::pair<double, double> MapView::mapPoint(const QPointF& position) const {
    const GeoTransform& t = session_.scene().transform();
    const PicturePlacement at = session_.scene().placement();
    return {t.leftLon + (position.x() - at.left) * t.lonPerPixel,
            t.topLat + (position.y() - at.top) * t.latPerPixel};
}

void MapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const PicturePlacement at = session_.scene().placement();
    painter.drawImage(QPointF(at.left, at.top), canvas_.composed());
}

void MapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        const auto [lon, lat] = mapPoint(event->position());
        session_.mapRightClick(lon, lat);
        Q_EMIT menuRequested(event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        const auto [lon, lat] = mapPoint(event->position());
        session_.scene().dragStart(lon, lat);
    }
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    session_.selection().CombosOff();
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        const auto [lon, lat] = mapPoint(event->position());
        session_.scene().dragMove(lon, lat);
        update();
    }
    showTurnpointHint(event->position());
}

void MapView::showTurnpointHint(const QPointF& position) {
    const auto [lon, lat] = mapPoint(position);
    const auto hint = session_.scene().turnpointHintText(lon, lat);
    if (!hint) {
        if (curs_->isVisible()) {
            curs_->hide();
        }
        return;
    }
    curs_->setText(QString::fromStdString(*hint));
    curs_->adjustSize();
    const QPoint at = position.toPoint();
    curs_->move(at.x() + curs_->height(), at.y());
    curs_->show();
    curs_->raise();
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        session_.scene().dragEnd(session_.view().circlesShown);
        update();
    }
}

void MapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    reportGeometry();
}

}  // namespace glidara
