#pragma once

#include <cmath>
#include <functional>

#include "display/Task.h"
#include "forecast/ForecastDay.h"
#include "maps/ModelGrid.h"

namespace glidara::test {

inline constexpr double kDeg = 3.14159265358979323846 / 180;

// A small synthetic day: a 6 x 5 region grid at model columns 10..15 and rows 20..24, a fifth
// of a degree apart on lines of latitude and longitude from 40N 80W.
struct RouteTestGrid {
    static constexpr int kX0 = 10, kY0 = 20, kNx = 6, kNy = 5;
    static constexpr double kSpacing = 0.2;

    RouteTestGrid() {
        for (int x = 1; x <= kGridColumns; ++x) {
            for (int y = 1; y <= kGridRows; ++y) {
                grid.at(x, y, kPlaneLatitude) = static_cast<float>(latOfRow(y));
                grid.at(x, y, kPlaneLongitude) = static_cast<float>(lonOfColumn(x));
            }
        }
        day.grid.resize(kNx, kNy);
        day.nx = kNx;
        day.ny = kNy;
    }

    static double latOfRow(double y) { return (40 + (y - kY0) * kSpacing) * kDeg; }
    static double lonOfColumn(double x) { return (-80 + (x - kX0) * kSpacing) * kDeg; }
    // A place as the table holds it (single precision), between grid points by fractions.
    double lat(double y) const {
        const int below = static_cast<int>(std::floor(y));
        const double f = y - below;
        const double a = grid.at(kX0, below, kPlaneLatitude);
        return f == 0 ? a : a + (grid.at(kX0, below + 1, kPlaneLatitude) - a) * f;
    }
    double lon(double x) const {
        const int below = static_cast<int>(std::floor(x));
        const double f = x - below;
        const double a = grid.at(below, kY0, kPlaneLongitude);
        return f == 0 ? a : a + (grid.at(below + 1, kY0, kPlaneLongitude) - a) * f;
    }

    // Holds a field at a slot, its value at region cell (j, i) given by `value`.
    void hold(int parameter, int slot, const std::function<double(int j, int i)>& value) {
        DownloadRecord& r = day.status.at(parameter, slot);
        r.setResult(FetchResult::Held);
        r.setFirstColumn(kX0);
        r.setFirstRow(kY0);
        for (int j = 1; j <= kNx; ++j) {
            for (int i = 1; i <= kNy; ++i) {
                day.grid.at(parameter, slot, j, i) = static_cast<std::int16_t>(value(j, i));
            }
        }
    }

    // A valid task through places given as model (column, row) positions, radius 1 mile each.
    Task task(std::initializer_list<std::pair<double, double>> places) const {
        Task t;
        t.valid = true;
        double number = 1;
        for (const auto& [x, y] : places) {
            t.items.push_back({number++, 1, lat(y), lon(x)});
        }
        return t;
    }

    ModelGrid grid;
    ForecastDay day;
};

}  // namespace glidara::test
