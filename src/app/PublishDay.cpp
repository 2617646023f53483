#include "app/PublishDay.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/MapScene.h"
#include "app/PublishSite.h"
#include "app/RouteFlow.h"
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

// The marks of the folders a publish keeps beside its target: ".<name>.publishing-<pid>" while
// it writes, ".<name>.replaced-<pid>" for the previous site while the new one takes its place.
constexpr std::string_view kWritingMark = ".publishing-";
constexpr std::string_view kReplacedMark = ".replaced-";

std::string twoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

bool processGone(pid_t pid) {
    return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes what publishes of `target` that no longer run left beside it.
void removeLeftovers(const fs::path& target) {
    const std::string prefix = "." + target.filename().string();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(target.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) {
            continue;
        }
        const std::string rest = name.substr(prefix.size());
        for (const std::string_view mark : {kWritingMark, kReplacedMark}) {
            if (rest.rfind(mark, 0) != 0) {
                continue;
            }
            const std::string digits = rest.substr(mark.size());
            if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos &&
                digits.size() < 10 && processGone(static_cast<pid_t>(std::stol(digits)))) {
                std::error_code ignored;
                fs::remove_all(entry.path(), ignored);
            }
        }
    }
}

// A folder a publish may replace: none yet, an empty one, or a site published before.
Status replaceable(const fs::path& target) {
    std::error_code error;
    const auto state = fs::symlink_status(target, error);
    if (!fs::exists(state)) {
        return Status::success();
    }
    if (!fs::is_directory(state)) {
        return Status::invalid("\"" + target.string() +
                               "\" is not a folder, so no web page is published there.");
    }
    if (fs::is_empty(target, error) || fs::is_regular_file(target / "day.json", error)) {
        return Status::success();
    }
    return Status::refused("The folder \"" + target.string() +
                           "\" holds files that are not a published day, and publishing would "
                           "replace them: choose a new or empty folder, or one a publish wrote "
                           "before.");
}

