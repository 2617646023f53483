#pragma once

#include <string>
#include <utility>
#include <vector>

namespace glidara {

// What kind of failure a Status reports, so that a caller can decide from it (a store that is
// not there is no news; a damaged one is) without reading the message.
enum class StatusKind {
    Ok,
    NotFound,   // the file or entry asked for is not there
    Corrupt,    // the content is damaged or not of its format
    IoError,    // the system could not read, write or compress what was asked
    Invalid,    // a value typed by the user or kept in a settings file is out of range
    Refused,    // well-formed input the program will not take: a hostile archive, an unknown field
    Cancelled,  // the user stopped the work
    Changed,    // another program changed the file since this one read it: nothing was written
};

// Result of a fallible operation: success, or a kind and a sentence for the user naming what
// failed. The core returns it; the layer that talks to the user shows the message.
class Status {
  public:
    static Status success() { return Status(); }
    static Status notFound(std::string message) {
        return Status(StatusKind::NotFound, std::move(message));
    }
    static Status corrupt(std::string message) {
        return Status(StatusKind::Corrupt, std::move(message));
    }
    static Status ioError(std::string message) {
        return Status(StatusKind::IoError, std::move(message));
    }
    static Status invalid(std::string message) {
        return Status(StatusKind::Invalid, std::move(message));
    }
    static Status refused(std::string message) {
        return Status(StatusKind::Refused, std::move(message));
    }
    static Status cancelled(std::string message) {
        return Status(StatusKind::Cancelled, std::move(message));
    }
    static Status changed(std::string message) {
        return Status(StatusKind::Changed, std::move(message));
    }

    bool ok() const { return kind_ == StatusKind::Ok; }
    StatusKind kind() const { return kind_; }
    bool isNotFound() const { return kind_ == StatusKind::NotFound; }
    bool isChanged() const { return kind_ == StatusKind::Changed; }
    const std::string& message() const { return message_; }

    // The same failure told in other words, e.g. with the name of the file it was met in.
    Status withMessage(std::string message) const {
        return ok() ? *this : Status(kind_, std::move(message));
    }

  private:
    Status() = default;
    Status(StatusKind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

    StatusKind kind_ = StatusKind::Ok;
    std::string message_;
};

// Problems an operation met and went on past, in the order it met them, for the caller to tell
// the user once the operation is done.
using Warnings = std::vector<Status>;

}  // namespace glidara
