#pragma once

#include <QObject>
#include <QPointF>
#include <optional>

class QFrame;
class QLabel;
class QStatusBar;
class QWidget;

namespace glidara {

class Session;

// The values under the pointer in the status bar, and the panel a click pins over the map with
// every parameter at that point for the hour shown. The session's scene decides both.
class PointReadoutView : public QObject {
    Q_OBJECT
  public:
    PointReadoutView(Session& session, QStatusBar& statusBar, QWidget* mapArea);

    // The pointer is over a point of the picture (pixels), or has left the map.
    void pointerAt(QPointF picturePoint);
    void pointerLeft();
    // A click on the map pins the point under it.
    void clicked(QPointF picturePoint);
    // Redraws the readout under the pointer and the pinned panel for what is shown now: the
    // hour, parameter, day and map.
    void render();

  private:
    void showLine();

    Session& session_;
    std::optional<QPointF> pointer_;  // the picture point under the pointer, while over the map
    QLabel* line_;
    QFrame* panel_;
    QLabel* values_;
};

}  // namespace glidara
