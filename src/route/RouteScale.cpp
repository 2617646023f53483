/*
 * Chooses the colour scheme a parameter is drawn with from scale-table rows, resolves it against
 * the parameter's values along the course, and derives a default thermal threshold from the
 * resolved thermal scale.
 */
#include "route/RouteScale.h"

#include <cmath>

#include "display/ScaleSchemes.h"
#include "route/RouteForecast.h"

namespace glidara {

namespace {

ScaleDefinition fieldsOf(const ScaleTable::Row& row, bool user) {
    const auto at = [&](ScaleTable::Field f) { return row[static_cast<std::size_t>(f)]; };
    ScaleDefinition d;
    if (user) {
        d.pointers = {at(ScaleTable::UserPointer1), at(ScaleTable::UserPointer2),
                      at(ScaleTable::UserPointer3)};
        d.gradients = {at(ScaleTable::UserGradient12), at(ScaleTable::UserGradient23)};
        d.descriptions = {at(ScaleTable::UserDescription1), at(ScaleTable::UserDescription2),
                          at(ScaleTable::UserDescription3)};
    } else {
        d.pointers = {at(ScaleTable::DefaultPointer1), at(ScaleTable::DefaultPointer2),
                      at(ScaleTable::DefaultPointer3)};
        d.gradients = {at(ScaleTable::DefaultGradient12), at(ScaleTable::DefaultGradient23)};
        d.descriptions = {at(ScaleTable::DefaultDescription1), at(ScaleTable::DefaultDescription2),
                          at(ScaleTable::DefaultDescription3)};
    }
    return d;
}

bool blank(const ScaleDefinition& d) {
    return d.pointers[0].empty() && d.pointers[1].empty() && d.pointers[2].empty();
}

}  // namespace

ScaleDefinition schemeInUse(const ScaleTable::Row& row, const ScaleTable::Row& defaults) {
    // User columns are read only when the first user pointer is filled and the saved scheme is the
    // user one; otherwise the default columns.
    const bool user = !row[ScaleTable::UserPointer1].empty() &&
                      row[ScaleTable::SavedScheme] == ScaleSchemes::kUser;
    const ScaleDefinition d = fieldsOf(row, user);
    // A result with all three pointers empty falls back to the default columns of the defaults
    // row.
    return blank(d) ? fieldsOf(defaults, false) : d;
}

ColorScale courseScale(const ScaleDefinition& definition, const RouteForecast& forecast,
                       int parameter) {
    // With no value along the course the scale resolves over 0 to 0.
    const auto range = courseRange(forecast, parameter).value_or(std::make_pair(0.0, 0.0));
    ColorScale scale;
    scale.resolve(definition, range.first, range.second);
    return scale;
}

double defaultThreshold(const ColorScale& thermalScale) {
    // Two thirds up from min, rounded: min 0 and max 6 give 4; min 1 and max 5 give 3.67, rounded
    // to 4.
    return std::round(thermalScale.min() + (thermalScale.max() - thermalScale.min()) * 2 / 3);
}

}  // namespace glidara
