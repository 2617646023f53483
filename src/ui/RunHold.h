#pragma once

class QWidget;

namespace glidara {

// Applies a retrieval run's hold to the controls of `window` (and of the windows and menus it
// owns) that kRunHeldControls names. `releaseRunHold` comes before the window's panels draw
// themselves, so that each control's own state then stands; `applyRunHold` comes after them,
// so that nothing a panel drew enables a held control while the run lasts.
void releaseRunHold(QWidget& window, bool runUnderWay);
void applyRunHold(QWidget& window, bool runUnderWay);

}  // namespace glidara