// Puts the new site in place of the old in one step where the file system can, else by two
// renames (the previous site set aside first, removed after).
Status putInPlace(const fs::path& written, const fs::path& target) {
    std::error_code error;
    if (!fs::exists(target, error)) {
        fs::rename(written, target, error);
        return error ? Status::ioError("Could not rename \"" + written.string() + "\" to \"" +
                                       target.string() + "\": " + error.message())
                     : Status::success();
    }
    if (::renameat2(AT_FDCWD, written.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        fs::remove_all(written, error);  // now the previous site
        return Status::success();
    }
    const fs::path aside =
        target.parent_path() / ("." + target.filename().string() + std::string(kReplacedMark) +
                                std::to_string(::getpid()));
    fs::rename(target, aside, error);
    if (error) {
        return Status::ioError("Could not set the previous site \"" + target.string() +
                               "\" aside: " + error.message());
    }
    fs::rename(written, target, error);
    if (error) {
        std::error_code ignored;
        fs::rename(aside, target, ignored);
        return Status::ioError("Could not rename \"" + written.string() + "\" to \"" +
                               target.string() + "\": " + error.message());
    }
    fs::remove_all(aside, error);
    return Status::success();
}

Status writeNewFile(const fs::path& file, std::string_view bytes) {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    stream.close();
    if (!stream) {
        return Status::ioError("Could not write \"" + file.string() + "\"");
    }
    return Status::success();
}

// The messages a scene showed, as one failure.
Status failureOf(const ScriptedDialogs& dialogs, const std::string& fallback) {
    std::string text;
    for (const std::string& message : dialogs.messages()) {
        text += (text.empty() ? "" : " ") + message;
    }
    return Status::invalid(text.empty() ? fallback : text);
}

// A scene with the map and the stored day loaded, as `render` loads them.
Status loadScene(MapScene& scene, const ScriptedDialogs& dialogs, const PublishRequest& request,
                 DayLoadSteps& steps) {
    scene.setUnits(request.units);
    if (Status loaded = scene.loadWholeMap(request.map); !loaded.ok()) {
        return loaded.kind() == StatusKind::Invalid ? failureOf(dialogs, loaded.message()) : loaded;
    }
    if (!scene.definition().regionIndex) {
        return Status::invalid("The map definition \"" + request.map +
                               ".ini\" names no provider region, so no day can be shown on it.");
    }
    if (!scene.loadStoredDay(request.year, request.month, request.day, steps)) {
        return failureOf(dialogs, "There is no stored day " +
                                      DateTime{request.year, request.month, request.day}.yymmdd() +
                                      " for the region of " + request.map + ".");
    }
    return Status::success();
}

struct Job {
    int parameter = 0;
    int slot = 0;
    std::string file;
    std::string legend;
};

struct Drawn {
    std::string period;
    bool drawn = false;
    Status status = Status::success();
};

// What the threads share: the jobs handed out one at a time and how far they are.
struct Work {
    const PublishRequest* request = nullptr;
    const PictureMakerFactory* makers = nullptr;
    fs::path folder;
    std::optional<Task> task;
    std::vector<Job> jobs;
    std::vector<Drawn> results;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable changed;
    int done = 0;
    int running = 0;
    Status failure = Status::success();
};

void finishJob(Work& work, const Status& status) {
    const std::lock_guard lock(work.mutex);
    ++work.done;
    if (!status.ok() && work.failure.ok()) {
        work.failure = status;
        work.stop = true;
    }
    work.changed.notify_all();
}

// One thread: its own canvas and scene, then jobs until none is left.
void drawPictures(Work& work) {
    const std::unique_ptr<PictureMaker> maker = (*work.makers)();
    ScriptedDialogs dialogs;
    MapScene scene(work.request->programFolder, maker->canvas(), dialogs);
    DayLoadSteps noSteps;
    Status loaded = loadScene(scene, dialogs, *work.request, noSteps);
    for (std::size_t i = work.next++; i < work.jobs.size() && !work.stop; i = work.next++) {
        if (!loaded.ok()) {
            finishJob(work, loaded);
            break;
        }
        const Job& job = work.jobs[i];
        Drawn& drawn = work.results[i];
        drawn.period = scene.plot(job.parameter, job.slot);
        if (work.task) {
            scene.showTask(*work.task);
        }
        const double low = scene.dataPlot().dataMin();
        const double high = scene.dataPlot().dataMax();
        drawn.drawn = low <= high;
        drawn.status = maker->saveMap(work.folder / job.file);
        if (drawn.status.ok()) {
            drawn.status = maker->saveLegend(scene.schemes().scale(), low, high, job.parameter,
                                             work.request->units, work.folder / job.legend);
        }
        finishJob(work, drawn.status);
    }
    const std::lock_guard lock(work.mutex);
    --work.running;
    work.changed.notify_all();
}

// Draws every job on `threads` threads while the calling thread shows the progress.
Status drawAll(Work& work, unsigned threads, Progress& progress) {
    const int total = static_cast<int>(work.jobs.size());
    work.results.assign(work.jobs.size(), Drawn{});
    std::vector<std::thread> workers;
    work.running = static_cast<int>(threads);
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&work] { drawPictures(work); });
    }
    bool cancelled = false;
    {
        std::unique_lock lock(work.mutex);
        while (work.running > 0) {
            const int done = work.done;
            lock.unlock();
            progress.show("Publishing the day: picture " + std::to_string(done) + " of " +
                          std::to_string(total));
            progress.showFraction(done, total);
            if (progress.cancelRequested()) {
                cancelled = true;
                work.stop = true;
            }
            lock.lock();
            work.changed.wait_for(lock, std::chrono::milliseconds(100));
        }
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Esc counts until the new site takes the old one's place.
    if (cancelled || progress.cancelRequested()) {
        return Status::cancelled("Publishing was stopped; the folder was left as it was.");
    }
    return work.failure;
}

