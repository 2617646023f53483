/*
 * Publishes one forecast day as a static site. publishDay prepares a site folder and loads a scene
 * on the calling thread to describe the day, its parameters, best values, pictures and newest
 * download time. It then queues one picture job per held parameter hour and draws them on worker
 * threads into the folder's staging area. After drawing it merges each picture's results into the
 * description, adds a route chart when a valid task exists, and writes the page, data, stylesheet
 * and script. Finally it lists the staged files and puts them in place. A failure once staging
 * exists goes through the folder's discard with that status. parameterList parses a comma list of
 * parameter numbers for a request.
 */
#include "app/PublishDay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/MapScene.h"
#include "app/PublishPictures.h"
#include "app/PublishSite.h"
#include "app/RouteFlow.h"
#include "app/SiteAssets.h"
#include "app/SiteFolder.h"
#include "common/Clock.h"
#include "common/Numbers.h"
#include "common/Progress.h"
#include "common/RgbPicture.h"
#include "common/ScriptedDialogs.h"
#include "common/Text.h"
#include "display/Canvas.h"
#include "display/DaySummary.h"
#include "display/ScaleEditor.h"
#include "display/Task.h"
#include "forecast/CalendarNames.h"
#include "forecast/Catalogue.h"
#include "forecast/ForecastTime.h"

