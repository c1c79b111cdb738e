#pragma once

#include <string>
#include <utility>
#include <variant>

namespace Brellix {

// Why something could not be done, in a line a person can read (Spanish, as the program speaks).
struct Error {
    std::string message;
};

// The one way a runtime failure is returned: a value or an Error, never an exception. `TRY`
// returns the error from the calling function early and yields the value otherwise.
template <typename T>
class [[nodiscard]] ErrorOr {
  public:
    ErrorOr(T value) : _state(std::move(value)) {}
    ErrorOr(Error error) : _state(std::move(error)) {}

    bool IsError() const { return std::holds_alternative<Error>(_state); }
    explicit operator bool() const { return !IsError(); }

    T& Value() & { return std::get<T>(_state); }
    const T& Value() const& { return std::get<T>(_state); }
    T ReleaseValue() { return std::move(std::get<T>(_state)); }
    const Error& GetError() const { return std::get<Error>(_state); }
    Error ReleaseError() { return std::move(std::get<Error>(_state)); }

    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }

  private:
    std::variant<T, Error> _state;
};

template <>
class [[nodiscard]] ErrorOr<void> {
  public:
    ErrorOr() = default;
    ErrorOr(Error error) : _error(std::move(error)), _failed(true) {}

    bool IsError() const { return _failed; }
    explicit operator bool() const { return !_failed; }
    void ReleaseValue() {}
    const Error& GetError() const { return _error; }
    Error ReleaseError() { return std::move(_error); }

  private:
    Error _error;
    bool _failed = false;
};

using Status = ErrorOr<void>;

}  // namespace Brellix

// Evaluates `expression` (an ErrorOr); on error returns that error from the enclosing function,
// otherwise yields the value.
#define TRY(expression)                       \
    __extension__({                           \
        auto _tryResult = (expression);       \
        if (_tryResult.IsError())             \
            return _tryResult.ReleaseError(); \
        _tryResult.ReleaseValue();            \
    })
