#pragma once

#include <string>

namespace glidara {

// Long operations report what they are doing between steps; the shell repaints the window
// and tells whether the user pressed Esc to stop the operation.
class Progress {
  public:
    virtual ~Progress() = default;
    virtual void show(const std::string& text) = 0;
    virtual bool cancelRequested() = 0;
    // Around an operation that may be stopped: begin forgets an earlier Esc and starts
    // listening for one, end stops listening.
    virtual void begin() {}
    virtual void end() {}
    // How far a counted operation has come: `done` of `total` steps (a progress bar).
    virtual void showFraction(int /*done*/, int /*total*/) {}
};

// For tests and headless use: shows nothing, records the last text, never cancels unless told.
class NullProgress : public Progress {
  public:
    void show(const std::string& text) override { last_ = text; }
    bool cancelRequested() override { return cancel_; }

    void requestCancel() { cancel_ = true; }
    const std::string& lastText() const { return last_; }

  private:
    std::string last_;
    bool cancel_ = false;
};

}  // namespace glidara
