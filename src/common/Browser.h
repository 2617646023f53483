#pragma once

#include <string>
#include <vector>

namespace glidara {

// Opens a web address in the user's web browser. Whether a browser came up is not reported:
// the program carries on either way.
class Browser {
  public:
    virtual ~Browser() = default;
    virtual void open(const std::string& url) = 0;
};

// A browser for tests and headless runs: keeps every address it was asked to open, in order.
class RecordingBrowser : public Browser {
  public:
    void open(const std::string& url) override { opened_.push_back(url); }
    const std::vector<std::string>& opened() const { return opened_; }

  private:
    std::vector<std::string> opened_;
};

}  // namespace glidara
