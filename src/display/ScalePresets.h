#pragma once

#include <array>
#include <string>

#include "display/ColorScale.h"

namespace glidara {

// Scales that stay readable with the common kinds of colour blindness. They are written in the
// scale files' own vocabulary (three pointers with colour letters and the named gradients), so
// a map's ".sca" file holds them as an ordinary user scheme.
//
// Sequential: blue through magenta to yellow. Lightness rises steadily from one end to the
// other, in two steps of about the same size, so strength reads as brightness also to a pilot
// who confuses red and green. Diverging, for values around zero: blue below, white at zero,
// red above; blue and red stay apart for every common colour-vision deficiency.
enum class ScalePresetKind { Sequential, Diverging };

// The parameters whose values lie on both sides of zero and mean opposite things there (sink
// and lift, no cloud and cloud, no overdevelopment and overdevelopment) get the diverging scale.
ScalePresetKind presetKindFor(int parameter);

// The colour-blind-safe scale for a parameter, keeping the pointer descriptions given.
ScaleDefinition colorBlindPreset(int parameter, const std::array<std::string, 3>& descriptions);

}  // namespace glidara
