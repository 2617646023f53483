#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "display/TaskPoint.h"

namespace glidara {

// The XML task file of flight computers (".tsk"):
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <Task type="FAIGeneral">
//     <Point type="Start">
//       <Waypoint name="MIFFLIN" id="1" comment="" altitude="249.6">
//         <Location latitude="40.67720" longitude="-77.62640"/>
//       </Waypoint>
//       <ObservationZone type="Cylinder" radius="8046.7"/>
//     </Point>
//     ... one Point a task item: "Start", then "Turn" (or "Area"), then "Finish"
//   </Task>
//
// Positions in decimal degrees, north and east positive; altitude and radius in metres. A zone
// without a radius but with a length (a start or finish line) counts half its length; any other
// zone counts 0. Points of the type "OptionalStart" (alternative starts) are not task items.
// Elements and attributes this program does not use are passed over; comments, the XML
// declaration and the five named entities and numeric character references are understood.

// The points of the task in a .tsk file's text; refused, naming `fileName` and the line, when
// the text is not well-formed XML (a cut file among them), holds no <Task>, a point without
// a position or fewer than two points.
Result<std::vector<TaskPoint>> readXmlTask(std::string_view text, std::string_view fileName);

// A task as a .tsk file, line by line.
std::vector<std::string> xmlTaskLines(const std::vector<TaskPoint>& points);

}  // namespace glidara