std::string writtenTimeText(const DownloadRecord& r) {
    return std::to_string(r.writtenYear()) + "-" + twoDigits(r.writtenMonth()) + "-" +
           twoDigits(r.writtenDay()) + " " + twoDigits(r.writtenHour()) + ":" +
           twoDigits(r.writtenMinute());
}

// The site's own description of the day, from the loaded scene.
SiteDay describeDay(const PublishRequest& request, MapScene& scene, const std::vector<int>& shown,
                    const std::optional<Task>& task) {
    SiteDay site;
    site.map = request.map;
    site.title = request.title.empty() ? request.map + " soaring forecast" : request.title;
    site.date = std::to_string(request.year) + "-" + twoDigits(request.month) + "-" +
                twoDigits(request.day);
    const DateTime date{request.year, request.month, request.day};
    site.dateText = DayName(date.weekday()).value_or("") + " " + std::to_string(request.day) + " " +
                    MonthName(request.month).value_or("") + " " + std::to_string(request.year);
    site.zuluOffset = scene.definition().MapZuluOffset;
    site.pictureWidth = scene.picture().width;
    site.pictureHeight = scene.picture().height;
    if (task) {
        site.task = task->text;
        char distance[32];
        std::snprintf(distance, sizeof distance, "%.1f",
                      shownDistance(task->centerDistance, request.units));
        site.taskDistance = distance;
        if (request.units.distance != Unit::Miles) {
            site.taskUnit = std::string(unitSymbol(request.units.distance));
        }
    }
    const ForecastDay& day = scene.day();
    std::optional<std::array<int, 6>> newest;
    const GeoTransform& t = scene.transform();
    const PictureEdges window{t.visibleTopLat, t.visibleBottomLat, t.visibleLeftLon,
                              t.visibleRightLon};
    for (const int p : shown) {
        SiteParameter parameter;
        parameter.code = std::string(ParmData[p].code);
        parameter.name = std::string(ParmData[p].name);
        parameter.unit = unitText(p, request.units);
        if (const auto best = findDayBest(day, scene.grid(), window, t.circleRadiusUnits, p)) {
            parameter.summary = daySummaryText(p, *best, site.zuluOffset, request.units);
            parameter.bestValue = best->value;
            parameter.bestZulu = ZuluTimeFromTimeindex(best->slot);
        }
        site.parameters.push_back(parameter);
        for (int slot = 1; slot <= kTimeSlots; ++slot) {
            const DownloadRecord& r = day.status.at(p, slot);
            if (!r.held()) {
                continue;
            }
            const std::array<int, 6> written{r.writtenYear(), r.writtenMonth(),  r.writtenDay(),
                                             r.writtenHour(), r.writtenMinute(), r.writtenSecond()};
            if (written[0] > 0 && (!newest || written > *newest)) {
                newest = written;
                site.fetched = writtenTimeText(r);
            }
            SitePicture picture;
            picture.code = parameter.code;
            picture.zulu = ZuluTimeFromTimeindex(slot).value_or(0);
            picture.localLabel = LocalTimeDesc(MakeLocalTime(picture.zulu, site.zuluOffset));
            picture.file = parameter.code + "-" + twoDigits(picture.zulu) + "z.png";
            picture.legend = parameter.code + "-" + twoDigits(picture.zulu) + "z-legend.png";
            site.pictures.push_back(picture);
        }
    }
    return site;
}

