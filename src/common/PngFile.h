#pragma once

#include <string>

#include "common/Result.h"
#include "common/RgbPicture.h"

namespace glidara {

// A picture as the bytes of a PNG file: 8-bit RGB, rows unfiltered in one zlib stream. The
// published pictures are mostly areas of one colour, which deflate shrinks well without row
// filters, and choosing filters row by row took most of the time of writing a picture.
Result<std::string> encodePng(const RgbPicture& picture);

}  // namespace glidara
