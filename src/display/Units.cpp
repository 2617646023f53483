/*
 * Holds the unit table behind the pilot's choice of units: each unit's symbol, its key in settings
 * and its size in its quantity's base unit. convert scales values through those sizes, handling
 * Fahrenheit and Celsius by formula. Presets map to Units values and option names in both
 * directions by scanning kUnitsPresets. Forecast parameters are mapped to a quantity; shownValue
 * and heldValue convert between the delivered unit and the pilot's. The text functions use the
 * provider's own formatting when convertsParameter is false, and otherwise round the values here.
 */
#include "display/Units.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/Numbers.h"
#include "display/PlotRules.h"
#include "display/ScaleEditor.h"
#include "forecast/Catalogue.h"

namespace glidara {

namespace {

// Knots and m/s appear in two rows, one per quantity, with the same size in each.
struct UnitRow {
    Unit unit;
    Quantity quantity;
    const char* symbol;
    const char* key;
    // The unit's size in the quantity's base unit (m/s, m, m/s, km); temperatures apart.
    double size;
};

constexpr double kFoot = 0.3048;
// One knot is about 0.5144 m/s.
constexpr double kKnot = 1852.0 / 3600.0;
constexpr double kMile = 1.609344;

// The one table of units and their exact factors.
constexpr UnitRow kUnitTable[] = {
    {Unit::FeetPerMinute, Quantity::VerticalSpeed, "fpm", "fpm", kFoot / 60},
    {Unit::MetresPerSecond, Quantity::VerticalSpeed, "m/s", "m/s", 1},
    {Unit::Knots, Quantity::VerticalSpeed, "kt", "kt", kKnot},
    {Unit::Feet, Quantity::Height, "ft", "ft", kFoot},
    {Unit::Metres, Quantity::Height, "m", "m", 1},
    {Unit::Knots, Quantity::HorizontalSpeed, "kt", "kt", kKnot},
    {Unit::KilometresPerHour, Quantity::HorizontalSpeed, "km/h", "km/h", 1 / 3.6},
    {Unit::MetresPerSecond, Quantity::HorizontalSpeed, "m/s", "m/s", 1},
    {Unit::MilesPerHour, Quantity::HorizontalSpeed, "mph", "mph", kMile / 3.6},
    {Unit::Miles, Quantity::Distance, "mi", "mi", kMile},
    {Unit::Kilometres, Quantity::Distance, "km", "km", 1},
    {Unit::NauticalMiles, Quantity::Distance, "NM", "NM", 1.852},
    {Unit::Fahrenheit, Quantity::Temperature, "\u00B0F", "F", 1},
    {Unit::Celsius, Quantity::Temperature, "\u00B0C", "C", 1},
};

// The first row of a unit: knots and m/s measure two quantities, with one symbol and size.
const UnitRow& rowOf(Unit unit) {
    // Knots and m/s resolve to their vertical-speed rows, whose sizes equal their horizontal-speed
    // rows, so convert is unaffected. Each Unit value has a row, so the fallback to row 0 is never
    // reached for a listed unit.
    for (const UnitRow& row : kUnitTable) {
        if (row.unit == unit) {
            return row;
        }
    }
    return kUnitTable[0];
}

// Half-even rounding to `decimals` (0 or 1) places, without "-0".
std::string fixed(double value, int decimals) {
    if (decimals <= 0) {
        return std::to_string(roundToInt32(value));
    }
    // Works in tenths so the sign of values between -1 and 0 is not lost. -0.26 gives tenths -3,
    // whole 0 and "-0.3"; -1.26 gives "-1.3"; -0.04 rounds to 0 and gives "0.0".
    const std::int32_t tenths = roundToInt32(value * 10);
    const std::int32_t whole = tenths / 10;
    const std::int32_t tenth = std::abs(tenths % 10);
    return std::string(tenths < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + "." +
           std::to_string(tenth);
}

std::string shortest(double value) {
    char text[32];
    // to_chars without a precision gives the shortest text that reads back to the same double: 2.0
    // gives "2", 0.1 gives "0.1".
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace

Units Units::metric() {
    return {Unit::MetresPerSecond, Unit::Metres, Unit::KilometresPerHour, Unit::Kilometres,
            Unit::Celsius};
}

Units Units::metricKnots() {
    return {Unit::Knots, Unit::Metres, Unit::Knots, Unit::Kilometres, Unit::Celsius};
}

Unit Units::of(Quantity quantity) const {
    switch (quantity) {
        case Quantity::VerticalSpeed:
            return verticalSpeed;
        case Quantity::Height:
            return height;
        case Quantity::HorizontalSpeed:
            return horizontalSpeed;
        case Quantity::Distance:
            return distance;
        case Quantity::Temperature:
            return temperature;
        case Quantity::None:
            break;
    }
    // None falls back to fpm; the parameter functions here test for None before calling.
    return Unit::FeetPerMinute;
}

Units unitsOf(UnitsPreset preset) {
    switch (preset) {
        case UnitsPreset::Metric:
            return Units::metric();
        case UnitsPreset::MetricKnots:
            return Units::metricKnots();
        case UnitsPreset::AsDelivered:
            break;
    }
    // AsDelivered and any value not listed give the delivered units.
    return Units::asDelivered();
}

std::string_view presetCaption(UnitsPreset preset) {
    switch (preset) {
        case UnitsPreset::Metric:
            return "Metric";
        case UnitsPreset::MetricKnots:
            return "Metric with knots";
        case UnitsPreset::AsDelivered:
            break;
    }
    return "As delivered";
}

std::string_view presetOptionName(UnitsPreset preset) {
    switch (preset) {
        case UnitsPreset::Metric:
            return "metric";
        case UnitsPreset::MetricKnots:
            return "metric-knots";
        case UnitsPreset::AsDelivered:
            break;
    }
    return "as-delivered";
}

std::optional<UnitsPreset> presetFromOptionName(std::string_view name) {
    for (const UnitsPreset preset : kUnitsPresets) {
        // Names must match exactly, including case.
        if (presetOptionName(preset) == name) {
            return preset;
        }
    }
    return std::nullopt;
}

std::optional<UnitsPreset> presetOf(const Units& units) {
    for (const UnitsPreset preset : kUnitsPresets) {
        // Each field must equal the preset's; any other mix of units gives none.
        if (unitsOf(preset) == units) {
            return preset;
        }
    }
    return std::nullopt;
}

std::vector<Unit> unitsFor(Quantity quantity) {
    std::vector<Unit> units;
    for (const UnitRow& row : kUnitTable) {
        if (row.quantity == quantity) {
            units.push_back(row.unit);
        }
    }
    return units;
}

Unit deliveredUnit(Quantity quantity) {
    // The delivered units are the default member values of Units.
    return Units::asDelivered().of(quantity);
}

std::string_view unitSymbol(Unit unit) {
    return rowOf(unit).symbol;
}

std::string_view unitKey(Unit unit) {
    return rowOf(unit).key;
}

std::optional<Unit> unitFromKey(Quantity quantity, std::string_view key) {
    for (const UnitRow& row : kUnitTable) {
        // The key is looked up within one quantity only: "kt" is no distance key, while "m/s"
        // serves both vertical and horizontal speed.
        if (row.quantity == quantity && key == row.key) {
            return row.unit;
        }
    }
    return std::nullopt;
}

double convert(double value, Unit from, Unit to) {
    if (from == to) {
        return value;
    }
    if (from == Unit::Fahrenheit && to == Unit::Celsius) {
        // 50 °F gives (50 - 32) * 5 / 9 = 10 °C.
        return (value - 32) * 5 / 9;
    }
    if (from == Unit::Celsius && to == Unit::Fahrenheit) {
        return value * 9 / 5 + 32;
    }
    // Converts through the base unit: 10 kt to km/h is 10 * (1852 / 3600) / (1 / 3.6) = 18.52.
    // Both temperature rows have size 1, so only the two formulas above change a temperature.
    return value * rowOf(from).size / rowOf(to).size;
}

std::string roundedText(Quantity quantity, Unit unit, double value) {
    switch (quantity) {
        case Quantity::VerticalSpeed:
            if (unit == Unit::FeetPerMinute) {
                // fpm rounds to tens: 347 gives 35 * 10 = 350.
                return std::to_string(roundToInt32(value / 10) * 10);
            }
            return fixed(value, 1);
        case Quantity::Height:
            if (unit == Unit::Feet || std::fabs(value) >= 1000) {
                // Feet always, and metres from 1000 up, round to hundreds: 1234 m gives 1200 while
                // 987 m gives 990.
                return std::to_string(roundToInt32(value / 100) * 100);
            }
            return std::to_string(roundToInt32(value / 10) * 10);
        case Quantity::Distance:
            return fixed(value, 1);
        case Quantity::HorizontalSpeed:
        case Quantity::Temperature:
        case Quantity::None:
            break;
    }
    // Horizontal speeds, temperatures and unknown quantities are shown whole.
    return fixed(value, 0);
}

Quantity quantityOfParameter(int parameter) {
    switch (parameter) {
        case Parameter::ThermalStrength:
            return Quantity::VerticalSpeed;
        case Parameter::BLTop:
        case Parameter::CriticalHeight:
        case Parameter::HeightVariability:
        case Parameter::CumulusPotential:
        case Parameter::CumulusCloudbase:
        case Parameter::BLDepth:
        case Parameter::ODPotential:
            return Quantity::Height;
        case Parameter::WindSpeed:
            return Quantity::HorizontalSpeed;
        default:
            // Any parameter number not listed, including out-of-range ones, is None and is never
            // converted.
            return Quantity::None;
    }
}

bool convertsParameter(int parameter, const Units& units) {
    const Quantity quantity = quantityOfParameter(parameter);
    // False both for a None parameter and when the pilot's unit equals the delivered one.
    return quantity != Quantity::None && units.of(quantity) != deliveredUnit(quantity);
}

double shownValue(int parameter, double held, const Units& units) {
    const Quantity quantity = quantityOfParameter(parameter);
    return quantity == Quantity::None ? held
                                      : convert(held, deliveredUnit(quantity), units.of(quantity));
}

double heldValue(int parameter, double shown, const Units& units) {
    const Quantity quantity = quantityOfParameter(parameter);
    return quantity == Quantity::None ? shown
                                      : convert(shown, units.of(quantity), deliveredUnit(quantity));
}

std::string unitText(int parameter, const Units& units) {
    // The provider's unit text is used unchanged unless the value is converted.
    std::string held = heldValueUnit(parameter);
    if (!convertsParameter(parameter, units)) {
        return held;
    }
    const Quantity quantity = quantityOfParameter(parameter);
    std::string shown(unitSymbol(units.of(quantity)));
    // Heights above sea level keep saying so: "ftMSL" becomes "mMSL".
    if (quantity == Quantity::Height && held.ends_with("MSL")) {
        shown += "MSL";
    }
    return shown;
}

std::string displayValue(int parameter, double held, const Units& units) {
    if (!convertsParameter(parameter, units)) {
        return valueText(parameter, held);
    }
    const Quantity quantity = quantityOfParameter(parameter);
    return roundedText(quantity, units.of(quantity), shownValue(parameter, held, units));
}

std::string labelValue(int parameter, double held, const Units& units) {
    if (!convertsParameter(parameter, units)) {
        // Unconverted labels keep the held number at full precision rather than rounding it.
        return shortest(held);
    }
    const Quantity quantity = quantityOfParameter(parameter);
    const double shown = shownValue(parameter, held, units);
    // Only vertical speeds keep one decimal; heights and horizontal speeds are whole.
    return fixed(shown, quantity == Quantity::VerticalSpeed ? 1 : 0);
}

double shownDistance(double miles, const Units& units) {
    // 10 miles in kilometres is 16.09344.
    return convert(miles, Unit::Miles, units.distance);
}

double milesOf(double shown, const Units& units) {
    // The inverse of shownDistance: the pilot's value goes back into the miles it is held in.
    return convert(shown, units.distance, Unit::Miles);
}

}  // namespace glidara
