#pragma once

#include <QObject>

#include "common/Progress.h"

class QStatusBar;

namespace glidara {

// Shows what a long command is doing in the status bar, lets the window repaint between its
// steps and notices Esc, which asks the command to stop.
class QtProgress : public QObject, public Progress {
public:
    explicit QtProgress(QStatusBar* bar);
    ~QtProgress() override;

    void show(const std::string& text) override;
    bool cancelRequested() override { return cancelled_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStatusBar* bar_;
    bool cancelled_ = false;
};

}  // namespace glidara
