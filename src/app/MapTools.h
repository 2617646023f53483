#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "common/Status.h"

namespace glidara {

class Dialogs;
class Progress;
class ModelGrid;

// The map menu's tools that work on the program folder rather than on the map shown: the grid
// table builders and the choice of the file the shown picture is saved to.
class MapTools {
  public:
    MapTools(std::filesystem::path programFolder, ModelGrid& grid, Dialogs& dialogs);

    // The grid table builders: the whole table from its sources, and the terrain text files of
    // a block of the grid the user names, asked bound by bound.
    // The table is built only after the user was told which inputs it needs and where, and
    // agreed; with an input missing the user is told which, and nothing is built. nullopt when
    // nothing was built, else how the build went.
    std::optional<Status> makeGridTable(Progress& progress);
    void writeTerrainFiles();
    // The save command's file: offers "Print.bmp" in the program folder through a file chooser
    // (a BMP or PNG picture) and gives where the user chose. A file the program keeps its own
    // data in (a map's picture or definition, the grid table, a day store...) is refused with
    // a message, as is a cancel: nothing then.
    std::optional<std::filesystem::path> choosePrintFile();

  private:
    // One bound of the terrain files' block, asked until it lies from `low` to `high`; nullopt
    // when the answer is empty or cancelled.
    std::optional<int> askBlockBound(const std::string& prompt, const std::string& defaultAnswer,
                                     int low, int high);

    std::filesystem::path folder_;
    ModelGrid& grid_;
    Dialogs& dialogs_;
};

}  // namespace glidara
