#pragma once

#include <optional>

namespace glidara {

class ModelGrid;

// Where a point lies among the model grid's points: the cell whose corners are model columns
// x, x + 1 and rows y, y + 1, and the point's fractions u (towards x + 1) and v (towards y + 1)
// across it, for bilinear weights.
struct GridCell {
    int x = 0;
    int y = 0;
    double u = 0;
    double v = 0;
};

// Finds points among a block of the model grid (a region's grid): model columns x0..x1 and rows
// y0..y1. The grid's points are not on lines of latitude and longitude, so a cell is found by
// its four corners' positions in the table. Points along a course lie close together: each
// search starts at the cell the last one found.
class GridLocator {
  public:
    GridLocator(const ModelGrid& grid, int x0, int y0, int x1, int y1);

    // The cell holding the point (radians); none outside the block.
    std::optional<GridCell> locate(double lat, double lon);

  private:
    std::optional<GridCell> tryCell(int x, int y, double lat, double lon) const;
    std::optional<GridCell> around(int x, int y, int reach, double lat, double lon) const;

    const ModelGrid& grid_;
    int x0_, y0_, x1_, y1_;
    std::optional<GridCell> last_;
};

}  // namespace glidara
