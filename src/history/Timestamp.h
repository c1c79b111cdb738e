#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Brellix {

// Times as the history writes them: UTC, ISO 8601 with milliseconds ("2026-03-05T14:07:09.250Z"),
// so they sort as text and read the same in every backend and in the CSV.
class Timestamp {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    static std::string Format(TimePoint at);
    static std::string Now() { return Format(std::chrono::system_clock::now()); }
    // "20260305T140709Z", for file and schema names.
    static std::string CompactNow();
    static std::optional<TimePoint> Parse(std::string_view text);
    // A stamp in local time with a strftime `format`; the text itself when it is not a stamp.
    static std::string Local(std::string_view text, const char* format);
    // The local calendar date, "05/03/2026".
    static std::string LocalDate(std::string_view text) { return Local(text, "%d/%m/%Y"); }
    // The local date and time, "05/03/2026 15:07".
    static std::string LocalDateTime(std::string_view text) {
        return Local(text, "%d/%m/%Y %H:%M");
    }
};

}  // namespace Brellix
