#pragma once

#include <array>
#include <string>
#include <vector>

namespace glidara {

// The top row of the main window: the four choices with their labels and lists, the
// previous/next time buttons, the forecast-period label and the wait notice.
struct SelectionBar {
    enum class List { None, Map, Date, Parameter, Time };

    std::string mapLabel;        // SeeMap
    std::string dateLabel;       // SeeDate
    std::string parameterLabel;  // SeeParameter
    std::string timeLabel;       // SeeTime
    std::string forecastPeriod;  // the forecast period of the plot, "12hr"
    bool forecastPeriodVisible = false;
    std::vector<std::string> maps;
    std::vector<std::string> dates;
    std::vector<std::string> parameters;
    std::vector<std::string> times;
    List open = List::None;  // the one list shown, if any
    bool enabled = true;     // disableControls / enableControls
    // A retrieval run owns the day: every control named in kRunHeldControls is held.
    bool heldByRun = false;
    bool waitVisible = false;  // the "Please wait..." label
    std::string dayNotice;     // a line on what the day shown is, when that needs saying
    // The local hour shown on each time column of the status grid ("2p"), columns 1..16.
    std::array<std::string, 17> hourLabels{};
};

}  // namespace glidara
