#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glidara {

// What a value measures, as far as the pilot may choose its unit. A parameter without a
// physical unit the pilot chooses (ratios, percentages, degrees, the convergence in its own
// scale) is None and is always shown as the provider delivers it.
enum class Quantity { None, VerticalSpeed, Height, HorizontalSpeed, Distance, Temperature };

// Every unit a value can be shown in. The provider delivers fpm, ft, kt and °F; task
// distances are held in miles.
enum class Unit {
    FeetPerMinute,
    MetresPerSecond,
    Knots,
    Feet,
    Metres,
    KilometresPerHour,
    MilesPerHour,
    Miles,
    Kilometres,
    NauticalMiles,
    Fahrenheit,
    Celsius,
};

// The pilot's choice of unit for each quantity.
struct Units {
    Unit verticalSpeed = Unit::FeetPerMinute;
    Unit height = Unit::Feet;
    Unit horizontalSpeed = Unit::Knots;
    Unit distance = Unit::Miles;
    Unit temperature = Unit::Fahrenheit;

    static Units asDelivered() { return {}; }
    // m/s, m, km/h, km, °C.
    static Units metric();
    // kt for climbs and wind, m, km, °C.
    static Units metricKnots();

    Unit of(Quantity quantity) const;
    friend bool operator==(const Units&, const Units&) = default;
};

// The three named choices, with their captions ("As delivered", "Metric", "Metric with knots")
// and the names glidara-cli takes ("as-delivered", "metric", "metric-knots").
enum class UnitsPreset { AsDelivered, Metric, MetricKnots };
inline constexpr UnitsPreset kUnitsPresets[] = {UnitsPreset::AsDelivered, UnitsPreset::Metric,
                                                UnitsPreset::MetricKnots};
Units unitsOf(UnitsPreset preset);
std::string_view presetCaption(UnitsPreset preset);
std::string_view presetOptionName(UnitsPreset preset);
std::optional<UnitsPreset> presetFromOptionName(std::string_view name);
// The preset the units are, nothing for a choice of the pilot's own.
std::optional<UnitsPreset> presetOf(const Units& units);

// The units a quantity can be shown in (the delivered one first), the unit the provider
// delivers it in, and the unit's text ("m/s", "km/h", "°C").
std::vector<Unit> unitsFor(Quantity quantity);
Unit deliveredUnit(Quantity quantity);
std::string_view unitSymbol(Unit unit);
// The name a unit is kept under in "program.ini" (the symbol without the degree sign).
std::string_view unitKey(Unit unit);
std::optional<Unit> unitFromKey(Quantity quantity, std::string_view key);

// One value from one unit into another of the same quantity, with exact factors
// (1 ft = 0.3048 m, 1 kt = 1852/3600 m/s, 1 mi = 1.609344 km, 1 NM = 1.852 km).
double convert(double value, Unit from, Unit to);

// The text of a value already in `unit`, rounded as a pilot reads it at a glance: m/s and kt
// climbs to one decimal, metres to tens below 1000 and to hundreds from 1000, speeds whole,
// distances to one decimal, temperatures whole; feet to hundreds and fpm to tens as the
// circles always showed them.
std::string roundedText(Quantity quantity, Unit unit, double value);

// The quantity of a parameter's values (1..15) as held.
Quantity quantityOfParameter(int parameter);
// Whether the pilot's units show the parameter in another unit than the delivered one.
bool convertsParameter(int parameter, const Units& units);
// A parameter's value as held, in the pilot's units, and back.
double shownValue(int parameter, double held, const Units& units);
double heldValue(int parameter, double shown, const Units& units);

// The unit text of a parameter's values in the pilot's units: as held ("fpm", "ftMSL", "kt",
// "%") when delivered, else the chosen unit ("m/s", "mMSL", "km/h"). Empty for no parameter.
std::string unitText(int parameter, const Units& units);
// The value text of a data circle and the day summary: in the delivered units exactly as the
// circles always showed it (tens, hundreds), else converted and rounded by roundedText.
std::string displayValue(int parameter, double held, const Units& units);
// The value text of a scale's labels, the legend and the readout: the number itself as held,
// else converted and given to the unit's reading precision (m/s and kt climbs to one decimal,
// metres and speeds whole).
std::string labelValue(int parameter, double held, const Units& units);

// A distance held in miles (task distances, radii, ring spacing) in the pilot's distance unit.
double shownDistance(double miles, const Units& units);
double milesOf(double shown, const Units& units);

}  // namespace glidara
