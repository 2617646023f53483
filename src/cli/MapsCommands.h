#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace glidara::cli {

// The program folder named by "--home DIR" among `args` (else the default one); the other
// arguments are left in `rest`.
std::filesystem::path programFolderFromArguments(const std::vector<std::string>& args,
                                                 std::vector<std::string>& rest);

// make-grid: builds "RUC20.bin" from the grid text tables and elevation tiles.
int runMakeGrid(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// elev X1 X2 Y1 Y2: writes the terrain text files of a block of the model grid.
int runElev(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace glidara::cli
