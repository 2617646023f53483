#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/RichText.h"

namespace glidara {

// The program's manual, a rich-text file in the program folder, shown in the help window.
inline constexpr std::string_view kHelpFileName = "Dr Tarvels Help Detailed.rtf";

// The manual, or why it cannot be shown (naming the file).
struct HelpText {
    RichDocument document;
    std::string problem;

    bool available() const { return problem.empty(); }
};

HelpText loadHelp(const std::filesystem::path& programFolder);

// Empty when the manual is in the program folder; otherwise why the help cannot be shown.
std::string helpMissing(const std::filesystem::path& programFolder);

// Where a window goes to sit in the middle of the screen, never beyond its top or left edge.
struct ScreenPosition {
    int left = 0;
    int top = 0;

    bool operator==(const ScreenPosition&) const = default;
};

ScreenPosition centredOnScreen(int screenWidth, int screenHeight, int windowWidth,
                               int windowHeight);

}  // namespace glidara
