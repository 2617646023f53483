#include "display/qt/PictureFile.h"

#include <QImageReader>
#include <cstring>

#include "maps/NewMap.h"

namespace glidara {

namespace {

// Enough for the largest picture accepted, decoded with four bytes a pixel.
constexpr int kAllocationLimitMegabytes =
    static_cast<int>(4LL * kLargestPictureSide * kLargestPictureSide / (1024 * 1024));

}  // namespace

Status readPictureFile(const std::filesystem::path& file, RgbPicture& picture) {
    const QString name = QString::fromStdString(file.string());
    const std::string shown = "\"" + file.filename().string() + "\"";
    QImageReader reader(name);
    const QSize size = reader.size();
    if (size.isValid()) {
        if (const Status fits = checkPictureSize(size.width(), size.height()); !fits.ok()) {
            return fits.withMessage("The picture " + shown + " cannot be used. " + fits.message());
        }
    }
    QImageReader::setAllocationLimit(kAllocationLimitMegabytes);
    QImage image;
    if (!reader.read(&image)) {
        const std::string why =
            "The picture " + shown + " cannot be read: " + reader.errorString().toStdString() + ".";
        switch (reader.error()) {
            case QImageReader::FileNotFoundError:
                return Status::notFound(why);
            case QImageReader::DeviceError:
                return Status::ioError(why);
            default:
                return Status::corrupt(why);
        }
    }
    // Some formats tell their size only once read.
    if (const Status fits = checkPictureSize(image.width(), image.height()); !fits.ok()) {
        return fits.withMessage("The picture " + shown + " cannot be used. " + fits.message());
    }
    picture = rgbPictureOf(image);
    return Status::success();
}

RgbPicture rgbPictureOf(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    RgbPicture picture(rgb.width(), rgb.height());
    const std::size_t rowBytes = static_cast<std::size_t>(rgb.width()) * 3;
    for (int y = 0; y < rgb.height(); ++y) {
        std::memcpy(picture.pixel(0, y), rgb.constScanLine(y), rowBytes);
    }
    return picture;
}

QImage imageOf(const RgbPicture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_RGB888);
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(image.scanLine(y), picture.pixel(0, y), rowBytes);
    }
    return image;
}

}  // namespace glidara
