#pragma once

#include <chrono>
#include <string_view>

namespace Brellix {

// A warning that can repeat at network speed: written at most once a second, with the number
// of lines held back since the last one.
class RateLimitedLog {
  public:
    void Warn(std::string_view line);
    int Suppressed() const { return _suppressed; }

  private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point _last{};
    bool _wrote = false;
    int _suppressed = 0;
};

}  // namespace Brellix
