#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/Result.h"
#include "display/PictureMaker.h"
#include "display/Units.h"

namespace glidara {

class Progress;

// What to publish: a stored day of a map, as a static web site in `out`.
struct PublishRequest {
    std::filesystem::path programFolder;
    std::string map;
    int year = 0;
    int month = 0;
    int day = 0;
    std::vector<int> parameters;  // 1..15; empty: every parameter the day holds
    std::string title;            // empty: the map's name with "Soaring Forecast"
    std::filesystem::path out;
    unsigned threads = 0;  // 0: one per processor
    // The units of the values on the pictures, the legends and the page.
    Units units;
    // The route verdict's thermal strength threshold in those units; none: the map's own, else
    // the thermal strength scale's default, as in the window.
    std::optional<double> threshold;
    // The local time less Zulu, in minutes, of the clock that wrote the fetch times (this
    // computer's); the page names the fetch time's zone with it.
    std::optional<int> utcOffsetMinutes;
};

// What a publish wrote: the site's files (names inside the folder, sorted), their bytes and
// how long it took.
struct PublishReport {
    std::vector<std::string> files;
    std::uintmax_t bytes = 0;
    int pictures = 0;
    double seconds = 0;
};

// Publishes a day as a static web site: for every parameter and hour held, the map with the
// plot, turnpoints and task ("<code>-<HH>z.png") and its colour legend
// ("<code>-<HH>z-legend.png"), the page ("index.html" with "style.css" and "script.js") and
// "day.json", what the page shows. The pictures are drawn on several threads, each with its own
// scene and canvas from `makers`. Everything is written into a temporary folder beside `out`,
// which then takes the place of `out` in one step, so a web server serving `out` sees either the
// previous site or the new one whole; what a killed publish left beside `out` is removed first.
// The program folder is only read. An existing `out` is replaced only when it is empty or a
// site published before (it holds "day.json"). Esc (Progress) stops it with the previous site
// left as it was (Cancelled).
Result<PublishReport> publishDay(const PublishRequest& request, const PictureMakerFactory& makers,
                                 Progress& progress);

// The parameter list of "--params": numbers 1..15 separated by commas. nullopt when it is none.
std::optional<std::vector<int>> parameterList(const std::string& text);

}  // namespace glidara
