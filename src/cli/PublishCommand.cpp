/*
 * Runs the publish command: it reads the map, date and output folder, plus an optional parameter
 * list, title, units and threshold, from the arguments. A missing or malformed value prints the
 * usage or a reason and returns 2. The checked values fill a PublishRequest, together with the
 * system clock's offset from UTC. After the headless GUI is set up, publishDay turns the request
 * into pictures through the Qt picture maker. A TerminalProgress draws the picture count on one
 * line of the error stream and ends that line when it leaves scope. On success a JSON summary goes
 * to the output; a failure prints the status message and returns 1.
 */
#include <unistd.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/PublishDay.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JsonText.h"
#include "common/Clock.h"
#include "common/Numbers.h"
#include "common/Progress.h"
#include "display/qt/HeadlessGui.h"
#include "display/qt/QImagePictureMaker.h"

namespace glidara::cli {

namespace {

// Shows how far the pictures are on one line of the error stream, when it is a terminal.
class TerminalProgress : public Progress {
  public:
    // Descriptor 2 is tested, not the given stream, so the line is drawn only when the standard
    // error is a terminal.
    explicit TerminalProgress(std::ostream& err) : err_(err), shown_(::isatty(2) == 1) {}
    // The newline comes only after a line was drawn, so nothing is left blank when the error
    // stream is not a terminal.
    ~TerminalProgress() override {
        if (shown_ && drawn_) {
            err_ << '\n';
        }
    }

    // Text messages are dropped; only the counts are drawn.
    void show(const std::string&) override {}
    void showFraction(int done, int total) override {
        // Redraws only on a changed count; "\r" returns to the line's start, so "3 of 10"
        // overwrites "2 of 10".
        if (shown_ && done != last_) {
            err_ << "\rpublishing: " << done << " of " << total << " pictures" << std::flush;
            last_ = done;
            drawn_ = true;
        }
    }
    // publishDay is never asked to stop by this progress.
    bool cancelRequested() override { return false; }

  private:
    std::ostream& err_;
    bool shown_;
    bool drawn_ = false;
    // -1 lets the first count, even 0, be drawn.
    int last_ = -1;
};

constexpr const char* kUsage =
    "usage: glidara-cli publish --home DIR --map NAME --date yymmdd --out FOLDER "
    "[--params 1,2,6,...] [--title TEXT] [--units as-delivered|metric|metric-knots] "
    "[--threshold V]\n";

}  // namespace

int runPublish(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest;
    PublishRequest request;
    request.programFolder = programFolderFromArguments(args, rest);
    const auto map = optionValue(args, "--map");
    const auto date = optionValue(args, "--date");
    const auto folder = optionValue(args, "--out");
    const auto params = optionValue(args, "--params");
    const auto title = optionValue(args, "--title");
    const auto threshold = optionValue(args, "--threshold");
    // The map, date and output folder are required; every other option may be left out.
    if (!map || !date || !folder) {
        err << kUsage;
        return 2;
    }
    const auto units = unitsArgument(args, request.programFolder);
    // An empty result means the --units value was refused.
    if (!units) {
        err << "publish: --units must be as-delivered, metric or metric-knots\n";
        return 2;
    }
    request.units = *units;
    const auto day = dateArgument(*date);
    if (!day) {
        err << "publish: the date must be yymmdd\n";
        return 2;
    }
    // Without --params the request keeps its own default list of parameters.
    if (params) {
        const auto list = parameterList(*params);
        if (!list) {
            err << "publish: --params takes parameter numbers 1..15 separated by commas\n";
            return 2;
        }
        request.parameters = *list;
    }
    if (threshold) {
        // In the thermal strength's unit shown, as `route --threshold` takes it.
        const double value = readNumber(*threshold);
        // A reading that is not finite, such as an infinity or NaN, is refused.
        if (!std::isfinite(value)) {
            err << "publish: the threshold must be a number\n" << kUsage;
            return 2;
        }
        request.threshold = value;
    }
    // The offset comes from the system clock at the time of the run.
    request.utcOffsetMinutes = utcOffsetMinutes(SystemClock());
    request.map = *map;
    request.year = day->year;
    request.month = day->month;
    request.day = day->day;
    request.out = *folder;
    // A missing title becomes the empty text.
    request.title = title.value_or("");

    // Set up before publishDay, whose picture maker draws with Qt images.
    ensureHeadlessGui();
    // The lambda scopes the progress, so its destructor ends the progress line before any error or
    // JSON below is written.
    Result<PublishReport> published = [&] {
        TerminalProgress progress(err);
        return publishDay(request, QImagePictureMaker::factory(), progress);
    }();
    if (!published.ok()) {
        err << published.status().message() << '\n';
        return 1;
    }
    nlohmann::json result;
    result["out"] = request.out.string();
    result["files"] = published->files;
    result["pictures"] = published->pictures;
    result["bytes"] = published->bytes;
    result["seconds"] = published->seconds;
    out << jsonText(result) << '\n';
    // Zero pictures still returns 0: the page is written, and a note goes to the error stream.
    if (published->pictures == 0) {
        err << "publish: the day holds none of the parameters asked for; the page says so\n";
    }
    return 0;
}

}  // namespace glidara::cli
