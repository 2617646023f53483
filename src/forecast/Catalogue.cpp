/*
 * Holds the fixed tables of forecast parameters and provider regions, both indexed from 1 with an
 * unused entry 0, and the lookups that turn names, codes and indices into one another. setRegions
 * parses a user's comma-separated list into a MapRegions and checks each code with regionIndexOf.
 * Region lookups ignore letter case; parameter lookups do not.
 */
#include "forecast/Catalogue.h"

#include "common/Numbers.h"
#include "common/Text.h"

namespace glidara {

// Row order is the parameter index: row 1 must stay Thermal Strength to match
// Parameter::ThermalStrength, and so on down to row 15, OD Potential.
const std::array<ParameterInfo, kParameterCount + 1> kParameters = {{
    {"", "", ""},
    {"Thermal Strength", "wfpm", "Thermal Updraft Velocity W* [fpm]"},
    {"BL Top", "hft", "BL Top (TI=0) Height [x1000 ftMSL]"},
    {"Critical Height", "hwcritft", "Hcrit Height [x1000 ftMSL]"},
    {"Height Variability", "htift", "Thermal Height Variability [x1000 ft]"},
    {"B/S Ratio", "woustar", "Buoyancy/Shear Ratio [B/S]"},
    {"Wind Speed", "blwindkt", "BL Windspeed [kt]"},
    {"Wind Direction", "blwinddeg", "BL Wind Direction [degTrue]"},
    {"Max BL Convergence", "wblmaxkt", "BL Max. Up/Down Motion [x10`S`-2`N`kt]"},
    {"Max BL RH", "maxblrh", "BL Max. Relative Humidity [%]"},
    {"Cumulus Potential", "zsfclcldifft", "Cumulus Potential [x1000 ft]"},
    {"Cumulus Cloudbase", "zsfclclft", "Cumulus Cloudbase [x1000 ftMSL]"},
    {"CAPE", "cape", "CAPE [J/kg]"},
    {"BL Depth", "dft", "BL Depth [x1000 ft]"},
    {"Surface Heating", "qswm2", "Surface Heating [w/m`S`2`N`]"},
    {"OD Potential", "zblcldifft", "OverDevelopment Potential [x1000 ft]"},
}};

// Codes must stay unique, because regionIndexOf returns the first match. lastForecast is turned
// into an hour by regionLastForecastHour.
const std::array<RegionInfo, kRegionCount + 1> kRegions = {{
    {"", ""},
    {"CANV", "21z"},
    {"NW", "21z"},
    {"SW", "21z"},
    {"GP", "21z"},
    {"OKTX", "18z"},
    {"NC", "18z"},
    {"SC", "18z"},
    {"NE", "18z"},
    {"SE", "18z"},
}};

std::optional<int> regionIndexOf(std::string_view code) {
    for (int i = 1; i <= kRegionCount; ++i) {
        if (equalsNoCase(code, kRegions[i].code)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::string> regionCodeOf(int index) {
    // Index 0 is tested before the range check, which would otherwise reject it.
    if (index == 0) {
        return std::string("?");
    }
    if (index < 1 || index > kRegionCount) {
        return std::nullopt;
    }
    return std::string(kRegions[index].code);
}

int regionLastForecastHour(int index) {
    // An out-of-range index gives hour 0 rather than an error.
    if (index < 1 || index > kRegionCount) {
        return 0;
    }
    return static_cast<int>(readNumber(kRegions[index].lastForecast));
}

std::optional<int> parameterIndexOf(std::string_view name) {
    for (int i = 1; i <= kParameterCount; ++i) {
        if (name == kParameters[i].name) {
            return i;
        }
    }
    return std::nullopt;
}

// Trace of " ne , ,se": "NE" is upper-cased, found and stored, so the count is 1. The empty item
// between the commas is skipped. "SE" is valid, is written to codes[1] and brings the count to 2,
// which returns Invalid. A single valid code returns success with a count of 1.
Status setRegions(MapRegions& regions, std::string_view list) {
    regions.count = 0;
    // Each pass splits off the text up to the next comma and trims both the item and what remains,
    // so blanks around commas never reach the lookup.
    std::string rest = trim(list);
    while (!rest.empty()) {
        std::string item;
        const auto comma = rest.find(',');
        if (comma == std::string::npos) {
            item = trim(rest);
            rest.clear();
        } else {
            item = trim(std::string_view(rest).substr(0, comma));
            rest = trim(std::string_view(rest).substr(comma + 1));
        }
        if (item.empty()) {
            continue;
        }
        // Codes are stored upper-cased, so "ne" is kept as "NE".
        item = toUpper(item);
        if (!regionIndexOf(item)) {
            return Status::invalid(item + " is not a valid region");
        }
        regions.codes[static_cast<std::size_t>(regions.count)] = item;
        ++regions.count;
        // The second code has already been written to codes[1] before the refusal, so the array
        // needs room for two.
        if (regions.count == 2) {
            return Status::invalid("Can only have 1 region on a map at this time");
        }
    }
    return Status::success();
}

}  // namespace glidara
