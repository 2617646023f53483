#pragma once

#include "common/Browser.h"

namespace glidara {

// Opens addresses with the desktop's default web browser.
class QtBrowser : public Browser {
  public:
    void open(const std::string& url) override;
};

}  // namespace glidara
