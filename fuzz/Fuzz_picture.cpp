// Any bytes as a picture file offered for a new map (BMP, PNG, JPEG or anything else): it is
// read whole and within the pixel cap, or refused; never a picture whose pixels do not match its
// size.
#include <unistd.h>
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "display/qt/PictureFile.h"
#include "maps/NewMap.h"

namespace {

std::filesystem::path scratchFile() {
    const std::filesystem::path shm = "/dev/shm";
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::is_directory(shm, error) ? shm : std::filesystem::temp_directory_path();
    return folder / ("glidara-fuzz-picture-" + std::to_string(::getpid()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The image format plugins are found through the application's library paths.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glidara;
    static const std::filesystem::path file = scratchFile();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    RgbPicture picture;
    if (readPictureFile(file, picture).ok()) {
        const auto pixels = static_cast<long long>(picture.width) * picture.height;
        if (picture.width <= 0 || picture.height <= 0 || pixels > kLargestPicturePixels ||
            picture.bytes.size() != static_cast<std::size_t>(pixels) * 3) {
            __builtin_trap();
        }
    } else if (!picture.empty()) {
        __builtin_trap();  // a refused picture leaves nothing behind
    }
    return 0;
}
