#include "app/SiteFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

namespace glidara {

namespace fs = std::filesystem;

namespace {

// The marks of the folders a publish keeps beside its target: ".<name>.publishing-<pid>" while
// it writes, ".<name>.replaced-<pid>" for the previous site while the new one takes its place.
constexpr std::string_view kWritingMark = ".publishing-";
constexpr std::string_view kReplacedMark = ".replaced-";

bool processGone(pid_t pid) {
    return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The folder beside `target` that holds `mark` and this process's id.
fs::path besideTarget(const fs::path& target, std::string_view mark) {
    return target.parent_path() /
           ("." + target.filename().string() + std::string(mark) + std::to_string(::getpid()));
}

// Removes what publishes of `target` that no longer run left beside it.
void removeLeftovers(const fs::path& target) {
    const std::string prefix = "." + target.filename().string();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(target.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) {
            continue;
        }
        const std::string rest = name.substr(prefix.size());
        for (const std::string_view mark : {kWritingMark, kReplacedMark}) {
            if (rest.rfind(mark, 0) != 0) {
                continue;
            }
            const std::string digits = rest.substr(mark.size());
            if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos &&
                digits.size() < 10 && processGone(static_cast<pid_t>(std::stol(digits)))) {
                std::error_code ignored;
                fs::remove_all(entry.path(), ignored);
            }
        }
    }
}

// The mark a publish leaves in its site: a folder holding it is a site Glidara wrote.
constexpr std::string_view kSiteMarkName = ".glidara-site";
constexpr std::string_view kSiteMarkText = "Glidara site\r\nformat 1\r\n";

bool holdsSiteMark(const fs::path& folder) {
    std::ifstream in(folder / kSiteMarkName, std::ios::binary);
    std::string firstLine;
    return in && std::getline(in, firstLine) && firstLine.rfind("Glidara site", 0) == 0;
}

// A folder a publish may replace: none yet, an empty one, or a site published before (one that
// holds the mark; a "day.json" alone may be anyone's).
Status replaceable(const fs::path& target) {
    std::error_code error;
    const auto state = fs::symlink_status(target, error);
    if (!fs::exists(state)) {
        return Status::success();
    }
    if (!fs::is_directory(state)) {
        return Status::invalid("\"" + target.string() +
                               "\" is not a folder, so no web page is published there.");
    }
    if (fs::is_empty(target, error) || holdsSiteMark(target)) {
        return Status::success();
    }
    return Status::refused("The folder \"" + target.string() +
                           "\" holds files that Glidara did not publish, and publishing would "
                           "replace them: choose a new or empty folder, or one Glidara published "
                           "into before.");
}

}  // namespace

Result<SiteFolder> SiteFolder::prepare(const fs::path& out) {
    std::error_code error;
    fs::path target = fs::absolute(out, error).lexically_normal();
    if (target.filename().empty()) {
        target = target.parent_path();
    }
    if (error || target.filename().empty() || target == target.root_path()) {
        return Status::invalid("\"" + out.string() +
                               "\" cannot hold a published day: name a folder.");
    }
    if (!fs::is_directory(target.parent_path(), error)) {
        return Status::notFound("The folder \"" + target.parent_path().string() +
                                "\" that is to hold \"" + target.filename().string() +
                                "\" does not exist.");
    }
    removeLeftovers(target);
    if (Status allowed = replaceable(target); !allowed.ok()) {
        return allowed;
    }
    SiteFolder folder;
    folder.target_ = target;
    folder.staging_ = besideTarget(target, kWritingMark);
    return folder;
}

Status SiteFolder::createStaging() {
    std::error_code error;
    fs::remove_all(staging_, error);
    if (!fs::create_directory(staging_, error)) {
        return Status::ioError("Could not make the folder \"" + staging_.string() +
                               "\": " + error.message());
    }
    return write(kSiteMarkName, kSiteMarkText);
}

Status SiteFolder::write(std::string_view name, std::string_view bytes) const {
    const fs::path file = staging_ / name;
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    stream.close();
    if (!stream) {
        return Status::ioError("Could not write \"" + file.string() + "\"");
    }
    return Status::success();
}

Status SiteFolder::discard(Status status) const {
    std::error_code ignored;
    fs::remove_all(staging_, ignored);
    return status;
}

// In one step where the file system can, else by two renames (the previous site set aside
// first, removed after).
Status SiteFolder::putInPlace() const {
    const fs::path& written = staging_;
    const fs::path& target = target_;
    std::error_code error;
    if (!fs::exists(target, error)) {
        fs::rename(written, target, error);
        return error ? Status::ioError("Could not rename \"" + written.string() + "\" to \"" +
                                       target.string() + "\": " + error.message())
                     : Status::success();
    }
    if (::renameat2(AT_FDCWD, written.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        fs::remove_all(written, error);  // now the previous site
        return Status::success();
    }
    const fs::path aside = besideTarget(target, kReplacedMark);
    fs::rename(target, aside, error);
    if (error) {
        return Status::ioError("Could not set the previous site \"" + target.string() +
                               "\" aside: " + error.message());
    }
    fs::rename(written, target, error);
    if (error) {
        std::error_code ignored;
        fs::rename(aside, target, ignored);
        return Status::ioError("Could not rename \"" + written.string() + "\" to \"" +
                               target.string() + "\": " + error.message());
    }
    fs::remove_all(aside, error);
    return Status::success();
}

}  // namespace glidara
