#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

namespace glidara {

// The window shown while the main window loads. Its timer creates and shows the main window,
// then the splash hides itself. `createMain` returns nullptr when the program cannot run.
class SplashWindow : public QWidget {
    Q_OBJECT
  public:
    using MainFactory = std::function<QWidget*()>;
    explicit SplashWindow(MainFactory createMain, QWidget* parent = nullptr);

    QWidget* mainWindow() const { return main_; }

  Q_SIGNALS:
    void startFailed();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void tick();

    MainFactory createMain_;
    QWidget* main_ = nullptr;
    QTimer timer_;
};

}  // namespace glidara
