/*
 * Finds the manual in the program folder by a case-insensitive name, checks that it is a regular
 * file of at most 16 MB, reads it and parses it as rich text. Each failure becomes a sentence
 * naming the file, in `problem`, instead of a document. A separate helper centres a window on the
 * screen.
 */
#include "pages/HelpText.h"

#include <algorithm>
#include <system_error>

#include "common/FileLookup.h"
#include "common/TextFile.h"

namespace glidara {

namespace {

// Far beyond any manual; a larger file is not read into memory.
constexpr std::uintmax_t kLargestHelpFile = 16u << 20;

std::string notInFolder(const std::filesystem::path& file) {
    return "The help file \"" + file.filename().string() + "\" is not in the program folder " +
           file.parent_path().string() + ".";
}

}  // namespace

std::string helpMissing(const std::filesystem::path& programFolder) {
    if (existsNoCase(programFolder, kHelpFileName)) {
        return {};
    }
    return notInFolder(findNoCase(programFolder, kHelpFileName));
}

HelpText loadHelp(const std::filesystem::path& programFolder) {
    HelpText help;
    const std::filesystem::path file = findNoCase(programFolder, kHelpFileName);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        help.problem = notInFolder(file);
        return help;
    }
    // file_size reports its failure through `error`, so either a failed size query or a size over
    // the limit refuses before anything is read.
    if (std::filesystem::file_size(file, error) > kLargestHelpFile || error) {
        help.problem = "The help file \"" + file.string() + "\" is too large to show.";
        return help;
    }
    const auto text = readWholeFile(file);
    if (!text) {
        help.problem = "The help file \"" + file.string() + "\" cannot be read.";
        return help;
    }
    help.document = readRichText(*text);
    return help;
}

ScreenPosition centredOnScreen(int screenWidth, int screenHeight, int windowWidth,
                               int windowHeight) {
    // A window larger than the screen is pinned to the edge: screen 800 wide and window 1000 wide
    // give (800 - 1000) / 2 = -100, which becomes 0.
    return {std::max(0, (screenWidth - windowWidth) / 2),
            std::max(0, (screenHeight - windowHeight) / 2)};
}

}  // namespace glidara
