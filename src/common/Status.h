#pragma once

#include <string>
#include <utility>

namespace glidara {

// Result of a fallible file operation: success, or a sentence for the user naming what failed.
class Status {
  public:
    static Status success() { return Status(); }
    static Status failure(std::string message) { return Status(std::move(message)); }

    bool ok() const { return ok_; }
    const std::string& message() const { return message_; }

  private:
    Status() = default;
    explicit Status(std::string message) : ok_(false), message_(std::move(message)) {}

    bool ok_ = true;
    std::string message_;
};

}  // namespace glidara
