#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "forecast/Catalogue.h"
#include "forecast/ForecastTime.h"

namespace glidara {

// The values of one day: [parameter 0..15][time slot 0..16][x 0..nx][y 0..ny], signed 16-bit.
// Index 0 of each dimension is never used; a value never received is 0. x runs along a row of
// the provider's text and y over its rows.
class DataGrid {
  public:
    DataGrid() { resize(0, 0); }

    // Re-creates the grid all zero. Sizes beyond the model grid are refused (false, unchanged).
    bool resize(int nx, int ny);

    int nx() const { return nx_; }
    int ny() const { return ny_; }

    bool contains(int parameter, int slot, int x, int y) const {
        return parameter >= 0 && parameter <= kParameterCount && slot >= 0 && slot <= kTimeSlots &&
               x >= 0 && x <= nx_ && y >= 0 && y <= ny_;
    }
    // Unchecked: callers index within contains().
    std::int16_t& at(int parameter, int slot, int x, int y) {
        return values_[offset(parameter, slot) + static_cast<std::size_t>(x) * (ny_ + 1) + y];
    }
    std::int16_t at(int parameter, int slot, int x, int y) const {
        return values_[offset(parameter, slot) + static_cast<std::size_t>(x) * (ny_ + 1) + y];
    }
    // 0 outside the grid, for readers that may ask beyond it.
    std::int16_t valueOr0(int parameter, int slot, int x, int y) const {
        return contains(parameter, slot, x, y) ? at(parameter, slot, x, y) : 0;
    }

    // One plane [parameter][slot], x-major with y varying fastest, index 0 included.
    std::span<std::int16_t> plane(int parameter, int slot) {
        return {values_.data() + offset(parameter, slot), planeSize()};
    }
    std::span<const std::int16_t> plane(int parameter, int slot) const {
        return {values_.data() + offset(parameter, slot), planeSize()};
    }

    bool operator==(const DataGrid&) const = default;

  private:
    std::size_t planeSize() const { return static_cast<std::size_t>(nx_ + 1) * (ny_ + 1); }
    std::size_t offset(int parameter, int slot) const {
        return (static_cast<std::size_t>(parameter) * (kTimeSlots + 1) + slot) * planeSize();
    }

    int nx_ = 0;
    int ny_ = 0;
    std::vector<std::int16_t> values_;
};

}  // namespace glidara
