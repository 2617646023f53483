#pragma once

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <functional>

#include "app/SelectionBar.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

namespace glidara {

class MapCommands;
class MapOptionsPanel;
class MapView;
class QImageCanvas;
class Session;

// The main window: renders the session's view state and forwards window events to it.
// `endProgram` ends the program (the application's quit in the real program).
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    MainWindow(Session& session, QImageCanvas& canvas, std::function<void()> endProgram,
               QWidget* parent = nullptr);

    // Renders the session's view state.
    void render();
    // The one-minute timer starts counting afresh.
    void restartMinuteTimer();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    struct Choice {
        SelectionBar::List list;
        QPushButton* label;
        QListWidget* items;
    };
    void addChoice(SelectionBar::List list, const char* name, const char* listName, QWidget* parent,
                   QHBoxLayout* row);
    void chosen(SelectionBar::List list, const QString& text);
    void showMenu(const QPoint& at);

    Session& session_;
    QImageCanvas& canvas_;
    std::function<void()> endProgram_;
    std::vector<Choice> choices_;
    QPushButton* prevTime_;
    QPushButton* nextTime_;
    QLabel* fcst_;
    QLabel* wait_;
    QPushButton* accountButton_;
    QPushButton* getForecast_;
    QCheckBox* autoRetrieve_;
    QPushButton* optionsButton_;
    MapView* mapView_;
    MapOptionsPanel* options_;
    QMenu* menu_;
    MapCommands* mapCommands_ = nullptr;
    QTimer minuteTimer_;
};

}  // namespace glidara