namespace glidara {

namespace fs = std::filesystem;

namespace {

// Pads to at least two digits: 7 gives "07", while 123 prints whole.
std::string twoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

std::string writtenTimeText(const DownloadRecord& r) {
    // The download's written time as year-MM-DD HH:MM; the seconds are left out.
    return std::to_string(r.writtenYear()) + "-" + twoDigits(r.writtenMonth()) + "-" +
           twoDigits(r.writtenDay()) + " " + twoDigits(r.writtenHour()) + ":" +
           twoDigits(r.writtenMinute());
}

// " UTC-4", " UTC+5:30", " UTC"; nothing for an offset not known.
std::string zoneText(const std::optional<int>& minutes) {
    if (!minutes) {
        return {};
    }
    // The sign comes from the offset and the hours from its size: -330 gives size 330, then "-5",
    // then remainder 30 adds ":30".
    const int size = std::abs(*minutes);
    std::string text = " UTC";
    if (size != 0) {
        text += (*minutes < 0 ? "-" : "+") + std::to_string(size / 60);
        if (size % 60 != 0) {
            text += ":" + twoDigits(size % 60);
        }
    }
    return text;
}

// The site's own description of the day, from the loaded scene.
SiteDay describeDay(const PublishRequest& request, MapScene& scene, const std::vector<int>& shown,
                    const std::optional<Task>& task) {
    SiteDay site;
    site.map = request.map;
    // An empty title falls back to the map's name followed by " soaring forecast".
    site.title = request.title.empty() ? request.map + " soaring forecast" : request.title;
    site.date = std::to_string(request.year) + "-" + twoDigits(request.month) + "-" +
                twoDigits(request.day);
    const DateTime date{request.year, request.month, request.day};
    // A weekday or month name that cannot be found leaves an empty word in the date text.
    site.dateText = weekdayName(date.weekday()).value_or("") + " " + std::to_string(request.day) +
                    " " + monthAbbreviation(request.month).value_or("") + " " +
                    std::to_string(request.year);
    site.zuluOffset = scene.definition().zuluOffset;
    site.pictureWidth = scene.picture().width;
    site.pictureHeight = scene.picture().height;
    if (task) {
        site.task = task->text;
        // From centre to centre: the legs whole, the cylinders' radii not taken off.
        double legsKm = 0;
        for (const double km : task->legsKm) {
            legsKm += km;
        }
        char distance[32];
        // The summed legs are printed with one decimal in the publish's distance unit.
        std::snprintf(distance, sizeof distance, "%.1f",
                      convert(legsKm, Unit::Kilometres, request.units.distance));
        site.taskDistance = distance;
        // Miles get no unit symbol in the site; every other distance unit gets its symbol.
        if (request.units.distance != Unit::Miles) {
            site.taskUnit = std::string(unitSymbol(request.units.distance));
        }
    }
    const ForecastDay& day = scene.day();
    // The newest written time over all held records. Arrays compare from year down to second, so a
    // later download wins, and records whose written year is not above zero are skipped.
    std::optional<std::array<int, 6>> newest;
    const GeoTransform& t = scene.transform();
    const PictureEdges window{t.visibleTopLat, t.visibleBottomLat, t.visibleLeftLon,
                              t.visibleRightLon};
    for (const int p : shown) {
        SiteParameter parameter;
        parameter.code = std::string(kParameters[p].code);
        parameter.name = std::string(kParameters[p].name);
        parameter.unit = unitText(p, request.units);
        // The best value is sought only inside the visible picture edges and the scene's circle
        // radius.
        if (const auto best = findDayBest(day, scene.grid(), window, t.circleRadiusUnits, p)) {
            parameter.summary = daySummaryText(p, *best, site.zuluOffset, request.units);
            // In the unit the parameter's "unit" names; + 0.0 leaves no -0.
            parameter.bestValue =
                std::round(shownValue(p, best->value, request.units) * 100) / 100 + 0.0;
            parameter.bestZulu = zuluHourOfSlot(best->slot);
        }
        site.parameters.push_back(parameter);
        // Every time slot of the parameter is visited here, not only the status grid's visible
        // columns.
        for (int slot = 1; slot <= kTimeSlots; ++slot) {
            const DownloadRecord& r = day.status.at(p, slot);
            if (!r.held()) {
                continue;
            }
            const std::array<int, 6> written{r.writtenYear(), r.writtenMonth(),  r.writtenDay(),
                                             r.writtenHour(), r.writtenMinute(), r.writtenSecond()};
            if (written[0] > 0 && (!newest || written > *newest)) {
                newest = written;
                site.fetched = writtenTimeText(r) + zoneText(request.utcOffsetMinutes);
            }
            SitePicture picture;
            picture.code = parameter.code;
            // A slot with no Zulu hour is named with hour 0.
            picture.zulu = zuluHourOfSlot(slot).value_or(0);
            picture.localLabel = localTimeLabel(localHourOf(picture.zulu, site.zuluOffset));
            // The picture and its legend are named by code and two-digit Zulu hour, as in
            // `<code>-18z.png` and `<code>-18z-legend.png`.
            picture.file = parameter.code + "-" + twoDigits(picture.zulu) + "z.png";
            picture.legend = parameter.code + "-" + twoDigits(picture.zulu) + "z-legend.png";
            site.pictures.push_back(picture);
        }
    }
    return site;
}

// The sample of the course nearest to `km`.
std::size_t sampleAt(const Course& course, double km) {
    std::size_t best = 0;
    // Ties keep the earlier sample, because only a strictly nearer one replaces it: with samples
    // at 0, 5 and 10 km and `km` 7.5, the 5 km sample is chosen.
    for (std::size_t s = 1; s < course.samples.size(); ++s) {
        if (std::abs(course.samples[s].km - km) < std::abs(course.samples[best].km - km)) {
            best = s;
        }
    }
    return best;
}

// The route in words: the verdict, the threshold and each turnpoint's values.
SiteRoute describeRoute(const RouteFlow& flow, const PublishRequest& request,
                        const MapScene& scene) {
    const RouteForecast& f = flow.forecast();
    SiteRoute route;
    route.verdict = verdictLine(f, request.units);
    route.flyable = f.flyable.has_value();
    route.threshold = thresholdText(f.threshold, request.units);
    // The threshold's source is taken in order: the publish request, then the map's own, then the
    // scale default.
    if (request.threshold) {
        route.thresholdSource = "the threshold given to this publish";
    } else if (scene.routeThreshold()) {
        route.thresholdSource = "the map's own threshold";
    } else {
        // Not the legend's "Good": where the scale's upper third begins.
        const ColorScale& scale = flow.thermalScale();
        route.thresholdSource =
            "the default: where the upper third of the thermal strength scale from " +
            routeValueText(ThermalStrength, scale.min(), request.units, false) + " to " +
            routeValueText(ThermalStrength, scale.max(), request.units) + " begins";
    }
    if (f.coverage) {
        route.coveredKm = f.coverage->km;
    }
    route.courseKm = f.course.totalKm;
    std::vector<std::size_t> at;
    // Turnpoints are paired with the course's item distances up to the shorter of the two lists,
    // and each gets the course sample nearest its distance.
    for (std::size_t i = 0; i < f.turnpoints.size() && i < f.course.itemKm.size(); ++i) {
        route.turnpoints.push_back({turnpointText(f.turnpoints[i]), f.course.itemKm[i]});
        at.push_back(sampleAt(f.course, f.course.itemKm[i]));
    }
    for (const RouteHour& hour : f.hours) {
        for (const int p : f.heldParameters()) {
            if (!hour.holds(p)) {
                continue;
            }
            std::vector<std::string> texts;
            for (const std::size_t s : at) {
                const auto& v = hour.values[static_cast<std::size_t>(p)][s];
                // One text per turnpoint, with an empty text where the hour holds no value at that
                // sample.
                texts.push_back(v ? routeValueText(p, *v, request.units, false) : std::string());
            }
            route.values[std::string(kParameters[static_cast<std::size_t>(p)].code)][hour.zulu] =
                std::move(texts);
        }
    }
    return route;
}

// The route chart of thermal strength along the task, as `glidara-cli route --out` draws it, in
// the publish's units, saved as "route.png" in `folder` and added to the site's extras, with the
// route in words; nothing when no valid task is drawn or nothing is held along it.
Status addRouteChart(MapScene& scene, const PublishRequest& request, std::optional<int> zuluOffset,
                     const PictureMakerFactory& makers, const fs::path& folder, SiteDay& site) {
    RouteFlow flow(scene, request.programFolder);
    flow.useUnits(request.units);
    if (zuluOffset) {
        flow.useZuluOffset(*zuluOffset);
    }
    flow.refresh();
    // A flow with a problem gives no chart but still succeeds, so the publish goes on without it.
    if (!flow.problem().empty()) {
        return Status::success();
    }
    if (request.threshold) {
        // The requested threshold is given in the publish's units and turned into the held unit
        // first.
        flow.useThreshold(heldValue(ThermalStrength, *request.threshold, request.units));
    }
    flow.chooseParameter(ThermalStrength);
    const std::unique_ptr<PictureMaker> chart = makers();
    // The chart's height depends on how many hours the route forecast holds.
    const int height = preferredChartHeight(flow.forecast().hours.size());
    // A blank picture of the chart's size is shown before drawing on it.
    chart->canvas().showPicture(RgbPicture(kRouteChartWidth, height));
    const ColorScale& scale = flow.scale();
    drawRouteChart(chart->canvas(), flow.forecast(),
                   {flow.parameter(), &scale, std::nullopt, std::nullopt}, kRouteChartWidth, height,
                   request.units);
    const std::string file = "route.png";
    // A save failure is returned, and publishDay then discards the staging.
    if (Status saved = chart->saveMap(folder / file); !saved.ok()) {
        return saved;
    }
    site.extras.push_back(SiteExtra{"Route forecast along the task, hour by hour", file});
    site.route = describeRoute(flow, request, scene);
    return Status::success();
}

// The parameters shown: those asked for (every one without a list) that the day holds at
// some hour.
std::vector<int> shownParameters(const PublishRequest& request, const MapScene& scene) {
    std::vector<int> shown = request.parameters;
    // An empty request list stands for every parameter from 1 to kParameterCount, in order.
    if (shown.empty()) {
        for (int p = 1; p <= kParameterCount; ++p) {
            shown.push_back(p);
        }
    }
    // A parameter held at no slot of the day is dropped; the rest keep the requested order.
    std::erase_if(shown, [&](int p) {
        for (int slot = 1; slot <= kTimeSlots; ++slot) {
            if (scene.day().status.at(p, slot).held()) {
                return false;
            }
        }
        return true;
    });
    return shown;
}

// The task of "Task.txt" on the map's turnpoints, when it is valid there. A file or task beyond
// the bounds of any task is refused, named, rather than left out in silence.
Result<std::optional<Task>> validTask(const PublishRequest& request, const MapScene& scene) {
    const Result<std::string> taskText = readTaskFile(request.programFolder);
    // A task file that cannot be read stops the whole publish.
    if (!taskText.ok()) {
        return taskText.status();
    }
    // Empty task text means no task, which is not an error.
    if (!taskText->empty()) {
        Task evaluated = evaluateTask(*taskText, scene.turnpoints());
        if (evaluated.valid) {
            return std::optional<Task>(std::move(evaluated));
        }
        // Too many items: evaluateTask keeps none of them.
        if (evaluated.items.empty() && !evaluated.problem.empty()) {
            return Status::refused(
                "The task of \"Task.txt\" is not published: " + evaluated.problem + ".");
        }
    }
    // Other invalid tasks are published without a task rather than refused.
    return std::optional<Task>();
}

// One thread per processor unless the request names a number, and never more than pictures.
unsigned threadCount(const PublishRequest& request, std::size_t pictures) {
    // hardware_concurrency may report 0, so at least one thread is assumed.
    const unsigned processors = std::max(1U, std::thread::hardware_concurrency());
    // A request of 0 threads means one per processor. The count is then held between 1 and the
    // picture count: 8 processors and 3 pictures give 3, and no pictures give 1.
    return std::clamp<unsigned>(request.threads ? request.threads : processors, 1,
                                static_cast<unsigned>(std::max<std::size_t>(1, pictures)));
}

// The site's description with each picture's period and whether it shows data.
SiteDay withDrawnPictures(SiteDay site, const std::vector<DrawnPicture>& drawn) {
    // Drawn results are paired by index with `site.pictures`, the order in which their jobs were
    // added.
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        site.pictures[i].period = drawn[i].period;
        site.pictures[i].drawn = drawn[i].drawn;
        site.pictures[i].legendText = drawn[i].legendText;
    }
    return site;
}

// The page, its data, stylesheet and script.
Status writePages(const SiteFolder& folder, const SiteDay& described) {
    for (const auto& [name, bytes] :
         {std::pair<std::string, std::string>{"index.html", indexHtml(described)},
          {"day.json", dayJson(described)},
          {"style.css", std::string(siteStylesheet())},
          {"script.js", std::string(siteScript())}}) {
        // Writing stops at the first file that fails, and its status is returned.
        if (Status written = folder.write(name, bytes); !written.ok()) {
            return written;
        }
    }
    return Status::success();
}

// The files of the written site, sorted, and their bytes.
PublishReport listSite(const fs::path& written, int pictures) {
    PublishReport report;
    report.pictures = pictures;
    std::error_code error;
    // The error_code form is used, so an unreadable folder gives an empty list instead of
    // throwing.
    for (const auto& entry : fs::directory_iterator(written, error)) {
        report.files.push_back(entry.path().filename().string());
        report.bytes += entry.file_size(error);
    }
    // Sorting makes the report's order independent of the directory's order.
    std::sort(report.files.begin(), report.files.end());
    return report;
}

}  // namespace

