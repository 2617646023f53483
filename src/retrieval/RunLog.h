#pragma once

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "common/Status.h"

namespace glidara {

// Items laid out in print zones of 14 characters: each item starts at the next zone boundary
// after the previous one ends.
std::string printZones(std::initializer_list<std::string_view> items);

// The retrieval log "Downloads.txt" of the program folder: opened for appending by the first
// reply of a run and held open until the run ends. Every line passes a filter that replaces with
// "***" the value of every "pw=" of an address and the account's password, as typed and as sent
// in an address, wherever it stands as a word of its own, so no log line can carry it whatever
// wrote it, and a short password never eats the digits of a date, a time or an address.
class RunLog {
  public:
    static constexpr std::string_view kFileName = "Downloads.txt";

    explicit RunLog(std::filesystem::path programFolder);
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    void setPassword(std::string password) { password_ = std::move(password); }

    Status open();
    bool isOpen() const { return file_ != nullptr; }
    // Appends a line (CRLF). Without an open run the file is opened and closed for this line.
    Status write(std::string_view line);
    void close();

    // The line as it is written: the password masked.
    std::string filtered(std::string_view line) const;

  private:
    std::filesystem::path folder_;
    std::string password_;
    std::FILE* file_ = nullptr;
};

}  // namespace glidara
