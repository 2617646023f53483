#include "route/GridLocator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "maps/ModelGrid.h"

namespace glidara {

namespace {

// A longitude difference brought into -pi..pi, so that cells across the date line stay whole.
double wrapped(double dLon) {
    while (dLon > std::numbers::pi) {
        dLon -= 2 * std::numbers::pi;
    }
    while (dLon < -std::numbers::pi) {
        dLon += 2 * std::numbers::pi;
    }
    return dLon;
}

constexpr double kEdge = 1e-9;

}  // namespace

GridLocator::GridLocator(const ModelGrid& grid, int x0, int y0, int x1, int y1)
    : grid_(grid), x0_(x0), y0_(y0), x1_(x1), y1_(y1) {}

std::optional<GridCell> GridLocator::tryCell(int x, int y, double lat, double lon) const {
    if (x < x0_ || y < y0_ || x + 1 > x1_ || y + 1 > y1_) {
        return std::nullopt;
    }
    // The corners on a plane about the point: east and north in radians of the great circle.
    const double scale = std::cos(lat);
    double px[4], py[4];
    const int cx[4] = {x, x + 1, x, x + 1};
    const int cy[4] = {y, y, y + 1, y + 1};
    for (int k = 0; k < 4; ++k) {
        px[k] = wrapped(grid_.at(cx[k], cy[k], kPlaneLongitude) - lon) * scale;
        py[k] = grid_.at(cx[k], cy[k], kPlaneLatitude) - lat;
    }
    // Newton's method on the bilinear map P(u, v) = 0; a cell of the grid is nearly a
    // parallelogram, so a few steps settle it.
    double u = 0.5, v = 0.5;
    for (int step = 0; step < 12; ++step) {
        const double fx =
            (1 - u) * (1 - v) * px[0] + u * (1 - v) * px[1] + (1 - u) * v * px[2] + u * v * px[3];
        const double fy =
            (1 - u) * (1 - v) * py[0] + u * (1 - v) * py[1] + (1 - u) * v * py[2] + u * v * py[3];
        const double dxu = (1 - v) * (px[1] - px[0]) + v * (px[3] - px[2]);
        const double dyu = (1 - v) * (py[1] - py[0]) + v * (py[3] - py[2]);
        const double dxv = (1 - u) * (px[2] - px[0]) + u * (px[3] - px[1]);
        const double dyv = (1 - u) * (py[2] - py[0]) + u * (py[3] - py[1]);
        const double det = dxu * dyv - dxv * dyu;
        if (std::abs(det) < 1e-30) {
            return std::nullopt;
        }
        const double du = (fx * dyv - fy * dxv) / det;
        const double dv = (dxu * fy - dyu * fx) / det;
        u -= du;
        v -= dv;
        if (std::abs(du) < 1e-13 && std::abs(dv) < 1e-13) {
            break;
        }
    }
    if (!(u >= -kEdge && u <= 1 + kEdge && v >= -kEdge && v <= 1 + kEdge)) {
        return std::nullopt;
    }
    return GridCell{x, y, std::clamp(u, 0.0, 1.0), std::clamp(v, 0.0, 1.0)};
}

std::optional<GridCell> GridLocator::around(int x, int y, int reach, double lat, double lon) const {
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            if (auto cell = tryCell(x + dx, y + dy, lat, lon)) {
                return cell;
            }
        }
    }
    return std::nullopt;
}

std::optional<GridCell> GridLocator::locate(double lat, double lon) {
    if (last_) {
        if (auto cell = around(last_->x, last_->y, 1, lat, lon)) {
            return last_ = cell;
        }
    }
    // The nearest grid point of the block is a corner of the cell that holds the point, or
    // close to it.
    const double scale = std::cos(lat);
    double best = std::numeric_limits<double>::infinity();
    int bx = x0_, by = y0_;
    for (int y = y0_; y <= y1_; ++y) {
        for (int x = x0_; x <= x1_; ++x) {
            const double dx = wrapped(grid_.at(x, y, kPlaneLongitude) - lon) * scale;
            const double dy = grid_.at(x, y, kPlaneLatitude) - lat;
            const double d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                bx = x;
                by = y;
            }
        }
    }
    auto cell = around(bx - 1, by - 1, 2, lat, lon);
    if (cell) {
        last_ = cell;
    }
    return cell;
}

}  // namespace glidara
