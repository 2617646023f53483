#pragma once

#include <optional>

#include "display/ColorScale.h"
#include "display/ScaleTable.h"

namespace glidara {

struct RouteForecast;

// The scheme a map draws a parameter with when it is first shown: the pilot's saved scheme when
// it is the one saved for use, else the delivered default. A row without pointers (never filled
// in) takes the delivered defaults' row.
ScaleDefinition schemeInUse(const ScaleTable::Row& row, const ScaleTable::Row& defaults);

// A scale resolved against the values of a parameter along the course over the whole day, so
// that one colour means one value in every hour of the chart.
ColorScale courseScale(const ScaleDefinition& definition, const RouteForecast& forecast,
                       int parameter);

// The default threshold of thermal strength: the lower end of the upper third of the thermal
// strength scale (from its first to its third pointer), in whole units.
double defaultThreshold(const ColorScale& thermalScale);

}  // namespace glidara
