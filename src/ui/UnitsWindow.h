#pragma once

#include <QWidget>
#include <array>
#include <functional>

class QComboBox;

namespace glidara {

class Session;

// The "Units" window of the map menu: a preset ("As delivered", "Metric", "Metric with knots")
// and the unit of each quantity. A choice takes effect at once everywhere values are shown.
class UnitsWindow : public QWidget {
    Q_OBJECT
  public:
    // `rendered` redraws the main window after a choice.
    UnitsWindow(Session& session, std::function<void()> rendered, QWidget* parent = nullptr);

    // Shows the settings held, then the window in front of the main window.
    void showInFront();
    void render();

  private:
    void choosePreset(int index);
    void chooseUnit();

    Session& session_;
    std::function<void()> rendered_;
    QComboBox* preset_;
    // Vertical speed, height, horizontal speed, distance, temperature.
    std::array<QComboBox*, 5> quantities_{};
};

}  // namespace glidara
