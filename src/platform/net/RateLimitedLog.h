#pragma once

#include <chrono>
#include <concepts>
#include <string_view>

namespace Brellix {

// A warning that can repeat at network speed: written at most once a second, with the number
// of lines held back since the last one.
class RateLimitedLog {
  public:
    // Writes the line `makeLine()` returns; it is only built when it will be written.
    template <std::invocable F>
    void Warn(F&& makeLine) {
        if (Due())
            Write(makeLine());
    }
    // The same for a line that was followed by `heldBack` more, gathered elsewhere: they count
    // as held back after it.
    void Warn(std::string_view line, int heldBack) {
        Warn([&] { return line; });
        _suppressed += heldBack;
    }

    // True at most once a second; each false answer counts as a line held back. For a report
    // of another kind that must not repeat faster than the log.
    bool Due();

  private:
    using Clock = std::chrono::steady_clock;
    void Write(std::string_view line);

    Clock::time_point _last{};
    bool _wrote = false;
    int _suppressed = 0;
};

}  // namespace Brellix