std::optional<std::vector<int>> parameterList(const std::string& text) {
    std::vector<int> list;
    std::size_t start = 0;
    // `<=` lets the text after the last comma be read as a final item. So "3," ends on an empty
    // item and fails, as does an empty text.
    while (start <= text.size()) {
        // With no comma left, find gives npos and the item runs to the end of the text.
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string item = trim(text.substr(start, end - start));
        // Only one or two digits are accepted, so "123" or "-1" is refused before stoi sees it.
        if (item.empty() || item.size() > 2 ||
            item.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        const int p = std::stoi(item);
        if (p < 1 || p > kParameterCount) {
            return std::nullopt;
        }
        // A repeated number is kept once, in its first place: "3, 5,3" gives 3 then 5.
        if (std::find(list.begin(), list.end(), p) == list.end()) {
            list.push_back(p);
        }
        start = end + 1;
    }
    return list;
}

Result<PublishReport> publishDay(const PublishRequest& request, const PictureMakerFactory& makers,
                                 Progress& progress) {
    // The timing covers the whole publish, from folder preparation onward.
    const auto started = std::chrono::steady_clock::now();
    Result<SiteFolder> prepared = SiteFolder::prepare(request.out);
    if (!prepared.ok()) {
        return prepared.status();
    }
    SiteFolder& folder = *prepared;

    // The calling thread's scene describes the day; each drawing thread loads its own.
    const std::unique_ptr<PictureMaker> maker = makers();
    ScriptedDialogs dialogs;
    MapScene scene(request.programFolder, maker->canvas(), dialogs);
    DayZuluOffset dayOffset;
    // Loading also fills `dayOffset`, whose hours are later handed to the route chart.
    if (Status loaded = loadPublishScene(scene, dialogs, request, dayOffset); !loaded.ok()) {
        return loaded;
    }
    const std::vector<int> shown = shownParameters(request, scene);
    const Result<std::optional<Task>> checkedTask = validTask(request, scene);
    if (!checkedTask.ok()) {
        return checkedTask.status();
    }
    const std::optional<Task>& task = *checkedTask;
    const SiteDay site = describeDay(request, scene, shown, task);

    PublishPictures pictures(request, makers, task, folder.staging());
    for (const SitePicture& picture : site.pictures) {
        // The find always succeeds, because describeDay built every picture from a code of a
        // parameter in `shown`.
        const int parameter = *std::find_if(
            shown.begin(), shown.end(), [&](int p) { return kParameters[p].code == picture.code; });
        // A Zulu hour that maps to no slot gives slot 0.
        pictures.add(PictureJob{parameter, slotOfZuluHour(picture.zulu).value_or(0), picture.file,
                                picture.legend});
    }
    // Staging is created only once the jobs are ready; the failures before this return without a
    // discard.
    if (Status made = folder.createStaging(); !made.ok()) {
        return made;
    }
    progress.begin();
    // With no pictures, drawing is skipped, but progress still begins and ends.
    const Status drawn = pictures.size() == 0
                             ? Status::success()
                             : pictures.drawAll(threadCount(request, pictures.size()), progress);
    progress.end();
    if (!drawn.ok()) {
        return folder.discard(drawn);
    }
    SiteDay described = withDrawnPictures(site, pictures.results());
    if (task) {
        // The route chart is made only for a valid task, and its failure discards the staged site.
        if (Status charted =
                addRouteChart(scene, request, dayOffset.hours, makers, folder.staging(), described);
            !charted.ok()) {
            return folder.discard(charted);
        }
    }
    if (Status written = writePages(folder, described); !written.ok()) {
        return folder.discard(written);
    }
    // The files are listed while still in staging, before they are put in place; the picture count
    // is the number of jobs.
    PublishReport report = listSite(folder.staging(), static_cast<int>(pictures.size()));
    if (Status placed = folder.putInPlace(); !placed.ok()) {
        return folder.discard(placed);
    }
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

}  // namespace glidara
