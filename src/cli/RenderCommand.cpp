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

bool isDigits(const std::string& text, std::size_t length) {
    return text.size() == length && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

int runRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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
        return 2;
    }
    const auto units = unitsArgument(args, home);
    if (!units) {
        err << "render: --units must be as-delivered, metric or metric-knots\n";
        return 2;
    }
    const int parameter = roundToInt32(readNumber(*param));
    const auto slot = TimeindexFromZuluTime(roundToInt32(readNumber(*time)));
    if (!isDigits(*date, 6) || parameter < 1 || parameter > 15 || !slot) {
        err << "render: the date must be yymmdd, the parameter 1..15 and the time a Zulu hour "
               "from 12 to 23 or 0 to 3\n";
        return 2;
    }

    ensureHeadlessGui();
    ConsoleDialogs dialogs(err);
    QImageCanvas canvas;
    MapScene scene(home, canvas, dialogs);
    if (const Status loaded = scene.loadWholeMap(*map); !loaded.ok()) {
        err << loaded.message() << '\n';
        return 1;
    }
    const int year = 2000 + std::stoi(date->substr(0, 2));
    const int month = std::stoi(date->substr(2, 2));
    const int day = std::stoi(date->substr(4, 2));
    if (!scene.definition().regionIndex) {
        err << "render: the map definition \"" << *map
            << ".ini\" names no provider region (its GetRegion line), so no day can be shown "
               "on it\n";
        return 1;
    }
    if (!scene.loadStoredDay(year, month, day)) {
        err << "render: no stored day " << *date << " for the region of " << *map << '\n';
        return 1;
    }
    scene.setUnits(*units);
    const std::string period = scene.plot(parameter, *slot);
    if (taskText) {
        const Task task = evaluateTask(*taskText, scene.turnpoints());
        if (!task.valid) {
            err << task.text << " is not a valid task\n";
            return 1;
        }
        scene.showTask(task);
    }
    nlohmann::json result;
    if (legend) {
        // The picture grows by the legend's band; the bar's place lets a script read values.
        LegendBar bar;
        if (const Status saved =
                saveWithLegend(canvas, scene.schemes().scale(), scene.dataPlot().dataMin(),
                               scene.dataPlot().dataMax(), parameter, *units, *file, bar);
            !saved.ok()) {
            err << saved.message() << '\n';
            return 1;
        }
        result["legend"] = {{"x", bar.x},
                            {"y", bar.y},
                            {"width", bar.width},
                            {"height", bar.height},
                            {"low", shownValue(parameter, bar.low, *units)},
                            {"high", shownValue(parameter, bar.high, *units)}};
    } else if (const Status saved = canvas.saveImage(*file); !saved.ok()) {
        err << saved.message() << '\n';
        return 1;
    }
    result["out"] = *file;
    result["fcst"] = period;
    // No grid point counted leaves the range empty (minimum above maximum): there is no range.
    const double low = scene.dataPlot().dataMin();
    const double high = scene.dataPlot().dataMax();
    const bool drawn = low <= high;
    result["unit"] = unitText(parameter, *units);
    result["dataMin"] =
        drawn ? nlohmann::json(shownValue(parameter, low, *units)) : nlohmann::json(nullptr);
    result["dataMax"] =
        drawn ? nlohmann::json(shownValue(parameter, high, *units)) : nlohmann::json(nullptr);
    out << jsonText(result) << '\n';
    if (!drawn) {
        err << "render: nothing was drawn: "
            << (scene.day().status.at(parameter, *slot).held()
                    ? "no grid point of the field lies on the map"
                    : "the day holds no data for parameter " + std::to_string(parameter) + " at " +
                          *time + "z")
            << '\n';
    }
    return 0;
}

}  // namespace glidara::cli
