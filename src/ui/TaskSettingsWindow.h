#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;

namespace glidara {

struct TaskForm;

// The "Task Settings" window: the task text and the distance between the turnpoint centres
// along it, less the first and last radius, in miles and in the pilot's distance unit.
class TaskSettingsWindow : public QWidget {
    Q_OBJECT
  public:
    // `closed` tells the core that the pilot closed the window.
    TaskSettingsWindow(std::function<void()> closed, QWidget* parent = nullptr);

    void render(const TaskForm& form);
    // Shows the window in front of the main window.
    void showInFront();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    std::function<void()> closed_;
    QLineEdit* taskText_;
    QLabel* centerDistance_;
    QLabel* distanceInUnits_;
};

}  // namespace glidara
