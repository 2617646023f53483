#include "retrieval/RunLog.h"

#include <cerrno>
#include <cstring>

#include "common/FileLookup.h"
#include "retrieval/ProviderRequest.h"

namespace glidara {

namespace {

constexpr std::size_t kZone = 14;

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
    if (what.empty()) {
        return;
    }
    for (auto at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

}  // namespace

std::string printZones(std::initializer_list<std::string_view> items) {
    std::string line;
    bool first = true;
    for (const std::string_view item : items) {
        if (!first) {
            line.append(kZone - line.size() % kZone, ' ');
        }
        line += item;
        first = false;
    }
    return line;
}

RunLog::RunLog(std::filesystem::path programFolder) : folder_(std::move(programFolder)) {}

RunLog::~RunLog() {
    close();
}

Status RunLog::open() {
    if (file_ != nullptr) {
        return Status::success();
    }
    const std::filesystem::path path = findNoCase(folder_, kFileName);
    file_ = std::fopen(path.c_str(), "ab");
    if (file_ == nullptr) {
        return Status::ioError("Could not write \"" + path.string() +
                               "\": " + std::strerror(errno));
    }
    return Status::success();
}

std::string RunLog::filtered(std::string_view line) const {
    std::string out(line);
    replaceAll(out, percentEncode(password_), "***");
    replaceAll(out, password_, "***");
    return out;
}

Status RunLog::write(std::string_view line) {
    const bool runOpen = isOpen();
    if (const Status opened = open(); !opened.ok()) {
        return opened;
    }
    const std::string text = filtered(line) + "\r\n";
    const bool written = std::fwrite(text.data(), 1, text.size(), file_) == text.size();
    if (!runOpen) {
        close();
    } else {
        std::fflush(file_);
    }
    if (!written) {
        return Status::ioError("Could not write \"" + std::string(kFileName) + "\"");
    }
    return Status::success();
}

void RunLog::close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

}  // namespace glidara
