#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/spreadsheet/Status.h"

namespace Brellix {

// A value, or the reason there is none.
template <class T>
class Result {
  public:
    Result(T value) : _value(std::move(value)), _status(Status::Ok()) {}
    Result(Status failure) : _status(std::move(failure)) {}

    bool IsOk() const { return _value.has_value(); }
    // Only meaningful when IsOk().
    T& Value() { return *_value; }
    const T& Value() const { return *_value; }
    const Status& GetStatus() const { return _status; }
    const std::string& Error() const { return _status.Message(); }

  private:
    std::optional<T> _value;
    Status _status;
};

}  // namespace Brellix
