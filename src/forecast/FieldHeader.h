#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace glidara {

// The model grid the provider's fields are cut from: columns 1..301, rows 1..225.
constexpr int kModelColumns = 301;
constexpr int kModelRows = 225;

// The parsed header of one provider field. One instance is overwritten by each parse; a field
// the parse did not reach keeps its previous value, and a fresh record holds no values.
struct FieldHeader {
    std::optional<int> parameter;     // index into kParameters, from "Param="
    std::optional<double> validZulu;  // hour, Zulu
    std::optional<double> validLocal;
    std::optional<std::int16_t> year;
    std::optional<double> month;
    std::optional<double> day;
    std::optional<int> weekday;  // Sunday = 1
    std::optional<double> forecastPeriod;
    int reserved = 0;
    std::optional<int> region;  // index into kRegions
    // First column, last column, first row, last row; the last row is a rounded 32-bit integer.
    std::optional<std::array<double, 4>> gridBounds;
    std::optional<double> analysisZulu;
    std::optional<double> nx;
    std::optional<std::int32_t> ny;
    std::optional<int> slot;  // TimeIndex of validZulu

    std::string header;  // the field text up to and including its fourth line feed
    std::string body;    // the rest: the grid values
    std::string error;   // the last failure of the parse, empty when it succeeded

    bool parsed() const { return !header.empty() && error.empty(); }
};

}  // namespace glidara
