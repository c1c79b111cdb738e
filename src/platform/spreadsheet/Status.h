#pragma once

#include <string>
#include <utility>

namespace Brellix {

// Outcome of an operation that can fail: success, or a message for the person who asked.
class Status {
  public:
    static Status Ok() { return Status(); }
    static Status Error(std::string message) { return Status(std::move(message), true); }

    bool IsOk() const { return !_failed; }
    const std::string& Message() const { return _message; }

  private:
    Status() = default;
    Status(std::string message, bool failed) : _message(std::move(message)), _failed(failed) {}

    std::string _message;
    bool _failed = false;
};

}  // namespace Brellix
