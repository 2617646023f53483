#pragma once

#include <string>
#include <string_view>

#include "pages/PointMenu.h"

namespace glidara {

// What the main window shows, owned by the core. Core operations change it and then signal
// the shell, which redraws from it; the shell never decides any of it.
struct MainView {
    std::string title;                 // the window title
    std::string getForecastTooltip;    // tooltip of the retrieve button (retrieveDueData)
    bool circlesShown = false;         // the data circles are drawn (the Hide/Show Circles toggle)
    std::string minutesBeforeText;     // the "minutes before ideal time" box (askMinutesBefore)
    bool autoRetrieveChecked = false;  // the auto-retrieve box (setAutoRetrieve)
    std::string autoRetrieveText = "Auto Retrieve Data";  // its caption
    bool helpVisible = false;                             // the help window
    PointMenu pointMenu;                                  // the map menu's sounding and help items
    // What the status line last had to say of the program folder (another program changed a file
    // the window holds, which was read again); `noticeCount` grows with each one said.
    std::string diskNotice;
    int diskNoticeCount = 0;
};

// The caption of the circles toggle names what choosing it would do.
inline std::string_view circlesToggleCaption(bool circlesShown) {
    return circlesShown ? "Hide Circles" : "Show Circles";
}

}  // namespace glidara
