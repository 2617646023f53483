#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "maps/NewMap.h"

namespace glidara {

class Dialogs;

// The questions a new map is made from once its corners are known: its name (and whether a
// map of that name is replaced), the data circle's diameter and the region to overlay. Each is
// asked until the answer can be used; an empty answer or a cancel gives up.
class NewMapQuestions {
  public:
    NewMapQuestions(std::filesystem::path programFolder, Dialogs& dialogs);

    // The answers with the corners; nullopt when the pilot gave up. `replace` tells whether
    // the pilot agreed to replace a map of that name.
    std::optional<NewMapAnswers> ask(const MapCorner& topLeft, const MapCorner& bottomRight,
                                     bool& replace);

  private:
    std::optional<std::string> askName(bool& replace);
    std::optional<double> askCircle();
    std::optional<std::string> askRegion();

    std::filesystem::path folder_;
    Dialogs& dialogs_;
};

}  // namespace glidara
