/*
 * Forecasts the weather along a task's course for one stored day and writes it as JSON, with an
 * optional chart picture. readOptions checks the arguments and refuses an output file that lies
 * inside the program folder. loadDay loads the map and the day together with its Zulu offset. A
 * RouteFlow on the scene is then given the units, offset, task, threshold and parameter, in that
 * order, before its forecast is read. The JSON helpers turn the forecast's legs, samples, hours,
 * flyable window and coverage into an ordered object, rounding figures so the text stays short.
 */
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <variant>

#include "app/MapScene.h"
#include "app/RouteFlow.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/ConsoleDialogs.h"
#include "cli/JsonText.h"
#include "common/Numbers.h"
#include "common/RgbPicture.h"
#include "display/qt/HeadlessGui.h"
#include "display/qt/QImageCanvas.h"
#include "forecast/Catalogue.h"
#include "forecast/ForecastTime.h"

namespace glidara::cli {

namespace {

constexpr const char* kUsage =
    "usage: glidara-cli route --home DIR --map NAME --date yymmdd [--task TEXT] [--param N] "
    "[--threshold V] [--out FILE.png] [--units as-delivered|metric|metric-knots]\n";

// Turns radians to degrees; the samples hold latitude and longitude in radians.
constexpr double kDegrees = 180 / 3.14159265358979323846;

// Figures to a useful precision, as the nearest double to the decimal: the JSON stays readable
// and small.
double rounded(double value, int decimals) {
    // With 2 decimals: 3.14159 × 100 = 314.159, which rounds to 314 and divides back to 3.14.
    const double scale = std::pow(10.0, decimals);
    // + 0.0 turns a -0 that rounding left into 0.
    return std::round(value * scale) / scale + 0.0;
}

nlohmann::ordered_json number(double value) {
    // Whole values print as integers, so 12.0 becomes 12; the 1e15 bound keeps the cast within
    // long long's range.
    if (value == std::floor(value) && std::abs(value) < 1e15) {
        return static_cast<long long>(value);
    }
    return value;
}

// A parameter's value as held, in the pilot's units.
double shown(int parameter, double held, const Units& units) {
    // Rounded to 2 decimals after the change of unit, not before.
    return rounded(shownValue(parameter, held, units), 2);
}

// The values of a parameter along the course; a direction's, where what rounds to 360 is north,
// are 0.
nlohmann::ordered_json valuesJson(const CourseValues& values, int parameter, const Units& units) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& v : values) {
        // A missing value becomes null, so the list keeps one entry per sample.
        if (!v) {
            list.push_back(nullptr);
            continue;
        }
        const double r = shown(parameter, *v, units);
        // A direction shown as 359.996 rounds to 360 and is written as 0.
        list.push_back(parameter == WindDirection && r >= 360 ? r - 360 : r);
    }
    return list;
}

nlohmann::ordered_json pointJson(const RouteForecast& f, const std::optional<CoursePoint>& point,
                                 const Units& units) {
    // Null when the hour has no such point; otherwise its shown value, its km along the course and
    // the turnpoint it lies near.
    if (!point) {
        return nullptr;
    }
    nlohmann::ordered_json json;
    json["value"] = shown(point->parameter, point->value, units);
    json["km"] = rounded(point->km, 2);
    json["near"] = number(f.turnpoints[point->nearItem].number);
    json["nearName"] = f.turnpoints[point->nearItem].name;
    // Only points of another parameter than the thermal strength name their parameter's code.
    if (point->parameter != ThermalStrength) {
        json["param"] = kParameters[static_cast<std::size_t>(point->parameter)].code;
    }
    return json;
}

nlohmann::ordered_json legsJson(const RouteForecast& f) {
    nlohmann::ordered_json legs = nlohmann::ordered_json::array();
    for (const CourseLeg& leg : f.course.legs) {
        legs.push_back({{"from", number(f.turnpoints[leg.from].number)},
                        {"to", number(f.turnpoints[leg.to].number)},
                        {"fromName", f.turnpoints[leg.from].name},
                        {"toName", f.turnpoints[leg.to].name},
                        {"km", rounded(leg.km, 3)},
                        {"course", leg.course ? nlohmann::ordered_json(rounded(*leg.course, 1))
                                              : nlohmann::ordered_json()}});
    }
    return legs;
}

nlohmann::ordered_json samplesJson(const RouteForecast& f) {
    nlohmann::ordered_json samples = nlohmann::ordered_json::array();
    for (const CourseSample& s : f.course.samples) {
        samples.push_back({{"km", rounded(s.km, 3)},
                           {"lat", rounded(s.lat * kDegrees, 6)},
                           {"lon", rounded(s.lon * kDegrees, 6)},
                           {"leg", s.leg}});
    }
    return samples;
}

