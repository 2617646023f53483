/*
 * Decides whether a parameter gets the diverging or the sequential colour-blind preset, and builds
 * that preset as an ordinary scale definition.
 */
#include "display/ScalePresets.h"

#include "forecast/Catalogue.h"

namespace glidara {

// Only the three listed parameters diverge; every other number, including one outside the
// parameter range, gets the sequential scale.
ScalePresetKind presetKindFor(int parameter) {
    switch (parameter) {
        case MaxBLConvergence:
        case CumulusPotential:
        case ODPotential:
            return ScalePresetKind::Diverging;
        default:
            return ScalePresetKind::Sequential;
    }
}

// Only the pointers depend on the kind; both gradients are always "Linear" and the descriptions
// are copied unchanged.
ScaleDefinition colorBlindPreset(int parameter, const std::array<std::string, 3>& descriptions) {
    ScaleDefinition preset;
    if (presetKindFor(parameter) == ScalePresetKind::Diverging) {
        preset.pointers = {"MinB", "0W", "MaxR"};
    } else {
        preset.pointers = {"MinB", "MiddleM", "MaxY"};
    }
    preset.gradients = {"Linear", "Linear"};
    preset.descriptions = descriptions;
    return preset;
}

}  // namespace glidara
