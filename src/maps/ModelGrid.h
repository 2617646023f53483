#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "common/Status.h"
#include "forecast/FieldHeader.h"

namespace glidara {

constexpr int kGridColumns = kModelColumns;  // model column X = 1..301, west to east
constexpr int kGridRows = kModelRows;        // model row Y = 1..225, south to north
constexpr int kGridPlanes = 5;
constexpr std::size_t kGridValueCount =
    static_cast<std::size_t>(kGridColumns) * kGridRows * kGridPlanes;
constexpr std::size_t kGridByteCount = kGridValueCount * 4;  // 1,354,500

// The planes of the model grid table.
enum GridPlane {
    kPlaneLatitude = 1,        // radians, north positive
    kPlaneLongitude = 2,       // radians, east positive
    kPlaneModelTerrain = 3,    // feet; -1 where the model value was negative
    kPlaneMeanElevation = 4,   // feet; -1 over a cell with no land sample; 0 on the outer edge
    kPlaneElevationSpread = 5  // feet, standard deviation; -1 over a cell with no land sample
};

// `ModelGrid`: five planes of 301 x 225 single-precision values, held in the order of the
// table file (plane, then row Y, then column X), so that loading is one copy.
class ModelGrid {
  public:
    ModelGrid() : values_(kGridValueCount, 0.0f) {}

    // X = 1..301, Y = 1..225, plane = 1..5.
    float at(int x, int y, int plane) const { return values_[index(x, y, plane)]; }
    float& at(int x, int y, int plane) { return values_[index(x, y, plane)]; }

    const std::vector<float>& values() const { return values_; }

    // The 1,354,500 bytes of the table: little-endian floats in file order.
    std::string toBytes() const;
    // Fills every plane from exactly kGridByteCount bytes; false for any other length.
    bool fromBytes(std::string_view bytes);

    static std::size_t index(int x, int y, int plane) {
        return (static_cast<std::size_t>(plane - 1) * kGridRows + static_cast<std::size_t>(y - 1)) *
                   kGridColumns +
               static_cast<std::size_t>(x - 1);
    }

  private:
    std::vector<float> values_;
};

// The file "RUC20.bin": a 10-character header holding the uncompressed length (left-aligned
// decimal digits padded with blanks), then the table compressed as one zlib stream. Fails only
// when zlib runs out of memory.
Result<std::string> encodeGridTable(const ModelGrid& grid);

// Decodes the bytes of a table file into `grid`. The header must announce exactly the size of a
// table, so a damaged header can never make the loader allocate more. On failure `grid` is
// unchanged and the message names `fileName`.
Status decodeGridTable(std::string_view content, ModelGrid& grid, const std::string& fileName);

// Reads a table file into `grid`; on failure `grid` is unchanged and the message names the file.
Status loadGridTable(const std::filesystem::path& file, ModelGrid& grid);

// Writes the table file, replacing any previous one whole.
Status writeGridTable(const std::filesystem::path& file, const ModelGrid& grid);

}  // namespace glidara
