#pragma once

namespace glidara {

// Text painting needs a QGuiApplication. Creates one on Qt's offscreen platform (no display
// needed) unless the program already has one; it lives until the program ends.
void ensureHeadlessGui();

}  // namespace glidara