// The route chart of thermal strength along the task, as `glidara-cli route --out` draws it, in
// the publish's units, saved as "route.png" in `folder` and added to the site's extras; nothing
// when no valid task is drawn or nothing is held along it.
Status addRouteChart(MapScene& scene, const PublishRequest& request, std::optional<int> zuluOffset,
                     const PictureMakerFactory& makers, const fs::path& folder, SiteDay& site) {
    RouteFlow flow(scene, request.programFolder);
    if (zuluOffset) {
        flow.useZuluOffset(*zuluOffset);
    }
    flow.refresh();
    if (!flow.problem().empty()) {
        return Status::success();
    }
    flow.chooseParameter(ThermalStrength);
    const std::unique_ptr<PictureMaker> chart = makers();
    const int height = preferredChartHeight(flow.forecast().hours.size());
    chart->canvas().showPicture(RgbPicture(kRouteChartWidth, height));
    const ColorScale& scale = flow.scale();
    drawRouteChart(chart->canvas(), flow.forecast(),
                   {flow.parameter(), &scale, std::nullopt, std::nullopt}, kRouteChartWidth, height,
                   request.units);
    const std::string file = "route.png";
    if (Status saved = chart->saveMap(folder / file); !saved.ok()) {
        return saved;
    }
    site.extras.push_back(SiteExtra{"Route forecast along the task, hour by hour", file});
    return Status::success();
}

// The folder a day is published as, checked, with what killed runs left beside it cleared.
Result<fs::path> publishTarget(const fs::path& out) {
    std::error_code error;
    fs::path target = fs::absolute(out, error).lexically_normal();
    if (target.filename().empty()) {
        target = target.parent_path();
    }
    if (error || target.filename().empty() || target == target.root_path()) {
        return Status::invalid("\"" + out.string() +
                               "\" cannot hold a published day: name a folder.");
    }
    if (!fs::is_directory(target.parent_path(), error)) {
        return Status::notFound("The folder \"" + target.parent_path().string() +
                                "\" that is to hold \"" + target.filename().string() +
                                "\" does not exist.");
    }
    removeLeftovers(target);
    if (Status allowed = replaceable(target); !allowed.ok()) {
        return allowed;
    }
    return target;
}

// The parameters asked for (all when none is), less those the day holds at no hour.
std::vector<int> heldParameters(const std::vector<int>& asked, MapScene& scene) {
    std::vector<int> shown = asked;
    if (shown.empty()) {
        for (int p = 1; p <= kParameterCount; ++p) {
            shown.push_back(p);
        }
    }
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

std::optional<Task> readValidTask(const fs::path& programFolder, MapScene& scene) {
    if (const std::string taskText = readTaskFile(programFolder); !taskText.empty()) {
        Task evaluated = evaluateTask(taskText, scene.turnpoints());
        if (evaluated.valid) {
            return evaluated;
        }
    }
    return std::nullopt;
}

std::vector<Job> pictureJobs(const SiteDay& site, const std::vector<int>& shown) {
    std::vector<Job> jobs;
    for (const SitePicture& picture : site.pictures) {
        const int parameter = *std::find_if(
            shown.begin(), shown.end(), [&](int p) { return ParmData[p].code == picture.code; });
        jobs.push_back(Job{parameter, TimeindexFromZuluTime(picture.zulu).value_or(0), picture.file,
                           picture.legend});
    }
    return jobs;
}

// A hidden folder beside the target, named for this process, that the day is written into.
Status makeWritingFolder(Work& work, const fs::path& target) {
    std::error_code error;
    work.folder = target.parent_path() / ("." + target.filename().string() +
                                          std::string(kWritingMark) + std::to_string(::getpid()));
    fs::remove_all(work.folder, error);
    if (!fs::create_directory(work.folder, error)) {
        return Status::ioError("Could not make the folder \"" + work.folder.string() +
                               "\": " + error.message());
    }
    return Status::success();
}

unsigned drawingThreads(const PublishRequest& request, std::size_t jobs) {
    const unsigned processors = std::max(1U, std::thread::hardware_concurrency());
    return std::clamp<unsigned>(request.threads ? request.threads : processors, 1,
                                static_cast<unsigned>(std::max<std::size_t>(1, jobs)));
}

Status drawEveryPicture(Work& work, const PublishRequest& request, Progress& progress) {
    progress.begin();
    const Status drawn = work.jobs.empty()
                             ? Status::success()
                             : drawAll(work, drawingThreads(request, work.jobs.size()), progress);
    progress.end();
    return drawn;
}

SiteDay withDrawnPictures(const SiteDay& site, const Work& work) {
    SiteDay described = site;
    for (std::size_t i = 0; i < work.jobs.size(); ++i) {
        described.pictures[i].period = work.results[i].period;
        described.pictures[i].drawn = work.results[i].drawn;
    }
    return described;
}

Status writePageFiles(const fs::path& folder, const SiteDay& described) {
    for (const auto& [name, bytes] :
         {std::pair<std::string, std::string>{"index.html", indexHtml(described)},
          {"day.json", dayJson(described)},
          {"style.css", std::string(siteStylesheet())},
          {"script.js", std::string(siteScript())}}) {
        if (Status written = writeNewFile(folder / name, bytes); !written.ok()) {
            return written;
        }
    }
    return Status::success();
}

PublishReport reportWritten(const fs::path& folder, int pictures) {
    PublishReport report;
    report.pictures = pictures;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        report.files.push_back(entry.path().filename().string());
        report.bytes += entry.file_size(error);
    }
    std::sort(report.files.begin(), report.files.end());
    return report;
}

}  // namespace

