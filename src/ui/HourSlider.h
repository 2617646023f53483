#pragma once

#include <QWidget>

class QDoubleSpinBox;
class QPushButton;
class QSlider;
class QTimer;

namespace glidara {

class Session;

// Beside the time list: a slider over the day's held hours, the Play/Pause button and the pace
// of the animation in seconds per hour. It draws the session's selection and player and hands
// the pilot's moves to them; its timer steps the player.
class HourSlider : public QWidget {
    Q_OBJECT
  public:
    HourSlider(Session& session, QWidget* parent);

    // Redraws from the selection and the player, starting or stopping the timer.
    void render();

  private:
    Session& session_;
    QSlider* slider_;
    QPushButton* play_;
    QDoubleSpinBox* pace_;
    QTimer* timer_;
    bool rendering_ = false;
};

}  // namespace glidara
