#include "maps/ModelGrid.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "common/AtomicFile.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "common/Zlib.h"

namespace glidara {

namespace {

constexpr std::size_t kHeaderSize = 10;

std::uint32_t swapBytes(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

}  // namespace

std::string ModelGrid::toBytes() const {
    std::string bytes(kGridByteCount, '\0');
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
        return std::filesystem::exists(file) ? Status::ioError(message) : Status::notFound(message);
    }
    return decodeGridTable(*content, grid, file.string());
}

Status decodeGridTable(std::string_view content, ModelGrid& grid, const std::string& fileName) {
    const std::string name = "\"" + fileName + "\"";
    if (content.size() < kHeaderSize) {
        return Status::corrupt("The model grid table " + name + " is too short.");
    }
    const double announced = readNumber(content.substr(0, kHeaderSize));
    if (announced != static_cast<double>(kGridByteCount)) {
        return Status::corrupt("The model grid table " + name +
                               " does not announce a table of 1354500 bytes.");
    }
    const Result<std::string> data = Zlib::uncompress(content.substr(kHeaderSize), kGridByteCount);
    if (!data.ok() || !grid.fromBytes(*data)) {
        return Status::corrupt("The model grid table " + name + " is damaged.");
    }
    return Status::success();
}

Status writeGridTable(const std::filesystem::path& file, const ModelGrid& grid) {
    const Result<std::string> bytes = encodeGridTable(grid);
    if (!bytes.ok()) {
        return bytes.status().withMessage("The model grid table \"" + file.string() +
                                          "\" was not written: " + bytes.status().message() + ".");
    }
    return replaceFileAtomically(file, *bytes);
}

}  // namespace glidara
