#pragma once

#include <chrono>

namespace Brellix {

// Where the frame loop reads the time: seconds since the clock started.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

// The application's clock. `offset` starts it that many seconds from zero, to show that nothing
// keeps time in a way that degrades as the clock grows.
class MonotonicClock final : public Clock {
  public:
    explicit MonotonicClock(double offset = 0)
        : _start(std::chrono::steady_clock::now()), _offset(offset) {}
    double Now() const override {
        return _offset +
               std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
    }

  private:
    std::chrono::steady_clock::time_point _start;
    double _offset;
};

// A clock that moves only when told to: tests step frames with it.
class ManualClock final : public Clock {
  public:
    double Now() const override { return _now; }
    void Set(double seconds) { _now = seconds; }
    void Advance(double seconds) { _now += seconds; }

  private:
    double _now = 0;
};

}  // namespace Brellix
