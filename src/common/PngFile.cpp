/*
 * Builds a PNG file in memory. The picture's rows, each preceded by a filter byte, are compressed
 * in one zlib stream. Then the signature and the IHDR, IDAT and IEND chunks are written.
 */
#include "common/PngFile.h"

#include <cstring>

#include "common/Zlib.h"

namespace glidara {

namespace {

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

// A chunk: its length, type, data and the CRC-32 of type and data.
void appendChunk(std::string& out, const char (&type)[5], std::string_view data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.append(type, 4);
    out.append(data);
    // The CRC covers type and data but not the length, so it is taken over the output from typeAt
    // onwards.
    appendBigEndian(out, Zlib::crc32(std::string_view(out).substr(typeAt)));
}

}  // namespace

Result<std::string> encodePng(const RgbPicture& picture) {
    // The size check keeps the memcpy below within the picture's bytes.
    if (picture.empty() || picture.bytes.size() != static_cast<std::size_t>(picture.width) *
                                                       static_cast<std::size_t>(picture.height) *
                                                       3) {
        return Status::invalid("an empty picture cannot be written as PNG");
    }
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    std::string rows;
    // Each row gets one extra byte for its filter type: a 2 by 3 picture gives rows of 6 + 1
    // bytes, 21 bytes in all.
    rows.resize((rowBytes + 1) * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        char* row = rows.data() + (rowBytes + 1) * static_cast<std::size_t>(y);
        row[0] = 0;  // filter: none
        std::memcpy(row + 1, picture.pixel(0, y), rowBytes);
    }
    Result<std::string> compressed = Zlib::compress(rows);
    if (!compressed.ok()) {
        return compressed.status();
    }

    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(picture.width));
    appendBigEndian(header, static_cast<std::uint32_t>(picture.height));
    header +=
        std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", *compressed);
    // IEND carries no data, so its length field is 0.
    appendChunk(png, "IEND", {});
    return png;
}

}  // namespace glidara