nlohmann::ordered_json hourJson(const RouteForecast& f, const RouteHour& hour, const Units& units) {
    // One empty value per sample; it stands in for an hour without headwind or crosswind, so those
    // lists still match the samples.
    const CourseValues none(f.course.samples.size());
    nlohmann::ordered_json h;
    h["zulu"] = hour.zulu;
    h["local"] = localTimeLabel(hour.local);
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    // Parameters 1..kParameterCount; only those the hour holds get a list, keyed by their code.
    for (int p = 1; p <= kParameterCount; ++p) {
        if (hour.holds(p)) {
            values[std::string(kParameters[static_cast<std::size_t>(p)].code)] =
                valuesJson(hour.values[static_cast<std::size_t>(p)], p, units);
        }
    }
    h["values"] = values;
    h["headwind"] = valuesJson(hour.headwind.empty() ? none : hour.headwind, WindSpeed, units);
    h["crosswind"] = valuesJson(hour.crosswind.empty() ? none : hour.crosswind, WindSpeed, units);
    h["weakest"] = pointJson(f, hour.weakest, units);
    h["lowest"] = pointJson(f, hour.lowest, units);
    h["meanHeadwind"] = hour.meanHeadwind
                            ? nlohmann::ordered_json(shown(WindSpeed, *hour.meanHeadwind, units))
                            : nlohmann::ordered_json();
    return h;
}

nlohmann::ordered_json flyableJson(const RouteForecast& f) {
    if (!f.flyable) {
        return nullptr;
    }
    // The Zulu hours of the first and last flyable slots; a slot without a Zulu hour gives 0.
    return {{"first", zuluHourOfSlot(f.flyable->firstSlot).value_or(0)},
            {"last", zuluHourOfSlot(f.flyable->lastSlot).value_or(0)},
            {"hours", f.flyable->hours}};
}

nlohmann::ordered_json unitNamesJson(const RouteForecast& f, const Units& units) {
    nlohmann::ordered_json names = nlohmann::ordered_json::object();
    for (const int p : f.heldParameters()) {
        names[std::string(kParameters[static_cast<std::size_t>(p)].code)] = unitText(p, units);
    }
    // Headwind and crosswind share the wind speed's unit under "wind"; distances are always in km.
    names["wind"] = unitText(WindSpeed, units);
    names["km"] = "km";
    return names;
}

// `named`: whether the JSON names the unit of every value. Without it the values are those the
// provider delivers, exactly as they always were.
nlohmann::ordered_json routeJson(const RouteForecast& f, const Units& units, bool named) {
    nlohmann::ordered_json result;
    result["legs"] = legsJson(f);
    result["samples"] = samplesJson(f);
    result["hours"] = nlohmann::ordered_json::array();
    for (const RouteHour& hour : f.hours) {
        result["hours"].push_back(hourJson(f, hour, units));
    }
    // As the verdict judges and prints it.
    result["threshold"] = number(thresholdAsShown(f.threshold, units));
    // Null when the forecast found no flyable hours.
    result["flyable"] = flyableJson(f);
    result["coverage"] = f.coverage ? nlohmann::ordered_json{{"km", rounded(f.coverage->km, 1)},
                                                             {"of", rounded(f.coverage->of, 1)}}
                                    : nlohmann::ordered_json();
    if (named) {
        result["units"] = unitNamesJson(f, units);
    }
    return result;
}

// Whether `file` would lie in the program folder, which this command never writes.
bool insideFolder(const std::filesystem::path& folder, const std::filesystem::path& file) {
    std::error_code error;
    const auto base = std::filesystem::weakly_canonical(folder, error);
    const auto target = std::filesystem::weakly_canonical(std::filesystem::absolute(file), error);
    const auto [end, at] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    return end == base.end();
}

struct RouteOptions {
    std::filesystem::path home;
    std::string map;
    std::string dateText;
    std::optional<std::string> taskText;
    std::optional<std::string> thresholdText;
    std::optional<std::string> file;
    Units units;
    DateTime date;
    // Without --param the thermal strength is charted.
    int parameter = ThermalStrength;
    // In the unit shown; it is applied only when thresholdText is set.
    double threshold = 0;
};

