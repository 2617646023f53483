#include "retrieval/RunLog.h"

#include <cerrno>
#include <cstring>

#include "common/FileLookup.h"
#include "retrieval/ProviderRequest.h"

namespace glidara {

namespace {

constexpr std::size_t kZone = 14;
constexpr std::string_view kMask = "***";

// Characters that end a word the password could stand as: blanks, quotes, brackets and the
// separators of lists and queries. Dots, colons, slashes and dashes do not, so the digits of a
// date, a time or an address are never taken for a short password.
bool endsWord(char c) {
    return std::string_view(" \t\r\n\"'<>()[]{},;=&?").find(c) != std::string_view::npos;
}

// Replaces every occurrence of `word` that stands as a word of its own.
void maskWord(std::string& text, std::string_view word) {
    if (word.empty()) {
        return;
    }
    for (auto at = text.find(word); at != std::string::npos;) {
        const std::size_t end = at + word.size();
        const bool alone =
            (at == 0 || endsWord(text[at - 1])) && (end == text.size() || endsWord(text[end]));
        if (alone) {
            text.replace(at, word.size(), kMask);
            at = text.find(word, at + kMask.size());
        } else {
            at = text.find(word, at + 1);
        }
    }
}

// The value of every "pw=" of an address, whatever it holds.
void maskQueryPasswords(std::string& text) {
    constexpr std::string_view kKey = "pw=";
    for (auto at = text.find(kKey); at != std::string::npos; at = text.find(kKey, at)) {
        at += kKey.size();
        std::size_t end = at;
        while (end < text.size() && !endsWord(text[end])) {
            ++end;
        }
        text.replace(at, end - at, kMask);
        at += kMask.size();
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
    maskQueryPasswords(out);
    maskWord(out, percentEncode(password_));
    maskWord(out, password_);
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
