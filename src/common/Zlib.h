#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "common/Result.h"

namespace glidara {

// Whole-buffer zlib streams (zlib header, deflate data, Adler-32), as the day stores and the
// model grid table keep them. Nothing else in the program calls zlib.
class Zlib {
  public:
    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

    // How hard to compress: zlib's default, or its fastest level, which writes the same kind of
    // stream, somewhat longer, several times faster.
    enum class Effort { Default, Fastest };

    // Compresses `source` into one zlib stream of at most `limit` bytes. An IoError when zlib
    // runs out of memory or the stream would be longer than `limit`; without a limit zlib is
    // given room for the longest stream any input can need, so only memory can fail it.
    static Result<std::string> compress(std::string_view source, std::size_t limit = kNoLimit,
                                        Effort effort = Effort::Default);

    // Decompresses one zlib stream that should expand to at most `capacity` bytes. Corrupt when
    // the stream is damaged, truncated or would expand beyond `capacity`; a shorter result is
    // returned as it is, for the caller to judge.
    static Result<std::string> uncompress(std::string_view source, std::size_t capacity);
};

}  // namespace glidara
