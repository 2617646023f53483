#include "common/Zlib.h"

#include <zlib.h>

#include <limits>
#include <new>

namespace glidara {

std::string Zlib::compress(std::string_view source) {
    uLongf length = ::compressBound(static_cast<uLong>(source.size()));
    std::string out(length, '\0');
    const int result = ::compress(reinterpret_cast<Bytef*>(out.data()), &length,
                                  reinterpret_cast<const Bytef*>(source.data()),
                                  static_cast<uLong>(source.size()));
    if (result == Z_MEM_ERROR) {
        throw std::bad_alloc();
    }
    out.resize(length);
    return out;
}

std::optional<std::string> Zlib::uncompress(std::string_view source, std::size_t capacity) {
    if (capacity > std::numeric_limits<uLongf>::max() ||
        source.size() > std::numeric_limits<uLong>::max()) {
        return std::nullopt;
    }
    std::string out(capacity, '\0');
    uLongf length = static_cast<uLongf>(capacity);
    uLong sourceLength = static_cast<uLong>(source.size());
    const int result = ::uncompress2(reinterpret_cast<Bytef*>(out.data()), &length,
                                     reinterpret_cast<const Bytef*>(source.data()), &sourceLength);
    if (result != Z_OK) {
        return std::nullopt;
    }
    out.resize(length);
    return out;
}

}  // namespace glidara