std::optional<std::vector<int>> parameterList(const std::string& text) {
    std::vector<int> list;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string item = trim(text.substr(start, end - start));
        if (item.empty() || item.size() > 2 ||
            item.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        const int p = std::stoi(item);
        if (p < 1 || p > kParameterCount) {
            return std::nullopt;
        }
        if (std::find(list.begin(), list.end(), p) == list.end()) {
            list.push_back(p);
        }
        start = end + 1;
    }
    return list;
}

Result<PublishReport> publishDay(const PublishRequest& request, const PictureMakerFactory& makers,
                                 Progress& progress) {
    const auto started = std::chrono::steady_clock::now();
    const Result<fs::path> target = publishTarget(request.out);
    if (!target.ok()) {
        return target.status();
    }

    // The calling thread's scene describes the day; each drawing thread loads its own.
    const std::unique_ptr<PictureMaker> maker = makers();
    ScriptedDialogs dialogs;
    MapScene scene(request.programFolder, maker->canvas(), dialogs);
    DayZuluOffset dayOffset;
    if (Status loaded = loadScene(scene, dialogs, request, dayOffset); !loaded.ok()) {
        return loaded;
    }
    const std::vector<int> shown = heldParameters(request.parameters, scene);
    const std::optional<Task> task = readValidTask(request.programFolder, scene);
    const SiteDay site = describeDay(request, scene, shown, task);

    Work work;
    work.request = &request;
    work.makers = &makers;
    work.task = task;
    work.jobs = pictureJobs(site, shown);
    if (Status made = makeWritingFolder(work, *target); !made.ok()) {
        return made;
    }
    const auto discard = [&](Status status) {
        std::error_code ignored;
        fs::remove_all(work.folder, ignored);
        return status;
    };

    if (Status drawn = drawEveryPicture(work, request, progress); !drawn.ok()) {
        return discard(drawn);
    }
    SiteDay described = withDrawnPictures(site, work);
    if (task) {
        if (Status charted =
                addRouteChart(scene, request, dayOffset.hours, makers, work.folder, described);
            !charted.ok()) {
            return discard(charted);
        }
    }
    if (Status written = writePageFiles(work.folder, described); !written.ok()) {
        return discard(written);
    }
    PublishReport report = reportWritten(work.folder, static_cast<int>(work.jobs.size()));
    if (Status placed = putInPlace(work.folder, *target); !placed.ok()) {
        return discard(placed);
    }
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

}  // namespace glidara
