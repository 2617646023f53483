#include "display/qt/PictureFile.h"

#include <QImageReader>
#include <QtGlobal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/TextFile.h"

#include "maps/NewMap.h"

namespace glidara {

namespace {

// Enough for the largest picture accepted, decoded with four bytes a pixel.
constexpr int kAllocationLimitMegabytes =
    static_cast<int>(4LL * kLargestPicturePixels / (1024 * 1024));

std::uint32_t le32(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// Whether run-length coded pixels (RLE8, or RLE4 with `nibbles`) stay inside the picture and
// end with the end-of-bitmap mark before the data does.
bool runLengthCodeIsWhole(std::string_view data, long long width, long long height, bool nibbles) {
    long long x = 0;
    long long y = 0;
    std::size_t at = 0;
    while (at + 1 < data.size()) {
        const auto count = static_cast<unsigned char>(data[at]);
        const auto code = static_cast<unsigned char>(data[at + 1]);
        at += 2;
        if (count > 0) {
            x += count;
        } else if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            return true;
        } else if (code == 2) {
            if (at + 1 >= data.size()) {
                return false;
            }
            x += static_cast<unsigned char>(data[at]);
            y += static_cast<unsigned char>(data[at + 1]);
            at += 2;
        } else {
            const std::size_t bytes = nibbles ? (code + 1u) / 2 : code;
            at += bytes + bytes % 2;
            x += code;
        }
        if (x > width || y > height || (y == height && x > 0)) {
            return false;
        }
    }
    return false;
}

std::uint32_t le16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

// A bitmap's own account of the `width` x `height` pixels decoded from it: uncompressed rows
// all present, or a run-length code that is whole. Qt shows what it could read of a damaged
// bitmap without a word.
bool bitmapIsWhole(const std::string& bytes, long long width, long long height) {
    if (bytes.size() < 18 || bytes.compare(0, 2, "BM") != 0) {
        return true;  // not a bitmap: the decoder judges it
    }
    // The decoder reads a header of any size but these as the oldest kind: 16-bit width and
    // height, no compression.
    const std::uint32_t headerSize = le32(bytes, 14);
    const bool infoHeader =
        headerSize == 40 || headerSize == 64 || headerSize == 108 || headerSize == 124;
    if (bytes.size() < (infoHeader ? 54U : 26U)) {
        return false;  // the header itself is cut short
    }
    const std::uint32_t offset = le32(bytes, 10);
    const unsigned bits = le16(bytes, infoHeader ? 28 : 24);
    const std::uint32_t compression = infoHeader ? le32(bytes, 30) : 0;
    if (offset > bytes.size()) {
        return false;
    }
    const std::string_view pixels = std::string_view(bytes).substr(offset);
    switch (compression) {
        case 0:  // uncompressed
        case 3:  // bit fields
        {
            const long long rowBytes = (width * bits + 31) / 32 * 4;
            return rowBytes * height <= static_cast<long long>(pixels.size());
        }
        case 1:
            return runLengthCodeIsWhole(pixels, width, height, false);
        case 2:
            return runLengthCodeIsWhole(pixels, width, height, true);
        default:
            return true;
    }
}

// What an image decoder warns of while it reads (a JPEG cut short, a PNG chunk whose checksum
// is wrong): the picture it returns is not the one in the file.
class DecoderWarnings {
  public:
    DecoderWarnings() {
        warnings().clear();
        previous_ = qInstallMessageHandler(&DecoderWarnings::keep);
    }
    ~DecoderWarnings() { qInstallMessageHandler(previous_); }
    DecoderWarnings(const DecoderWarnings&) = delete;
    DecoderWarnings& operator=(const DecoderWarnings&) = delete;

    static std::string first() { return warnings().empty() ? std::string() : warnings().front(); }

  private:
    static std::vector<std::string>& warnings() {
        static std::vector<std::string> kept;
        return kept;
    }
    static void keep(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg || type == QtCriticalMsg) {
            warnings().push_back(text.trimmed().toStdString());
        }
    }

    QtMessageHandler previous_ = nullptr;
};

}  // namespace

Status readPictureFile(const std::filesystem::path& file, RgbPicture& picture) {
    const QString name = QString::fromStdString(file.string());
    const std::string shown = "\"" + file.filename().string() + "\"";
    QImageReader reader(name);
    QImageReader::setAllocationLimit(kAllocationLimitMegabytes);
    QImage image;
    std::string warning;
    bool read = false;
    {
        // The decoders' warnings are the picture's news, for the pilot, not the terminal's.
        DecoderWarnings warnings;
        const QSize size = reader.size();
        if (size.isValid()) {
            if (const Status fits = checkPictureSize(size.width(), size.height()); !fits.ok()) {
                return fits.withMessage("The picture " + shown + " cannot be used. " +
                                        fits.message());
            }
        }
        read = reader.read(&image);
        warning = DecoderWarnings::first();
    }
    const bool bitmap = QImageReader::imageFormat(name) == "bmp";
    if (read && (!warning.empty() || (bitmap && !bitmapIsWhole(readWholeFile(file).value_or(""),
                                                               image.width(), image.height())))) {
        return Status::corrupt(
            "The picture " + shown + " is damaged" +
            (warning.empty() ? std::string(": its pixels end too soon") : ": " + warning) + ".");
    }
    if (!read) {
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
