#pragma once

#include <optional>

#include "common/RgbPicture.h"

namespace glidara {

// A point on the screen in screen pixels, counted from the screen's top-left corner.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// The screen a new map is captured from: where the pointer is and a picture of the whole
// screen, one picture pixel per screen pixel, so that a pointer position is also a picture
// position. The shell grabs the real screen; tests use a fixed one.
class Screen {
  public:
    virtual ~Screen() = default;

    virtual ScreenPoint pointer() = 0;
    // The whole screen, one pixel per screen pixel. Some desktops do not let a program picture
    // the screen: nullopt then.
    virtual std::optional<RgbPicture> captureScreen() = 0;
    // Whether captureScreen can succeed on this desktop, asked before a capture starts.
    virtual bool canCaptureScreen() = 0;
};

// The screen of a program without a window: it can never be captured.
class NoScreen : public Screen {
  public:
    ScreenPoint pointer() override { return {}; }
    std::optional<RgbPicture> captureScreen() override { return std::nullopt; }
    bool canCaptureScreen() override { return false; }
};

}  // namespace glidara
