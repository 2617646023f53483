/*
 * Reads and sets a file's modification time as a local calendar time to the second, converting
 * through the C library's local time zone.
 */
#include "common/FileTime.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

namespace glidara {

std::optional<DateTime> fileModifiedLocal(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    std::tm parts{};
    const std::time_t seconds = info.st_mtime;
    if (::localtime_r(&seconds, &parts) == nullptr) {
        return std::nullopt;
    }
    // tm counts years from 1900 and months from 0, so both are shifted back; fractions of a second
    // are dropped.
    return DateTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                    parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

Status setFileModifiedLocal(const std::filesystem::path& path, const DateTime& local) {
    std::tm parts{};
    parts.tm_year = local.year - 1900;
    parts.tm_mon = local.month - 1;
    parts.tm_mday = local.day;
    parts.tm_hour = local.hour;
    parts.tm_min = local.minute;
    parts.tm_sec = local.second;
    // -1 lets mktime decide whether daylight saving applies to that date.
    parts.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&parts);
    // Access time and modification time are both set to the same whole second.
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    if (seconds == static_cast<std::time_t>(-1) ||
        ::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
        return Status::ioError("The time of \"" + path.string() + "\" could not be set.");
    }
    return Status::success();
}

}  // namespace glidara
