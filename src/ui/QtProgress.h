#pragma once

#include <QObject>
#include <QPointer>

#include "common/Progress.h"

class QProgressBar;
class QStatusBar;

namespace glidara {

// Shows what a long command is doing in the status bar and lets the window repaint between its
// steps. Between begin() and end() it notices Esc, which asks the command to stop; at other
// times Esc goes wherever it would go (a dialog, a list), so one QtProgress can live as long
// as the window.
class QtProgress : public QObject, public Progress {
  public:
    explicit QtProgress(QStatusBar* bar);
    ~QtProgress() override;

    void show(const std::string& text) override;
    bool cancelRequested() override { return cancelled_; }
    void begin() override;
    void end() override;
    // A bar in the status bar, there until end().
    void showFraction(int done, int total) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QStatusBar> bar_;  // may go before a progress that outlives the window
    QPointer<QProgressBar> fraction_;
    bool cancelled_ = false;
    bool listening_ = false;
};

}  // namespace glidara
