#pragma once

#include <QWidget>
#include <functional>

class QLabel;

namespace glidara {

class QImageCanvas;
class Session;

// The map area: shows the drawn map picture where the session places it, pans it by dragging
// with the left button and offers the map menu on the right button.
class MapView : public QWidget {
    Q_OBJECT
  public:
    MapView(Session& session, QImageCanvas& canvas, QWidget* parent = nullptr);

    // Tells the session the size of the area the picture is placed in.
    void reportGeometry();
    // Zooms by `factor` about the pointer when it is over the map, else about the middle.
    void zoomAboutPointer(double factor);

  Q_SIGNALS:
    void menuRequested(const QPoint& globalPosition);
    // The pointer moved to a point of the picture (pixels), or left the map.
    void pointerAt(QPointF picturePoint);
    void pointerLeft();
    // The wheel or a zoom key zoomed the picture.
    void zoomed();
    // The left button was pressed and released without dragging.
    void clicked(QPointF picturePoint);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    // The map coordinates (longitude, latitude) under a point of the widget.
    std::pair<double, double> mapPoint(const QPointF& position) const;
    // The picture pixel under a point of the widget.
    QPointF picturePoint(const QPointF& position) const;

    // The turnpoint hint beside the pointer (`cursorReadout_`).
    void showTurnpointHint(const QPointF& position);

    Session& session_;
    QImageCanvas& canvas_;
    QLabel* cursorReadout_;
    bool dragging_ = false;
    QPointF pressedAt_;
};

}  // namespace glidara
