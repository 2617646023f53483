#pragma once

#include <QImage>
#include <filesystem>

#include "common/RgbPicture.h"
#include "common/Status.h"

namespace glidara {

// Reads a picture file (BMP, PNG or JPEG) as a map picture. Its size is read from the file's
// header first, so that a picture too large to hold is refused before any pixel is decoded.
// The message names the file.
Status readPictureFile(const std::filesystem::path& file, RgbPicture& picture);

// Conversions between Qt's pictures and the core's.
RgbPicture rgbPictureOf(const QImage& image);
QImage imageOf(const RgbPicture& picture);

}  // namespace glidara
