#pragma once

#include <string>

#include "pages/PointMenu.h"

namespace glidara {

// What the main window shows, owned by the core. Core operations change it and then signal
// the shell, which redraws from it; the shell never decides any of it.
struct MainView {
    std::string title;                 // the window title
    std::string getForecastTooltip;    // tooltip of the retrieve button (GetForecast)
    std::string circlesToggleText;     // caption of the turnpoint circles toggle
    std::string minutesBeforeText;     // the "minutes before ideal time" box (MinBef)
    bool autoRetrieveChecked = false;  // the auto-retrieve box (AutoRetrieve)
    std::string autoRetrieveText = "Auto Retrieve Data";  // its caption
    bool helpVisible = false;                             // the help window
    PointMenu pointMenu;                                  // the map menu's sounding and help items
};

}  // namespace glidara
