// Status and Result: how the platform layers and the program report success or a failure without
// throwing. A Status carries a German message for the user and, where one exists, the operating-system
// code and the engine's sub-code of the failure.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace mv::platform {

class Status {
 public:
  Status() = default;  // success
  static Status ok() { return Status(); }
  static Status error(std::string message, int osCode = 0, int subCode = 0) {
    Status s;
    s.failed_ = true;
    s.message_ = std::move(message);
    s.osCode_ = osCode;
    s.subCode_ = subCode;
    return s;
  }

  bool isOk() const { return !failed_; }
  explicit operator bool() const { return !failed_; }
  const std::string& message() const { return message_; }
  int osCode() const { return osCode_; }
  int subCode() const { return subCode_; }

 private:
  bool failed_ = false;
  std::string message_;
  int osCode_ = 0;
  int subCode_ = 0;
};

// A value or the Status that explains why there is none.
template <typename T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}            // NOLINT: implicit by design
  Result(Status failure) : status_(std::move(failure)) {   // NOLINT
    assert(!status_.isOk() && "a Result without a value needs a failed Status");
  }

  bool isOk() const { return value_.has_value(); }
  explicit operator bool() const { return isOk(); }
  const Status& status() const { return status_; }

  // Requires isOk().
  T& value() & { assert(value_); return *value_; }
  const T& value() const& { assert(value_); return *value_; }
  T&& value() && { assert(value_); return std::move(*value_); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

 private:
  std::optional<T> value_;
  Status status_;
};

}  // namespace mv::platform
