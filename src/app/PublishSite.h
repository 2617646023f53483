#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glidara {

// One picture of a published day: a parameter at a Zulu hour, with its legend.
struct SitePicture {
    std::string code;        // the provider's parameter code, e.g. "wfpm"
    int zulu = 0;            // Zulu hour 0..23
    std::string localLabel;  // the hour at the map, as the time list shows it ("2:00p")
    std::string file;        // "wfpm-18z.png"
    std::string legend;      // "wfpm-18z-legend.png"
    std::string period;      // the forecast period label ("12hr")
    bool drawn = false;      // some of the field lies on the map
    std::string legendText;  // the legend in words: its range, unit and scale points
};

// One parameter of a published day, with the day summary's best value when it has one.
struct SiteParameter {
    std::string code;
    std::string name;
    std::string unit;
    std::string summary;  // empty when there is none
    std::optional<double> bestValue;
    std::optional<int> bestZulu;
};

// A picture shown below the legend when the day has it (a chart that goes with the task, say):
// its caption and file.
struct SiteExtra {
    std::string caption;
    std::string file;
};

// The route forecast along the task in words: the verdict, the threshold it was judged by, how
// much of the task the forecast covers, and each turnpoint's value of every parameter and hour
// the route holds, as the chart writes them ("" where the turnpoint lies off the forecast).
struct SiteRoute {
    std::string verdict;
    bool flyable = false;
    std::string threshold;        // "400 fpm"
    std::string thresholdSource;  // where the threshold comes from
    std::optional<double> coveredKm;
    double courseKm = 0;
    struct Turnpoint {
        std::string label;  // "3 MID-STATE AIRPORT"
        double km = 0;      // along the course
    };
    std::vector<Turnpoint> turnpoints;
    // By parameter code, then Zulu hour: one text per turnpoint.
    std::map<std::string, std::map<int, std::vector<std::string>>> values;
};

// Everything the page shows. The pictures are ordered by parameter, then by hour of the day.
struct SiteDay {
    std::string title;
    std::string map;
    std::string date;      // "2026-07-04"
    std::string dateText;  // "Sat 4 Jul 2026"
    std::string fetched;   // local time the newest field was received, "2026-07-04 08:15 UTC-4"
    int zuluOffset = 0;    // local hours minus Zulu hours at the map
    int pictureWidth = 0;  // pixels of every map picture
    int pictureHeight = 0;
    std::string task;                // the task drawn, empty when none
    std::string taskDistance;        // its centre distance as the window shows it
    std::string taskUnit = "miles";  // the unit of that distance
    std::vector<SiteParameter> parameters;
    std::vector<SitePicture> pictures;
    std::vector<SiteExtra> extras;
    std::optional<SiteRoute> route;
};

// "day.json": the day as data, for the page's script and for other programs.
std::string dayJson(const SiteDay& day);
// "index.html": the page, which without its script is a plain list of the pictures.
std::string indexHtml(const SiteDay& day);

}  // namespace glidara