// The command's options, or the status to end with after the usage or the refusal was told.
std::variant<RouteOptions, int> readOptions(const std::vector<std::string>& args,
                                            std::ostream& err) {
    std::vector<std::string> rest;
    const auto home = programFolderFromArguments(args, rest);
    const auto map = optionValue(args, "--map");
    const auto dateText = optionValue(args, "--date");
    const auto taskText = optionValue(args, "--task");
    const auto param = optionValue(args, "--param");
    const auto thresholdText = optionValue(args, "--threshold");
    const auto file = optionValue(args, "--out");
    if (!map || !dateText) {
        err << kUsage;
        return 2;
    }
    const auto units = unitsArgument(args, home);
    if (!units) {
        err << "route: --units must be as-delivered, metric or metric-knots\n" << kUsage;
        return 2;
    }
    const auto date = dateArgument(*dateText);
    // Read as a number and rounded, so "3.6" picks parameter 4.
    const int parameter = param ? roundToInt32(readNumber(*param)) : ThermalStrength;
    // Without --threshold this 0 is only checked, never applied, because thresholdText stays
    // empty.
    const double threshold = thresholdText ? readNumber(*thresholdText) : 0;
    if (!date || parameter < 1 || parameter > kParameterCount || !std::isfinite(threshold)) {
        err << "route: the date must be yymmdd, the parameter 1..15 and the threshold a number\n"
            << kUsage;
        return 2;
    }
    // Returns 1, not 2, because the arguments themselves are well formed.
    if (file && insideFolder(home, *file)) {
        err << "route: the chart is not written into the program folder \"" << home.string()
            << "\": this command only reads it\n";
        return 1;
    }
    return RouteOptions{home, *map,   *dateText, taskText,  thresholdText,
                        file, *units, *date,     parameter, threshold};
}

// The map and its stored day; false after the reason was told.
bool loadDay(MapScene& scene, const RouteOptions& o, DayZuluOffset& offset, std::ostream& err) {
    if (const Status loaded = scene.loadWholeMap(o.map); !loaded.ok()) {
        err << loaded.message() << '\n';
        return false;
    }
    if (!scene.definition().regionIndex) {
        err << "route: the map definition \"" << o.map
            << ".ini\" names no provider region (its GetRegion line), so it holds no day\n";
        return false;
    }
    // loadStoredDay fills the offset with the stored day's Zulu offset.
    if (!scene.loadStoredDay(o.date.year, o.date.month, o.date.day, offset)) {
        err << "route: no stored day " << o.dateText << " for the region of " << o.map << '\n';
        return false;
    }
    return true;
}

bool saveChart(const RouteFlow& flow, const RouteOptions& o, std::ostream& err) {
    // The chart's height follows the number of forecast hours.
    const int height = preferredChartHeight(flow.forecast().hours.size());
    QImageCanvas chart;
    // A blank picture of the chart's size gives drawRouteChart a surface to draw on.
    chart.showPicture(RgbPicture(kRouteChartWidth, height));
    const ColorScale& scale = flow.scale();
    drawRouteChart(chart, flow.forecast(), {flow.parameter(), &scale, std::nullopt, std::nullopt},
                   kRouteChartWidth, height, o.units);
    if (const Status saved = chart.saveImage(*o.file); !saved.ok()) {
        err << saved.message() << '\n';
        return false;
    }
    return true;
}

}  // namespace

int runRoute(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto options = readOptions(args, err);
    // readOptions returned a status: the usage or the refusal has already been told.
    if (const int* status = std::get_if<int>(&options)) {
        return *status;
    }
    const RouteOptions& o = std::get<RouteOptions>(options);
    ensureHeadlessGui();
    ConsoleDialogs dialogs(err);
    QImageCanvas mapCanvas;
    MapScene scene(o.home, mapCanvas, dialogs);
    // The day's offset, which the window adopts into the map's definition that this command
    // only reads.
    DayZuluOffset offset;
    if (!loadDay(scene, o, offset, err)) {
        return 1;
    }
    RouteFlow flow(scene, o.home);
    // The units and the offset are given before refresh, which reads the task.
    flow.useUnits(o.units);
    if (offset.hours) {
        flow.useZuluOffset(*offset.hours);
    }
    flow.refresh(o.taskText);
    // refresh reports failure through problem(); a non-empty problem ends the command with 1
    // before any file or JSON is written.
    if (!flow.problem().empty()) {
        err << "route: " << flow.problem() << '\n';
        return 1;
    }
    // The threshold is given in the thermal strength's unit shown.
    if (o.thresholdText) {
        // heldValue turns the threshold from the shown unit into the unit the forecast holds.
        flow.useThreshold(heldValue(ThermalStrength, o.threshold, o.units));
    }
    // Chosen after the threshold and before the chart, which draws flow.parameter().
    flow.chooseParameter(o.parameter);
    if (o.file && !saveChart(flow, o, err)) {
        return 1;
    }
    nlohmann::ordered_json result =
        routeJson(flow.forecast(), o.units,
                  optionValue(args, "--units").has_value() || o.units != Units::asDelivered());
    if (o.file) {
        result["out"] = *o.file;
    }
    out << jsonText(result) << '\n';
    return 0;
}

}  // namespace glidara::cli
