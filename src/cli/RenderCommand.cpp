/*
 * Renders one parameter at one forecast hour of a stored day onto a map picture. readOptions
 * checks the arguments, and loadDay loads the map and the asked day into a MapScene that draws on
 * a QImageCanvas. runRender then plots the field, draws the task if one was given, and saves the
 * picture, with a legend band when asked. The JSON written to the output gives the file, the
 * forecast period, the unit and the shown data range, which is null at both ends when nothing was
 * drawn; in that case tellNothingDrawn gives the reason on the error stream. Argument faults
 * return 2, while load, task and save faults return 1.
 */
#include <memory>
#include <nlohmann/json.hpp>

#include "app/MapScene.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/ConsoleDialogs.h"
#include "cli/JsonText.h"
#include "common/Numbers.h"
#include "display/ScaleEditor.h"
#include "display/Task.h"
#include "display/qt/HeadlessGui.h"
#include "display/qt/LegendImage.h"
#include "display/qt/QImageCanvas.h"
#include "forecast/Catalogue.h"
#include "forecast/ForecastTime.h"

namespace glidara::cli {

namespace {

// True only for exactly `length` decimal digits: with 6, "123456" passes, while "12345" and
// "12-456" fail.
bool isDigits(const std::string& text, std::size_t length) {
    return text.size() == length && text.find_first_not_of("0123456789") == std::string::npos;
}

// The options after checking: a parameter within 1..15 and a slot that slotOfZuluHour found for
// the hour.
struct RenderOptions {
    std::filesystem::path home;
    std::string map;
    std::string date;
    std::string time;
    std::string file;
    std::optional<std::string> taskText;
    bool legend = false;
    Units units;
    int parameter = 0;
    int slot = 0;
};

// The command's options, or nothing after the usage or the refused value was told.
std::optional<RenderOptions> readOptions(const std::vector<std::string>& args, std::ostream& err) {
    std::vector<std::string> rest;
    const auto home = programFolderFromArguments(args, rest);
    const auto map = optionValue(args, "--map");
    const auto date = optionValue(args, "--date");
    const auto param = optionValue(args, "--param");
    const auto time = optionValue(args, "--time");
    const auto file = optionValue(args, "--out");
    const auto taskText = optionValue(args, "--task");
    const bool legend = hasSwitch(args, "--legend");
    if (!map || !date || !param || !time || !file) {
        err << "usage: glidara-cli render --home DIR --map NAME --date yymmdd --param N --time HH "
               "--out FILE [--task TASK] [--legend] [--units as-delivered|metric|metric-knots]\n";
        return std::nullopt;
    }
    const auto units = unitsArgument(args, home);
    if (!units) {
        err << "render: --units must be as-delivered, metric or metric-knots\n";
        return std::nullopt;
    }
    // The parameter and the hour are read as numbers and rounded, so "7.4" picks parameter 7.
    const int parameter = roundToInt32(readNumber(*param));
    // Empty for hours outside the forecast's list, which the message below gives as 12 to 23 and 0
    // to 3.
    const auto slot = slotOfZuluHour(roundToInt32(readNumber(*time)));
    // Only the date's shape is checked here; loadDay splits it into year, month and day.
    if (!isDigits(*date, 6) || parameter < 1 || parameter > 15 || !slot) {
        err << "render: the date must be yymmdd, the parameter 1..15 and the time a Zulu hour "
               "from 12 to 23 or 0 to 3\n";
        return std::nullopt;
    }
    return RenderOptions{home,     *map,   *date,  *time,     *file,
                         taskText, legend, *units, parameter, *slot};
}

// The map and its stored day of the asked date; false after the reason was told.
bool loadDay(MapScene& scene, const RenderOptions& o, std::ostream& err) {
    if (const Status loaded = scene.loadWholeMap(o.map); !loaded.ok()) {
        err << loaded.message() << '\n';
        return false;
    }
    // The first two digits name a year in 2000..2099, so "07" gives 2007.
    const int year = 2000 + std::stoi(o.date.substr(0, 2));
    const int month = std::stoi(o.date.substr(2, 2));
    const int day = std::stoi(o.date.substr(4, 2));
    // A definition without a region index has no stored days, so the load stops before
    // loadStoredDay is tried.
    if (!scene.definition().regionIndex) {
        err << "render: the map definition \"" << o.map
            << ".ini\" names no provider region (its GetRegion line), so no day can be shown "
               "on it\n";
        return false;
    }
    if (!scene.loadStoredDay(year, month, day)) {
        err << "render: no stored day " << o.date << " for the region of " << o.map << '\n';
        return false;
    }
    return true;
}

// Draws the task only when evaluateTask finds it valid against the map's turnpoints; otherwise the
// task's text is told and false ends the command.
bool showTaskText(MapScene& scene, const std::string& taskText, std::ostream& err) {
    const Task task = evaluateTask(taskText, scene.turnpoints());
    if (!task.valid) {
        err << task.text << " is not a valid task\n";
        return false;
    }
    scene.showTask(task);
    return true;
}

// Saves the picture, with the legend's band when asked; false after the reason was told.
bool savePicture(QImageCanvas& canvas, MapScene& scene, const RenderOptions& o,
                 nlohmann::json& result, std::ostream& err) {
    if (o.legend) {
        // The picture grows by the legend's band; the bar's place lets a script read values.
        LegendBar bar;
        if (const Status saved =
                saveWithLegend(canvas, scene.schemes().scale(), scene.dataPlot().dataMin(),
                               scene.dataPlot().dataMax(), o.parameter, o.units, o.file, bar);
            !saved.ok()) {
            err << saved.message() << '\n';
            return false;
        }
        // The bar's ends are turned into the chosen units, as dataMin and dataMax are below.
        result["legend"] = {{"x", bar.x},
                            {"y", bar.y},
                            {"width", bar.width},
                            {"height", bar.height},
                            {"low", shownValue(o.parameter, bar.low, o.units)},
                            {"high", shownValue(o.parameter, bar.high, o.units)}};
    } else if (const Status saved = canvas.saveImage(o.file); !saved.ok()) {
        err << saved.message() << '\n';
        return false;
    }
    return true;
}

// When the day holds the parameter at that slot, its field lay wholly off the map; otherwise the
// day lacks the data.
void tellNothingDrawn(MapScene& scene, const RenderOptions& o, std::ostream& err) {
    err << "render: nothing was drawn: "
        << (scene.day().status.at(o.parameter, o.slot).held()
                ? "no grid point of the field lies on the map"
                : "the day holds no data for parameter " + std::to_string(o.parameter) + " at " +
                      o.time + "z")
        << '\n';
}

}  // namespace

int runRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::optional<RenderOptions> o = readOptions(args, err);
    if (!o) {
        return 2;
    }
    // Set up before the canvas and the scene are made.
    ensureHeadlessGui();
    // The scene's dialogs are given the error stream, so nothing is written to the output but the
    // JSON.
    ConsoleDialogs dialogs(err);
    QImageCanvas canvas;
    MapScene scene(o->home, canvas, dialogs);
    if (!loadDay(scene, *o, err)) {
        return 1;
    }
    scene.setUnits(o->units);
    // plot returns the forecast period's text, written as "fcst".
    const std::string period = scene.plot(o->parameter, o->slot);
    // A refused task ends the command before any picture is saved.
    if (o->taskText && !showTaskText(scene, *o->taskText, err)) {
        return 1;
    }
    nlohmann::json result;
    if (!savePicture(canvas, scene, *o, result, err)) {
        return 1;
    }
    result["out"] = o->file;
    result["fcst"] = period;
    // No grid point counted leaves the range empty (minimum above maximum): there is no range.
    const double low = scene.dataPlot().dataMin();
    const double high = scene.dataPlot().dataMax();
    const bool drawn = low <= high;
    result["unit"] = unitText(o->parameter, o->units);
    // Null rather than a number when nothing was drawn, so a script can tell an empty range from a
    // real one.
    result["dataMin"] =
        drawn ? nlohmann::json(shownValue(o->parameter, low, o->units)) : nlohmann::json(nullptr);
    result["dataMax"] =
        drawn ? nlohmann::json(shownValue(o->parameter, high, o->units)) : nlohmann::json(nullptr);
    out << jsonText(result) << '\n';
    // The JSON still goes out first; the reason follows on the error stream, and the status stays
    // 0.
    if (!drawn) {
        tellNothingDrawn(scene, *o, err);
    }
    return 0;
}

}  // namespace glidara::cli
