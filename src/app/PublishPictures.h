#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/Status.h"
#include "display/PictureMaker.h"
#include "display/Task.h"

namespace glidara {

class DayLoadSteps;
class MapScene;
class Progress;
class ScriptedDialogs;
struct PublishRequest;

// A scene with the request's map and stored day loaded, as `render` loads them.
Status loadPublishScene(MapScene& scene, const ScriptedDialogs& dialogs,
                        const PublishRequest& request, DayLoadSteps& steps);

// One picture of a published day and its legend, by file name.
struct PictureJob {
    int parameter = 0;
    int slot = 0;
    std::string file;
    std::string legend;
};

// How a picture came out: its forecast period, whether any data was drawn, its legend in words
// and its saving.
struct DrawnPicture {
    std::string period;
    bool drawn = false;
    std::string legendText;
    Status status = Status::success();
};

// The pictures of a published day, drawn on several threads: each thread has its own canvas
// and scene and takes the jobs one at a time, so no drawing state is shared. The first failure
// stops the others.
class PublishPictures {
  public:
    PublishPictures(const PublishRequest& request, const PictureMakerFactory& makers,
                    std::optional<Task> task, std::filesystem::path folder);

    void add(PictureJob job) { jobs_.push_back(std::move(job)); }
    std::size_t size() const { return jobs_.size(); }
    // Draws every job on `threads` threads while the calling thread shows the progress; Esc
    // stops it (Cancelled).
    Status drawAll(unsigned threads, Progress& progress);
    const std::vector<DrawnPicture>& results() const { return results_; }

  private:
    // One thread: its own canvas and scene, then jobs until none is left.
    void drawPictures();
    void finishJob(const Status& status);

    const PublishRequest& request_;
    const PictureMakerFactory& makers_;
    std::optional<Task> task_;
    std::filesystem::path folder_;
    std::vector<PictureJob> jobs_;
    std::vector<DrawnPicture> results_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    int done_ = 0;
    int running_ = 0;
    Status failure_ = Status::success();
};

}  // namespace glidara
