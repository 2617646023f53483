/*
 * Converts the model grid table between a ModelGrid in memory and its file form. toBytes and
 * fromBytes map the float vector to and from little-endian bytes in file order. encodeGridTable
 * prefixes a 10-character decimal length header and zlib-compresses the bytes. decodeGridTable
 * checks the header, the decompressed length and every value, and only then replaces the caller's
 * grid. loadGridTable and writeGridTable add file reading and atomic replacement around these two.
 */
#include "maps/ModelGrid.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>

#include "common/AtomicFile.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "common/Zlib.h"

namespace glidara {

namespace {

// Left-aligned decimal length padded with blanks: 1354500 is seven digits, so the header is those
// digits followed by three blanks.
constexpr std::size_t kHeaderSize = 10;

// Used on big-endian machines only.
[[maybe_unused]] std::uint32_t swapBytes(std::uint32_t v) {
    // Reverses the four bytes, so 0x11223344 becomes 0x44332211.
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

// The first value no model grid can hold, described for the user: a latitude beyond the poles,
// a longitude beyond the date line, or a value that is no number at all.
std::optional<std::string> impossibleValue(const ModelGrid& grid) {
    const auto where = [](int x, int y) {
        return " at column " + std::to_string(x) + ", row " + std::to_string(y);
    };
    // Planes, rows and columns are scanned in file order, so the message names the first bad
    // value; only planes 1 and 2 get a bound (pi/2 and pi radians), and the other planes are
    // checked for NaN and infinity only.
    for (int plane = 1; plane <= kGridPlanes; ++plane) {
        const double limit = plane == kPlaneLatitude    ? std::numbers::pi / 2
                             : plane == kPlaneLongitude ? std::numbers::pi
                                                        : std::numeric_limits<double>::infinity();
        for (int y = 1; y <= kGridRows; ++y) {
            for (int x = 1; x <= kGridColumns; ++x) {
                const double value = grid.at(x, y, plane);
                if (!std::isfinite(value)) {
                    return "a value that is not a number (plane " + std::to_string(plane) + ")" +
                           where(x, y);
                }
                if (std::fabs(value) > limit) {
                    return std::string(plane == kPlaneLatitude
                                           ? "a latitude beyond 90 degrees north or south"
                                           : "a longitude beyond 180 degrees east or west") +
                           where(x, y);
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::string ModelGrid::toBytes() const {
    std::string bytes(kGridByteCount, '\0');
    // On a little-endian machine the vector's memory already matches the file layout, so one copy
    // suffices; on other machines each float's bit pattern is byte-swapped one value at a time.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes.data(), values_.data(), kGridByteCount);
    } else {
        for (std::size_t i = 0; i < kGridValueCount; ++i) {
            const std::uint32_t v = swapBytes(std::bit_cast<std::uint32_t>(values_[i]));
            std::memcpy(bytes.data() + 4 * i, &v, 4);
        }
    }
    return bytes;
}

bool ModelGrid::fromBytes(std::string_view bytes) {
    // Checking the length first keeps both copies below within the bounds of both buffers.
    if (bytes.size() != kGridByteCount) {
        return false;
    }
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(values_.data(), bytes.data(), kGridByteCount);
    } else {
        for (std::size_t i = 0; i < kGridValueCount; ++i) {
            std::uint32_t v;
            std::memcpy(&v, bytes.data() + 4 * i, 4);
            values_[i] = std::bit_cast<float>(swapBytes(v));
        }
    }
    return true;
}

Result<std::string> encodeGridTable(const ModelGrid& grid) {
    // kGridByteCount has seven digits, so resize only pads with blanks and never cuts digits off.
    std::string header = std::to_string(kGridByteCount);
    header.resize(kHeaderSize, ' ');
    Result<std::string> stream = Zlib::compress(grid.toBytes());
    if (!stream.ok()) {
        return stream.status();
    }
    return header + *stream;
}

Status loadGridTable(const std::filesystem::path& file, ModelGrid& grid) {
    const std::optional<std::string> content = readWholeFile(file);
    if (!content) {
        const std::string message = "Cannot read the model grid table \"" + file.string() + "\".";
        // readWholeFile gives no reason for failing, so existence is what separates an unreadable
        // file (IoError) from a missing one (NotFound).
        return std::filesystem::exists(file) ? Status::ioError(message) : Status::notFound(message);
    }
    return decodeGridTable(*content, grid, file.string());
}

Status decodeGridTable(std::string_view content, ModelGrid& grid, const std::string& fileName) {
    const std::string name = "\"" + fileName + "\"";
    if (content.size() < kHeaderSize) {
        return Status::corrupt("The model grid table " + name + " is too short.");
    }
    // Any other announced length, including one from a damaged header, is refused before anything
    // is decompressed.
    const double announced = readNumber(content.substr(0, kHeaderSize));
    if (announced != static_cast<double>(kGridByteCount)) {
        return Status::corrupt("The model grid table " + name +
                               " does not announce a table of 1354500 bytes.");
    }
    // The expected length is passed to uncompress, and fromBytes then rejects any result that is
    // not exactly that long.
    const Result<std::string> data = Zlib::uncompress(content.substr(kHeaderSize), kGridByteCount);
    // Decoding goes into a separate grid, so the caller's grid changes only after every check has
    // passed.
    ModelGrid read;
    if (!data.ok() || !read.fromBytes(*data)) {
        return Status::corrupt("The model grid table " + name + " is damaged.");
    }
    if (const std::optional<std::string> impossible = impossibleValue(read)) {
        return Status::corrupt("The model grid table " + name + " holds " + *impossible +
                               "; it is not used.");
    }
    grid = std::move(read);
    return Status::success();
}

Status writeGridTable(const std::filesystem::path& file, const ModelGrid& grid) {
    const Result<std::string> bytes = encodeGridTable(grid);
    if (!bytes.ok()) {
        // The kind of status from compression is kept, and only its message is replaced with one
        // that names the file.
        return bytes.status().withMessage("The model grid table \"" + file.string() +
                                          "\" was not written: " + bytes.status().message() + ".");
    }
    return replaceFileAtomically(file, *bytes);
}

}  // namespace glidara
