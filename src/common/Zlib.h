#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glidara {

// Whole-buffer zlib streams (zlib header, deflate data, Adler-32), as the day stores and the
// model grid table keep them. Nothing else in the program calls zlib.
class Zlib {
  public:
    // Compresses `source` into one zlib stream. Throws std::bad_alloc when memory runs out.
    static std::string compress(std::string_view source);

    // Decompresses one zlib stream that should expand to at most `capacity` bytes. nullopt when
    // the stream is damaged, truncated or would expand beyond `capacity`; a shorter result is
    // returned as it is, for the caller to judge.
    static std::optional<std::string> uncompress(std::string_view source, std::size_t capacity);
};

}  // namespace glidara
