#pragma once

#include <optional>
#include <string>

#include "display/PictureMaker.h"

namespace glidara {

class Progress;
class Session;

// The map menu's "Publish Day as Web Page…": asks for the site's folder (offering the one last
// used, kept in the settings), publishes the day shown on the map there with every parameter it
// holds, and gives the line for the status bar. A failure is shown as a message and gives
// nothing; a cancel or Esc gives nothing or the line saying the folder was left as it was.
std::optional<std::string> publishDayAsWebPage(Session& session, const PictureMakerFactory& makers,
                                               Progress& progress);

}  // namespace glidara
