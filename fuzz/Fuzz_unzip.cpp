// Any reply is written as the downloaded archive and extracted into a scratch folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "archive/ZipExtractor.h"

namespace {

// Makes one scratch folder per process from a unique temporary-folder pattern; the static lambda
// runs on the first call only, so every run reuses the same folder.
const std::filesystem::path& scratch() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "glidara-fuzz-XXXXXX");
        return std::filesystem::path(::mkdtemp(pattern.data()));
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glidara;
    const std::filesystem::path archive = scratch() / "Data.zip";
    const std::filesystem::path out = scratch() / "out";
    {
        // Truncation leaves none of a longer earlier input in the file, and closing the stream at
        // the end of this block puts the bytes on disk before extraction opens the file.
        std::ofstream file(archive, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ZipExtractor unzip;
    unzip.ZipFile = archive;
    unzip.UnzipFolder = out;
    // 1 << 20 is 1,048,576 bytes in total.
    unzip.maxTotalBytes = 1 << 20;
    const bool ok = unzip.extractAll().ok();
    std::error_code ignored;
    if (!ok && std::filesystem::exists(out) && !std::filesystem::is_empty(out)) {
        __builtin_trap();  // a refused archive must leave nothing behind
    }
    // The error code keeps a failed removal from throwing, so the next run starts without this
    // run's output.
    std::filesystem::remove_all(out, ignored);
    return 0;
}
