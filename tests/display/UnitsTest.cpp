/*
 * Checks unit conversion, display rounding, the texts of forecast circles and labels, and the
 * named unit presets kept in program settings. convert moves a value between units by fixed
 * factors, and roundedText rounds it to the step set for its quantity and unit. displayValue,
 * labelValue and unitText apply a Units choice to a forecast Parameter's held value. heldValue,
 * shownDistance and milesOf convert back, and presets round-trip through option names, Units
 * values and unit keys.
 */
#include "display/Units.h"

#include <gtest/gtest.h>

#include "forecast/Catalogue.h"

namespace glidara {
namespace {

TEST(Units, EveryConversionUsesTheExactFactors) {
    const struct {
        double value;
        Unit from, to;
        double expected;
    } cases[] = {
        {100, Unit::FeetPerMinute, Unit::MetresPerSecond, 0.508},
        {100, Unit::FeetPerMinute, Unit::Knots, 0.508 * 3600 / 1852},
        {1, Unit::Knots, Unit::MetresPerSecond, 1852.0 / 3600},
        {1000, Unit::Feet, Unit::Metres, 304.8},
        {304.8, Unit::Metres, Unit::Feet, 1000},
        {10, Unit::Knots, Unit::KilometresPerHour, 18.52},
        {10, Unit::Knots, Unit::MilesPerHour, 18.52 / 1.609344},
        {3.6, Unit::KilometresPerHour, Unit::MetresPerSecond, 1},
        {1, Unit::Miles, Unit::Kilometres, 1.609344},
        {1, Unit::Miles, Unit::NauticalMiles, 1.609344 / 1.852},
        {1.852, Unit::Kilometres, Unit::NauticalMiles, 1},
        {212, Unit::Fahrenheit, Unit::Celsius, 100},
        {-40, Unit::Celsius, Unit::Fahrenheit, -40},
        {42, Unit::Feet, Unit::Feet, 42},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(convert(c.value, c.from, c.to), c.expected, 1e-12)
            << c.value << " " << unitSymbol(c.from) << " in " << unitSymbol(c.to);
        // The return trip must give back the start, so both directions use the same factors:
        // 0.3048 m per foot, 1852 m per nautical mile, 1.609344 km per mile.
        EXPECT_NEAR(convert(convert(c.value, c.from, c.to), c.to, c.from), c.value, 1e-9)
            << "back from " << unitSymbol(c.to);
    }
}

TEST(Units, EachUnitRoundsAsAPilotReadsItAtItsBoundaries) {
    // Steps seen: fpm and metre heights to tens, heights from 1000 m and feet to hundreds, m/s,
    // knots, km and nautical miles to tenths, km/h, mph and Celsius to units. Ties go to even: 95
    // fpm gives 100, 105 gives 100, 1050 m gives 1000, 1150 m gives 1200, 18.5 km/h gives 18. A
    // small negative that rounds to zero shows "0.0".
    const struct {
        Quantity quantity;
        Unit unit;
        double value;
        const char* text;
    } cases[] = {
        {Quantity::VerticalSpeed, Unit::FeetPerMinute, 94, "90"},
        {Quantity::VerticalSpeed, Unit::FeetPerMinute, 95, "100"},  // halves to even
        {Quantity::VerticalSpeed, Unit::FeetPerMinute, 105, "100"},
        {Quantity::VerticalSpeed, Unit::MetresPerSecond, 0.25, "0.2"},
        {Quantity::VerticalSpeed, Unit::MetresPerSecond, 2.46, "2.5"},
        {Quantity::VerticalSpeed, Unit::MetresPerSecond, -0.04, "0.0"},
        {Quantity::VerticalSpeed, Unit::MetresPerSecond, -0.36, "-0.4"},
        {Quantity::VerticalSpeed, Unit::Knots, 3.95, "4.0"},
        {Quantity::Height, Unit::Metres, 994, "990"},
        {Quantity::Height, Unit::Metres, 995, "1000"},
        {Quantity::Height, Unit::Metres, 999.9, "1000"},
        {Quantity::Height, Unit::Metres, 1000, "1000"},
        {Quantity::Height, Unit::Metres, 1049, "1000"},
        {Quantity::Height, Unit::Metres, 1050, "1000"},
        {Quantity::Height, Unit::Metres, 1150, "1200"},
        {Quantity::Height, Unit::Metres, 45, "40"},
        {Quantity::Height, Unit::Feet, 250, "200"},
        {Quantity::HorizontalSpeed, Unit::KilometresPerHour, 18.52, "19"},
        {Quantity::HorizontalSpeed, Unit::KilometresPerHour, 18.5, "18"},
        {Quantity::HorizontalSpeed, Unit::MilesPerHour, 11.5, "12"},
        {Quantity::Distance, Unit::Kilometres, 32.18688, "32.2"},
        {Quantity::Distance, Unit::NauticalMiles, 0.05, "0.0"},
        {Quantity::Temperature, Unit::Celsius, 21.5, "22"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundedText(c.quantity, c.unit, c.value), c.text)
            << c.value << " " << unitSymbol(c.unit);
    }
}

TEST(Units, CircleTextsFromHeldValuesInEachPreset) {
    const Units delivered = Units::asDelivered();
    const Units metric = Units::metric();
    const Units knots = Units::metricKnots();
    // Held values are in the delivered units: 492 fpm is 2.499 m/s, shown "2.5"; 6000 ft of
    // BLDepth is 1828.8 m, shown to hundreds as "1800"; 13 kt is 24.08 km/h, shown "24".
    const struct {
        int parameter;
        double held;
        const Units& units;
        const char* text;
        const char* unit;
    } cases[] = {
        // "As delivered" is exactly the texts the circles always showed.
        {Parameter::ThermalStrength, 99, delivered, "100", "fpm"},
        {Parameter::ThermalStrength, 100, delivered, "100", "fpm"},
        {Parameter::BLTop, 250, delivered, "200", "ftMSL"},
        {Parameter::CumulusPotential, 1234, delivered, "1234", "ft"},
        {Parameter::WindSpeed, 13, delivered, "13", "kt"},
        {Parameter::ThermalStrength, 99, metric, "0.5", "m/s"},
        {Parameter::ThermalStrength, 100, metric, "0.5", "m/s"},
        {Parameter::ThermalStrength, 492, metric, "2.5", "m/s"},
        {Parameter::ThermalStrength, 405, knots, "4.0", "kt"},  // 3.999 kt
        {Parameter::BLTop, 3264, metric, "990", "mMSL"},        // 994.9 m
        {Parameter::BLTop, 3265, metric, "1000", "mMSL"},       // 995.2 m
        {Parameter::BLTop, 3281, metric, "1000", "mMSL"},       // 1000.05 m
        {Parameter::BLDepth, 6000, knots, "1800", "m"},         // 1828.8 m
        {Parameter::WindSpeed, 13, metric, "24", "km/h"},       // 24.08
        {Parameter::WindSpeed, 13, knots, "13", "kt"},
        // Values without a unit the pilot chooses stay as they are.
        {Parameter::WindDirection, 355, metric, "360", "degTrue"},
        {Parameter::BSRatio, 7, metric, "7", "B/S"},
        {Parameter::MaxBLRH, 88, metric, "88", "%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(displayValue(c.parameter, c.held, c.units), c.text)
            << "parameter " << c.parameter << " value " << c.held;
        // The unit text keeps its suffix, so BLTop reads "ftMSL" or "mMSL" while BLDepth is plain
        // "m".
        EXPECT_EQ(unitText(c.parameter, c.units), c.unit) << "parameter " << c.parameter;
    }
    // The convergence keeps its own scale.
    EXPECT_EQ(displayValue(Parameter::MaxBLConvergence, 42, metric), "42");
    EXPECT_EQ(unitText(Parameter::MaxBLConvergence, metric),
              unitText(Parameter::MaxBLConvergence, delivered));
}

TEST(Units, LabelsKeepTheHeldNumberAsDeliveredAndTheUnitsPrecisionOtherwise) {
    // As delivered, labels show the held number unrounded. Other presets convert and round to the
    // unit's precision: 483 fpm is 2.454 m/s, "2.5", and 4049 ft is 1234.1 m, "1234", not rounded
    // to hundreds.
    EXPECT_EQ(labelValue(Parameter::ThermalStrength, 483, Units::asDelivered()), "483");
    EXPECT_EQ(labelValue(Parameter::ThermalStrength, 287.5, Units::asDelivered()), "287.5");
    EXPECT_EQ(labelValue(Parameter::ThermalStrength, 483, Units::metric()), "2.5");
    EXPECT_EQ(labelValue(Parameter::BLTop, 4049, Units::metric()), "1234");
    EXPECT_EQ(labelValue(Parameter::WindSpeed, 13, Units::metric()), "24");
    // heldValue reverses the conversion: 2.5 m/s back to 492.126 fpm, while CAPE passes through.
    EXPECT_NEAR(heldValue(Parameter::ThermalStrength, 2.5, Units::metric()), 492.126, 1e-3);
    EXPECT_EQ(heldValue(Parameter::CAPE, 900, Units::metric()), 900);
    // shownDistance turns miles into the chosen distance unit; milesOf turns it back.
    EXPECT_NEAR(shownDistance(20, Units::metric()), 32.18688, 1e-9);
    EXPECT_NEAR(milesOf(32.18688, Units::metric()), 20, 1e-9);
}

TEST(Units, PresetsTheirNamesAndTheKeysOfProgramIni) {
    EXPECT_EQ(Units::metric(), (Units{Unit::MetresPerSecond, Unit::Metres, Unit::KilometresPerHour,
                                      Unit::Kilometres, Unit::Celsius}));
    EXPECT_EQ(Units::metricKnots().verticalSpeed, Unit::Knots);
    EXPECT_EQ(Units::metricKnots().horizontalSpeed, Unit::Knots);
    EXPECT_EQ(Units::metricKnots().height, Unit::Metres);
    EXPECT_EQ(Units::metricKnots().distance, Unit::Kilometres);
    // Every preset survives both round trips, through its option name and through its Units.
    for (const UnitsPreset preset : kUnitsPresets) {
        EXPECT_EQ(presetFromOptionName(presetOptionName(preset)), preset);
        EXPECT_EQ(presetOf(unitsOf(preset)), preset);
    }
    EXPECT_EQ(presetCaption(UnitsPreset::MetricKnots), "Metric with knots");
    // "Metric" alone is no option name, and a mixture matching no preset has no preset.
    EXPECT_FALSE(presetFromOptionName("Metric"));
    Units own = Units::metric();
    own.distance = Unit::NauticalMiles;
    EXPECT_FALSE(presetOf(own));
    for (const Quantity q : {Quantity::VerticalSpeed, Quantity::Height, Quantity::HorizontalSpeed,
                             Quantity::Distance, Quantity::Temperature}) {
        const auto units = unitsFor(q);
        ASSERT_FALSE(units.empty());
        // The delivered unit comes first in each quantity's list.
        EXPECT_EQ(units.front(), deliveredUnit(q));
        for (const Unit unit : units) {
            EXPECT_EQ(unitFromKey(q, unitKey(unit)), unit) << unitKey(unit);
        }
    }
    EXPECT_EQ(unitsFor(Quantity::HorizontalSpeed).size(), 4u);
    // A key of another quantity is refused.
    EXPECT_FALSE(unitFromKey(Quantity::Height, "km/h"));
}

}  // namespace
}  // namespace glidara
