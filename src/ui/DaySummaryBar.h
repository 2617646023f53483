#pragma once

#include <QPushButton>
#include <functional>

namespace glidara {

class Session;

// The line above the status line naming where and when the parameter shown is best today over
// the map in the window. Clicking it shows that hour and rings the point; `changed` then lets
// the window draw what changed. Hidden while there is nothing to say.
class DaySummaryBar : public QPushButton {
    Q_OBJECT
  public:
    DaySummaryBar(Session& session, std::function<void()> changed, QWidget* parent = nullptr);

    void render();

  private:
    Session& session_;
    std::function<void()> changed_;
};

}  // namespace glidara
