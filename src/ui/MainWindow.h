#pragma once

#include <QMainWindow>
#include <QTimer>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace glidara {

class Session;

// The main window: renders the session's view state and forwards window events to it.
// `endProgram` ends the program (the application's quit in the real program).
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Session& session, std::function<void()> endProgram, QWidget* parent = nullptr);

    // Renders the session's view state.
    void render();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Session& session_;
    std::function<void()> endProgram_;
    QLabel* mapLabel_;
    QPushButton* accountButton_;
    QScrollArea* mapArea_;
    QTimer minuteTimer_;
};

}  // namespace glidara
