#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

struct zip;

namespace glidara {

// A zip archive or one of its entries could not be read.
class ZipError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A zip archive open for reading, checked for consistency when it is opened. The only place
// that calls libzip. Throws ZipError on failure.
class ZipArchive {
  public:
    struct Entry {
        std::string name;
        std::uint64_t size = 0;  // uncompressed, as the archive's directory declares it
        bool directory = false;
        bool symlink = false;
        bool encrypted = false;
        bool supportedMethod = true;
    };

    explicit ZipArchive(const std::filesystem::path& path);
    ~ZipArchive();
    ZipArchive(ZipArchive&& other) noexcept;
    ZipArchive& operator=(ZipArchive&& other) noexcept;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    std::uint64_t entryCount() const;
    Entry entry(std::uint64_t index) const;

    // The uncompressed bytes of an entry; refuses (ZipError) more than `limit` bytes, a short
    // entry and a checksum mismatch.
    std::string read(std::uint64_t index, std::uint64_t limit) const;

    // The libzip version text.
    static std::string version();

  private:
    zip* archive_ = nullptr;
};

}  // namespace glidara
