/*
 * Checks the fixed lookup tables and small conversions the forecast code relies on: parameter and
 * region indexes, forecast slots of Zulu hours, local-time labels, weekday and month names,
 * parsing of a map's region list, and each parameter's help text. Each test compares answers with
 * fixed values, and most also feed empty or out-of-range input to pin where nullopt, empty text or
 * a failed status comes back.
 */
#include <iterator>

#include <gtest/gtest.h>

#include "forecast/CalendarNames.h"
#include "forecast/Catalogue.h"
#include "forecast/ForecastTime.h"
#include "forecast/ParameterHelp.h"

namespace glidara {
namespace {

using std::nullopt;

TEST(Catalogue, ParametersAndRegions) {
    EXPECT_EQ(kParameters[1].code, "wfpm");
    EXPECT_EQ(kParameters[15].title, "OverDevelopment Potential [x1000 ft]");
    EXPECT_EQ(parameterIndexOf("OD Potential"), 15);
    EXPECT_EQ(parameterIndexOf("Thermal Strength"), 1);
    // Parameter names are matched exactly, case included, so the lower-case spelling of index 1 is
    // not found.
    EXPECT_EQ(parameterIndexOf("thermal strength"), nullopt);
    EXPECT_EQ(parameterIndexOf(""), nullopt);

    const struct {
        const char* code;
        std::optional<int> index;
    } codes[] = {{"CANV", 1}, {"ne", 8}, {"Se", 9}, {"OKTX", 5}, {"XX", nullopt}, {"", nullopt}};
    for (const auto& c : codes) {
        EXPECT_EQ(regionIndexOf(c.code), c.index) << c.code;
    }
    EXPECT_EQ(regionCodeOf(8), "NE");
    // Indexes 0 to 9 have codes, returned in upper case; index 0 holds "?", while 10 and -1 lie
    // outside the table.
    EXPECT_EQ(regionCodeOf(0), "?");
    EXPECT_EQ(regionCodeOf(10), nullopt);
    EXPECT_EQ(regionCodeOf(-1), nullopt);
    // The last forecast hour differs by region: 21 for region 1 but 18 for region 8.
    EXPECT_EQ(regionLastForecastHour(1), 21);
    EXPECT_EQ(regionLastForecastHour(8), 18);
}

TEST(Catalogue, ParameterNamesAreTheirEntries) {
    const struct {
        Parameter parameter;
        const char* name;
    } cases[] = {
        {Parameter::ThermalStrength, "Thermal Strength"},
        {Parameter::BLTop, "BL Top"},
        {Parameter::CriticalHeight, "Critical Height"},
        {Parameter::HeightVariability, "Height Variability"},
        {Parameter::BSRatio, "B/S Ratio"},
        {Parameter::WindSpeed, "Wind Speed"},
        {Parameter::WindDirection, "Wind Direction"},
        {Parameter::MaxBLConvergence, "Max BL Convergence"},
        {Parameter::MaxBLRH, "Max BL RH"},
        {Parameter::CumulusPotential, "Cumulus Potential"},
        {Parameter::CumulusCloudbase, "Cumulus Cloudbase"},
        {Parameter::CAPE, "CAPE"},
        {Parameter::BLDepth, "BL Depth"},
        {Parameter::SurfaceHeating, "Surface Heating"},
        {Parameter::ODPotential, "OD Potential"},
    };
    // The list must hold one case per parameter; if kParameterCount changes without a matching
    // case here, compilation stops.
    static_assert(std::size(cases) == kParameterCount);
    for (const auto& c : cases) {
        // Each enumerator's value must equal the index of its name, so the enum and the table
        // cannot drift apart.
        EXPECT_EQ(parameterIndexOf(c.name), static_cast<int>(c.parameter)) << c.name;
    }
}

// Slots count Zulu hours from 12z: 12 is slot 1, 18 is 18 - 12 + 1 = 7, and after midnight 0 is
// slot 13 and 3 is slot 16; hours 4 to 11 and anything outside 0 to 23 have none.
TEST(ForecastTime, SlotsOfZuluHours) {
    const struct {
        int hour;
        std::optional<int> slot;
    } cases[] = {{12, 1},       {23, 12},      {0, 13},       {3, 16}, {4, nullopt},
                 {11, nullopt}, {-1, nullopt}, {24, nullopt}, {18, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(slotOfZuluHour(c.hour), c.slot) << c.hour;
        if (c.slot) {
            EXPECT_EQ(zuluHourOfSlot(*c.slot), c.hour);
        }
    }
    // Slots run from 1 to 16, so 0 and 17 have no hour.
    EXPECT_EQ(zuluHourOfSlot(0), nullopt);
    EXPECT_EQ(zuluHourOfSlot(17), nullopt);
}

TEST(ForecastTime, LocalHoursAndTheirLabels) {
    // The offset is added and the sum wrapped into 0 to 23: 2 - 5 = -3 becomes 21, and 22 + 3 = 25
    // becomes 1.
    EXPECT_EQ(localHourOf(2, -5), 21);
    EXPECT_EQ(localHourOf(22, 3), 1);
    EXPECT_EQ(localHourOf(18, -4), 14);

    const struct {
        int hour;
        const char* label;
    } labels[] = {{0, "Midnight"}, {9, "9:00a"},  {11, "11:00a"},
                  {12, "Noon"},    {13, "1:00p"}, {23, "11:00p"}};
    for (const auto& c : labels) {
        EXPECT_EQ(localTimeLabel(c.hour), c.label);
        EXPECT_EQ(zuluHourOfLabel(c.label, 0), c.hour);
    }

    // The offset is subtracted to reach Zulu: Noon at -5 is 12 + 5 = 17, 9:00p at -5 is 21 + 5 =
    // 26, wrapping to 2, and Midnight at +3 is 0 - 3, wrapping to 21.
    EXPECT_EQ(zuluHourOfLabel("Noon", -5), 17);
    EXPECT_EQ(zuluHourOfLabel("9:00p", -5), 2);
    EXPECT_EQ(zuluHourOfLabel("Midnight", 3), 21);
    EXPECT_EQ(zuluHourOfLabel("8:00a", -5), 13);
}

TEST(CalendarNames, DaysAndMonths) {
    // Weekdays run 1 = Sun to 7 = Sat and months 1 to 12; names are found in any case, but only in
    // their three-letter form, so "Tues" and "Sept" are not.
    EXPECT_EQ(weekdayName(1), "Sun");
    EXPECT_EQ(weekdayName(7), "Sat");
    EXPECT_EQ(weekdayName(0), nullopt);
    EXPECT_EQ(weekdayName(8), nullopt);
    EXPECT_EQ(weekdayNumber("tue"), 3);
    EXPECT_EQ(weekdayNumber("SAT"), 7);
    EXPECT_EQ(weekdayNumber("Tues"), nullopt);
    EXPECT_EQ(monthAbbreviation(1), "Jan");
    EXPECT_EQ(monthAbbreviation(12), "Dec");
    EXPECT_EQ(monthAbbreviation(13), nullopt);
    EXPECT_EQ(monthNumber("Sep"), 9);
    EXPECT_EQ(monthNumber("dec"), 12);
    EXPECT_EQ(monthNumber("Sept"), nullopt);
}

TEST(setRegions, AcceptsOneKnownRegion) {
    const struct {
        const char* list;
        bool result;
        int count;
        const char* first;
        std::vector<std::string> messages;
    } cases[] = {
        {"ne", true, 1, "NE", {}},
        {" NE , ", true, 1, "NE", {}},
        {"NE,SE", false, 2, "NE", {"Can only have 1 region on a map at this time"}},
        {"ne,xx", false, 1, "NE", {"XX is not a valid region"}},
        {"zz", false, 0, "", {"ZZ is not a valid region"}},
        {"", false, 0, "", {}},
        {" , ", false, 0, "", {}},
    };
    for (const auto& c : cases) {
        MapRegions regions;
        const Status status = setRegions(regions, c.list);
        // A list is taken when it names exactly one region; the only texts for the user are
        // those of a refused code or a second region.
        EXPECT_EQ(status.ok() && regions.count > 0, c.result) << c.list;
        // A refused second region is still counted, so "NE,SE" leaves a count of 2 with NE first,
        // while an unknown code is not counted.
        EXPECT_EQ(regions.count, c.count) << c.list;
        EXPECT_EQ(regions.codes[0], c.first) << c.list;
        EXPECT_EQ(
            status.ok() ? std::vector<std::string>{} : std::vector<std::string>{status.message()},
            c.messages)
            << c.list;
        // A list of nothing but blanks and commas has no message and an Ok status, yet counts as
        // not taken because no region was set.
        EXPECT_EQ(status.kind(), c.messages.empty() ? StatusKind::Ok : StatusKind::Invalid);
    }
}

TEST(setRegions, StartsAFreshListEachTime) {
    MapRegions regions;
    ASSERT_TRUE(setRegions(regions, "GP").ok());
    ASSERT_TRUE(setRegions(regions, "SW").ok());
    // Each call starts a fresh list, so SW replaces GP instead of becoming a second region.
    EXPECT_EQ(regions.count, 1);
    EXPECT_EQ(regions.codes[0], "SW");
}

TEST(ParameterHelpTest, EveryParameterIsExplainedAndNothingElse) {
    for (int p = 1; p <= kParameterCount; ++p) {
        // Parameters are numbered from 1; each help text must be a sentence of more than 30
        // characters ending in a period.
        EXPECT_GT(parameterHelp(p).size(), 30u) << "parameter " << p;
        EXPECT_EQ(parameterHelp(p).back(), '.') << "parameter " << p;
    }
    // The numbers just outside the range, 0 and 16, give empty text.
    EXPECT_TRUE(parameterHelp(0).empty());
    EXPECT_TRUE(parameterHelp(16).empty());
}

}  // namespace
}  // namespace glidara
