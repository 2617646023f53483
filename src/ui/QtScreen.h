#pragma once

#include "common/Screen.h"

namespace glidara {

// The primary screen through Qt: the pointer and the grab both count device pixels from the
// screen's top-left corner, so a pointer position is a pixel of the grabbed picture.
class QtScreen : public Screen {
  public:
    ScreenPoint pointer() override;
    std::optional<RgbPicture> captureScreen() override;
    bool canCaptureScreen() override;
};

}  // namespace glidara
