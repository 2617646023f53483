#pragma once

#include <cassert>
#include <optional>
#include <utility>

#include "common/Status.h"

namespace glidara {

// A value, or the Status that says why there is none.
template <typename T>
class Result {
  public:
    // Implicit both ways, so that a function returns either its value or a failure as it is.
    Result(T value) : value_(std::move(value)) {}
    Result(Status status) : status_(std::move(status)) {
        assert(!status_.ok() && "a Result without a value needs a failure");
    }

    bool ok() const { return value_.has_value(); }
    // Success when there is a value.
    const Status& status() const { return status_; }

    // The value; asking a failed Result for it throws std::bad_optional_access.
    T& value() & { return value_.value(); }
    const T& value() const& { return value_.value(); }
    T&& value() && { return std::move(value_).value(); }

    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }
    T&& operator*() && { return *std::move(value_); }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

  private:
    std::optional<T> value_;
    Status status_ = Status::success();
};

}  // namespace glidara
