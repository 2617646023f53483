/*
 * Wraps zlib's one-call compress2 and uncompress2 for whole buffers and maps their return codes to
 * Status results. Both size the output string first, let zlib fill it, then shrink it to the
 * length zlib reports.
 */
#include "common/Zlib.h"

#include <zlib.h>

#include <algorithm>

namespace glidara {

Result<std::string> Zlib::compress(std::string_view source, std::size_t limit, Effort effort) {
    // zlib counts lengths in uLong, which can be narrower than size_t, so larger inputs are turned
    // away before any cast.
    if (source.size() > std::numeric_limits<uLong>::max()) {
        return Status::ioError("the data are too large for zlib");
    }
    const uLong bound = ::compressBound(static_cast<uLong>(source.size()));
    // With kNoLimit the buffer is compressBound's worst case, so compress2 cannot run short of
    // room. A smaller limit makes it return Z_BUF_ERROR when the stream does not fit.
    uLongf length = static_cast<uLongf>(std::min<std::size_t>(bound, limit));
    std::string out(length, '\0');
    const int result = ::compress2(
        reinterpret_cast<Bytef*>(out.data()), &length,
        reinterpret_cast<const Bytef*>(source.data()), static_cast<uLong>(source.size()),
        effort == Effort::Fastest ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION);
    if (result == Z_MEM_ERROR) {
        return Status::ioError("zlib ran out of memory while compressing the data");
    }
    if (result == Z_BUF_ERROR) {
        return Status::ioError("the compressed data would be longer than " + std::to_string(limit) +
                               " bytes");
    }
    if (result != Z_OK) {
        return Status::ioError("zlib failed to compress the data (error " + std::to_string(result) +
                               ")");
    }
    out.resize(length);
    return out;
}

Result<std::string> Zlib::uncompress(std::string_view source, std::size_t capacity) {
    if (capacity > std::numeric_limits<uLongf>::max() ||
        source.size() > std::numeric_limits<uLong>::max()) {
        return Status::corrupt("the data are too large for zlib");
    }
    std::string out(capacity, '\0');
    uLongf length = static_cast<uLongf>(capacity);
    uLong sourceLength = static_cast<uLong>(source.size());
    const int result = ::uncompress2(reinterpret_cast<Bytef*>(out.data()), &length,
                                     reinterpret_cast<const Bytef*>(source.data()), &sourceLength);
    if (result == Z_MEM_ERROR) {
        return Status::ioError("zlib ran out of memory while expanding the data");
    }
    // Every other failure, including output beyond capacity, is reported as Corrupt.
    if (result != Z_OK) {
        return Status::corrupt("the compressed data are damaged, incomplete or longer than " +
                               std::to_string(capacity) + " bytes");
    }
    out.resize(length);
    return out;
}

}  // namespace glidara
