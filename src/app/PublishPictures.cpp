/*
 * Draws a published day's pictures on worker threads and loads the scene each worker draws from.
 * drawAll sizes the results, starts the threads and then polls the progress on the calling thread
 * until no worker is running. Each worker builds its own PictureMaker, dialogs and MapScene and
 * loads the map and day with loadPublishScene. It then claims job indexes from the atomic next_
 * and writes only the results_ slot of each index it claims. finishJob counts finished jobs under
 * mutex_ and keeps the first failure, setting stop_ so the other workers stop claiming. Jobs must
 * all be added before drawAll.
 */
#include "app/PublishPictures.h"

#include <chrono>
#include <thread>
#include <utility>

#include "app/MapScene.h"
#include "app/PublishDay.h"
#include "common/Clock.h"
#include "common/Progress.h"
#include "common/ScriptedDialogs.h"
#include "display/Canvas.h"
#include "display/ColorScale.h"
#include "display/Units.h"

namespace glidara {

namespace {

// The messages a scene showed, as one failure.
Status failureOf(const ScriptedDialogs& dialogs, const std::string& fallback) {
    // The messages are joined with single spaces, e.g. "A" and "B" give "A B". With no messages,
    // the fallback is used.
    std::string text;
    for (const std::string& message : dialogs.messages()) {
        text += (text.empty() ? "" : " ") + message;
    }
    return Status::invalid(text.empty() ? fallback : text);
}

// The legend in words, with the labels the legend picture draws: "min 120, max 530 fpm; scale
// 150 Poor, 400 Good, 700 Great".
std::string legendText(const ColorScale& scale, double low, double high, int parameter,
                       const Units& units) {
    const std::string unit = unitText(parameter, units);
    // A data minimum above the maximum means nothing was plotted. That case gives "no data on the
    // map" without a unit.
    std::string text = low <= high ? "min " + labelValue(parameter, low, units) + ", max " +
                                         labelValue(parameter, high, units)
                                   : std::string("no data on the map");
    if (low <= high && !unit.empty()) {
        text += " " + unit;
    }
    // An unresolved scale adds nothing past the min and max.
    if (!scale.resolved()) {
        return text;
    }
    text += "; scale";
    // The scale's first three values and their descriptions are read by index, each value followed
    // by its description when that is not empty.
    for (std::size_t i = 0; i < 3; ++i) {
        text += (i == 0 ? " " : ", ") + labelValue(parameter, scale.values()[i], units);
        if (const std::string& said = scale.definition().descriptions[i]; !said.empty()) {
            text += " " + said;
        }
    }
    return text;
}

}  // namespace

Status loadPublishScene(MapScene& scene, const ScriptedDialogs& dialogs,
                        const PublishRequest& request, DayLoadSteps& steps) {
    // The request's units are set before anything is loaded.
    scene.setUnits(request.units);
    if (Status loaded = scene.loadWholeMap(request.map); !loaded.ok()) {
        // An Invalid load is replaced by what the scene showed through the scripted dialogs, which
        // carries the detail. Other kinds pass through unchanged.
        return loaded.kind() == StatusKind::Invalid ? failureOf(dialogs, loaded.message()) : loaded;
    }
    // Without a provider region, no stored day can be found, so this fails before trying to load
    // one.
    if (!scene.definition().regionIndex) {
        return Status::invalid("The map definition \"" + request.map +
                               ".ini\" names no provider region, so no day can be shown on it.");
    }
    // A day that does not load reports the scene's messages, else a fallback naming the date in
    // yymmdd form.
    if (!scene.loadStoredDay(request.year, request.month, request.day, steps)) {
        return failureOf(dialogs, "There is no stored day " +
                                      DateTime{request.year, request.month, request.day}.yymmdd() +
                                      " for the region of " + request.map + ".");
    }
    return Status::success();
}

PublishPictures::PublishPictures(const PublishRequest& request, const PictureMakerFactory& makers,
                                 std::optional<Task> task, std::filesystem::path folder)
    : request_(request), makers_(makers), task_(std::move(task)), folder_(std::move(folder)) {}

void PublishPictures::finishJob(const Status& status) {
    const std::lock_guard lock(mutex_);
    ++done_;
    if (!status.ok() && failure_.ok()) {
        failure_ = status;
        stop_ = true;
    }
    changed_.notify_all();
}

void PublishPictures::drawPictures() {
    // Each thread owns its maker, dialogs and scene, so plotting and saving never touch another
    // thread's state.
    const std::unique_ptr<PictureMaker> maker = makers_();
    ScriptedDialogs dialogs;
    MapScene scene(request_.programFolder, maker->canvas(), dialogs);
    DayLoadSteps noSteps;
    // The load happens once per thread. If it fails, the first job the thread claims reports that
    // failure and the thread stops.
    Status loaded = loadPublishScene(scene, dialogs, request_, noSteps);
    // The atomic next_++ hands each index to exactly one thread. Indexes past the end are claimed
    // but unused. stop_ is read on each round, so a failure or Esc ends claiming after the jobs in
    // hand.
    for (std::size_t i = next_++; i < jobs_.size() && !stop_; i = next_++) {
        if (!loaded.ok()) {
            finishJob(loaded);
            break;
        }
        const PictureJob& job = jobs_[i];
        DrawnPicture& drawn = results_[i];
        // plot gives the forecast period text that the page shows with the picture.
        drawn.period = scene.plot(job.parameter, job.slot);
        if (task_) {
            scene.showTask(*task_);
        }
        const double low = scene.dataPlot().dataMin();
        const double high = scene.dataPlot().dataMax();
        // The picture counts as drawn only when the data plot holds values, i.e. min ≤ max.
        drawn.drawn = low <= high;
        drawn.legendText =
            legendText(scene.schemes().scale(), low, high, job.parameter, request_.units);
        drawn.status = maker->saveMap(folder_ / job.file);
        // The legend is saved only after the map saved, so the status is the first save that
        // failed.
        if (drawn.status.ok()) {
            drawn.status = maker->saveLegend(scene.schemes().scale(), low, high, job.parameter,
                                             request_.units, folder_ / job.legend);
        }
        finishJob(drawn.status);
    }
    // The running count drops under the mutex and the waiter is woken, so drawAll sees the last
    // worker end without waiting a full poll.
    const std::lock_guard lock(mutex_);
    --running_;
    changed_.notify_all();
}

Status PublishPictures::drawAll(unsigned threads, Progress& progress) {
    const int total = static_cast<int>(jobs_.size());
    results_.assign(jobs_.size(), DrawnPicture{});
    std::vector<std::thread> workers;
    // running_ is set before any thread starts, so the wait loop cannot see zero too early.
    // `threads` must be at least 1: with 0 the loop is skipped and every result stays empty.
    running_ = static_cast<int>(threads);
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([this] { drawPictures(); });
    }
    bool cancelled = false;
    {
        std::unique_lock lock(mutex_);
        while (running_ > 0) {
            const int done = done_;
            // The lock is released while the progress is shown and Esc is checked, so workers
            // finishing jobs are not held up by the interface.
            lock.unlock();
            progress.show("Publishing the day: picture " + std::to_string(done) + " of " +
                          std::to_string(total));
            progress.showFraction(done, total);
            if (progress.cancelRequested()) {
                cancelled = true;
                // stop_ is atomic, so it can be set here without the mutex. Workers finish their
                // current job and then claim no more.
                stop_ = true;
            }
            lock.lock();
            // The 100 ms timeout keeps Esc and the counter polled even when no job finishes for a
            // while.
            changed_.wait_for(lock, std::chrono::milliseconds(100));
        }
    }
    // Every worker is joined before failure_ or results_ are read, so their writes are complete.
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Esc counts until the new site takes the old one's place.
    if (cancelled || progress.cancelRequested()) {
        return Status::cancelled("Publishing was stopped; the folder was left as it was.");
    }
    // This is the first failure a worker recorded, or success when every job saved.
    return failure_;
}

}  // namespace glidara
