#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "display/TaskPoint.h"

namespace glidara {

// The CUP waypoint and task file of the common flight-planning programs.
//
//   name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc
//   "Mifflin Co","KRVL",US,4040.632N,07737.584W,249.6m,5,060,1500m,122.800,"Home"
//   -----Related Tasks-----
//   "Out and back","Mifflin Co","Mifflin Co","Tower","Mifflin Co","Mifflin Co"
//   ObsZone=0,Style=2,R1=8047m,A1=180
//
// The first line names the columns, in any order ("title", "latitude", "longitude" and
// "elevation" are older names of name, lat, lon and elev); only name, lat and lon are needed.
// Fields are separated by ","; blanks around a field are dropped; a field may be quoted, and a
// quote inside a quoted field is either doubled ("") or stray (a quote not followed by the end
// of the field stands for itself). Latitude DDMM.mmmN/S, longitude DDDMM.mmmE/W, any number of
// decimals; elevation a number with "m" or "ft" (empty: 0); style a number (2 to 5: airfields
// and gliding sites). The waypoints end at the line "-----Related Tasks-----". Each task is a
// line of a description and then the waypoints' names: take-off, start, turnpoints, finish,
// landing; the lines after it until the next task give its options ("Options,...") and the
// zones of its points ("ObsZone=k,...,R1=<radius><m|km|nm|ml>", k = 0 for the start).

inline constexpr std::string_view kCupTaskMarker = "-----Related Tasks-----";

// The fields of one line, by the quoting rules above.
std::vector<std::string> cupFields(std::string_view line);

// Latitude DDMM.mmmN/S and longitude DDDMM.mmmE/W in radians; none when the text is neither.
std::optional<double> cupCoordinate(std::string_view text, bool latitude);

struct CupWaypoint {
    std::string name;
    std::string code;
    double lat = 0;  // radians
    double lon = 0;
    double elevationFeet = 0;
    int style = 0;
    std::size_t line = 0;  // counted from 1
};

struct CupFile {
    std::vector<CupWaypoint> waypoints;
    // Waypoint lines skipped because a field is of no form the format has, and the first.
    std::size_t badLines = 0;
    std::optional<std::size_t> firstBadLine;
    // The line of the first task, when the file has one.
    std::optional<std::size_t> firstTaskLine;
};

// Reads the waypoints of a CUP file. Refused, naming `fileName` and the line, when the first
// line names no name, lat and lon columns.
Result<CupFile> readCupWaypoints(const std::vector<std::string>& lines, std::string_view fileName);

// The first task of a CUP file: its points in order (take-off and landing left out) with
// their radii. Refused, naming the file and line, when there is none, when it names a waypoint
// the file does not list, when it has fewer than two points or a zone's radius cannot be read.
Result<std::vector<TaskPoint>> readCupTask(const std::vector<std::string>& lines,
                                           std::string_view fileName);

// A task as a CUP file: its waypoints, the marker and the task line with one zone line per
// point (a cylinder of the point's radius), take-off and landing at the start and finish.
std::vector<std::string> cupTaskLines(const std::vector<TaskPoint>& points,
                                      std::string_view description);

}  // namespace glidara
