#include "history/Timestamp.h"

#include <cstdio>
#include <ctime>

namespace Brellix {

std::string Timestamp::Format(TimePoint at) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(at.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(ms - static_cast<long long>(seconds) * 1000));
    return text;
}

std::string Timestamp::CompactNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[24];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::optional<Timestamp::TimePoint> Timestamp::Parse(std::string_view text) {
    std::tm utc{};
    int ms = 0;
    char zone = 0;
    const std::string s(text);
    if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c", &utc.tm_year, &utc.tm_mon,
                    &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &ms, &zone) != 8 ||
        zone != 'Z')
        return std::nullopt;
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    const std::time_t seconds = timegm(&utc);
    return std::chrono::system_clock::from_time_t(seconds) + std::chrono::milliseconds(ms);
}

std::string Timestamp::Local(std::string_view text, const char* format) {
    auto at = Parse(text);
    if (!at)
        return std::string(text);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(*at);
    std::tm local{};
    localtime_r(&seconds, &local);
    char out[64];
    if (std::strftime(out, sizeof out, format, &local) == 0)
        return std::string(text);
    return out;
}

}  // namespace Brellix
