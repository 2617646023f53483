/*
 * Holds a pilot-facing help text for each forecast parameter and returns it by parameter number.
 * Any number outside 1..kParameterCount gets an empty view.
 */
#include "forecast/ParameterHelp.h"

#include <array>

#include "forecast/Catalogue.h"

namespace glidara {

namespace {

// Indexed directly by parameter number, so the help for parameter n sits at index n. Entry 0 is an
// empty placeholder, which is why the array has kParameterCount + 1 entries. The texts are string
// literals, so the views handed out stay valid for the whole run.
constexpr std::array<std::string_view, kParameterCount + 1> kHelp = {
    "",
    "W*, the average updraft of the thermals in feet per minute. A glider climbs at this less "
    "its own sink rate.",
    "BL Top: the height above sea level where the thermals stop, the top of the boundary layer "
    "(the layer the sun's heating mixes).",
    "Critical height (Hcrit): the height above sea level where the thermals weaken to 225 fpm, "
    "about the highest a glider can still climb.",
    "How much the top of the thermals varies within a grid cell: large values mean the usable "
    "height is patchy.",
    "Buoyancy/shear ratio: thermal strength against the wind shear. Below about 5 the wind tears "
    "thermals apart; above about 7 they are well formed.",
    "The average wind through the boundary layer, in knots.",
    "The direction the average boundary-layer wind blows from, in degrees true.",
    "The strongest vertical motion in the boundary layer, in hundredths of a knot: high values "
    "mark convergence lines with extra lift, negative values sink.",
    "The highest relative humidity in the boundary layer; near 100 % cloud forms.",
    "Cumulus potential: the boundary-layer top less the cumulus cloudbase. Above zero the "
    "thermals reach cloud and cumulus mark them; below zero they stay blue.",
    "The height above sea level at which rising air forms cumulus, where cumulus can form.",
    "Convective available potential energy in J/kg: the energy for deep convection. High "
    "values mean showers and thunderstorms may grow.",
    "BL depth: how far the boundary layer, and with it the thermals, reaches above the ground.",
    "The sun's heat going into the air at the ground, in watts per square metre: what drives "
    "the thermals.",
    "Overdevelopment potential: above zero cumulus may grow into spreading cloud or showers and "
    "shade the ground.",
};

}  // namespace

std::string_view parameterHelp(int parameter) {
    // The bounds are checked before indexing because a negative number or one above
    // kParameterCount would read outside the array.
    if (parameter < 1 || parameter > kParameterCount) {
        return {};
    }
    return kHelp[static_cast<std::size_t>(parameter)];
}

}  // namespace glidara
