#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "common/Status.h"
#include "maps/ModelGrid.h"

namespace glidara {

class Progress;

// Reads a text table of the grid builder: values 15 to a line in fields of 8 characters, each
// the leading number of its field. Returns exactly `count` values, or a failure naming the file
// when it holds fewer.
Status readGridTextTable(const std::filesystem::path& file, std::size_t count,
                         std::vector<double>& values);

// `buildGridTable`: builds the model grid table from the text tables "RUC20kmlatlon.txt" and
// "20kmtopo.txt" and the GTOPO30 tiles w140n90, w100n90, w100n40, w140n40 in `folder`, and
// writes "RUC20.bin" there. `grid` is the table in memory: its outermost rows and columns
// keep their elevation spread. Stopping through `progress` leaves the file untouched.
Status buildGridTable(const std::filesystem::path& folder, ModelGrid& grid, Progress& progress);

// The inputs `buildGridTable` reads, as paths inside the program folder ("w140n90/w140n90.dem"),
// and those of them that are not in `folder` (names compared without regard to case).
std::vector<std::string> gridBuilderInputs();
std::vector<std::string> missingGridBuilderInputs(const std::filesystem::path& folder);

// A block of the model grid, inclusive at both ends.
struct GridRange {
    int xFrom = 2;
    int xTo = 300;
    int yFrom = 2;
    int yTo = 224;
};

// Writes the three terrain text files of `range` into `folder` and returns their names.
Status writeElevationFiles(const std::filesystem::path& folder, const ModelGrid& grid,
                           const GridRange& range, std::vector<std::string>& written);

// One bound of the block the terrain files are written for: an answer must read as a number from
// `low` to `high`, the lower bound of "X to" and "Y to" being the answer before. Invalid, with the
// sentence shown before asking again, otherwise.
Result<int> readBlockBound(std::string_view answer, int low, int high);

}  // namespace glidara
