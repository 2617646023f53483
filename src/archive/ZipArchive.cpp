/*
 * Wraps a read-only libzip archive handle so that every failure becomes a ZipError with libzip's
 * message. The constructor opens with a consistency check. entry gathers an entry's declared name,
 * size and flags from its stat and external attributes, and read inflates one entry in chunks
 * against a byte limit. The object owns the handle: a move hands it on and leaves the source
 * empty, and the destructor discards it.
 */
#include "archive/ZipArchive.h"

#include <sys/stat.h>
#include <zip.h>

#include <memory>
#include <utility>

namespace glidara {

namespace {

// Turns a zip_open error code into text; zip_open gives only a code because no archive handle
// exists yet to ask.
std::string errorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Lets unique_ptr close an opened entry on every way out of read, a throw included.
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

ZipArchive::ZipArchive(const std::filesystem::path& path) {
    int code = 0;
    archive_ = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (archive_ == nullptr) {
        throw ZipError(errorText(code));
    }
}

ZipArchive::~ZipArchive() {
    if (archive_ != nullptr) {
        zip_discard(archive_);
    }
}

ZipArchive::ZipArchive(ZipArchive&& other) noexcept
    : archive_(std::exchange(other.archive_, nullptr)) {}

ZipArchive& ZipArchive::operator=(ZipArchive&& other) noexcept {
    if (this != &other) {
        if (archive_ != nullptr) {
            zip_discard(archive_);
        }
        archive_ = std::exchange(other.archive_, nullptr);
    }
    return *this;
}

std::uint64_t ZipArchive::entryCount() const {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    // A negative count is libzip's failure value and is reported as zero entries.
    return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

ZipArchive::Entry ZipArchive::entry(std::uint64_t index) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Both name and size must be valid, because callers build paths from the name and use the size
    // as a read limit.
    if (zip_stat_index(archive_, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0 ||
        (stat.valid & ZIP_STAT_SIZE) == 0) {
        throw ZipError(zip_strerror(archive_));
    }
    Entry entry;
    entry.name = stat.name;
    entry.size = stat.size;
    // A name ending in '/' marks a folder in zip.
    entry.directory = !entry.name.empty() && entry.name.back() == '/';
    entry.encrypted =
        (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && stat.encryption_method != ZIP_EM_NONE;
    entry.supportedMethod = (stat.valid & ZIP_STAT_COMP_METHOD) != 0 &&
                            zip_compression_method_supported(stat.comp_method, 0) != 0;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive_, index, 0, &system, &attributes) != 0) {
        throw ZipError(zip_strerror(archive_));
    }
    // For archives made on Unix the file mode sits in the upper 16 bits of the external
    // attributes, and S_ISLNK tests it; entries from any other system are never counted as links.
    entry.symlink = system == ZIP_OPSYS_UNIX && S_ISLNK((attributes >> 16) & 0xFFFF);
    return entry;
}

std::string ZipArchive::read(std::uint64_t index, std::uint64_t limit) const {
    const std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_, index, 0));
    if (!file) {
        throw ZipError(zip_strerror(archive_));
    }
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), chunk, sizeof chunk);
        if (got < 0) {
            throw ZipError(zip_file_strerror(file.get()));
        }
        if (got == 0) {
            break;
        }
        // The limit is tested before appending. Example: with limit 100 and chunks of 80 and 30
        // bytes, the second chunk throws.
        if (bytes.size() + static_cast<std::uint64_t>(got) > limit) {
            throw ZipError("an entry expands beyond its declared size");
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

std::string ZipArchive::version() {
    return zip_libzip_version();
}

}  // namespace glidara
