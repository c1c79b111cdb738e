#include "history/HistoryText.h"

#include <chrono>
#include <cstdio>

#include "history/Timestamp.h"
#include "platform/text/Plural.h"

namespace Brellix {

namespace {
using Days = std::chrono::duration<double, std::ratio<86400>>;
}

std::string HistoryText::VirtualShare(int virtualTrials, int trials) {
    if (virtualTrials <= 0)
        return "";
    return std::to_string(virtualTrials) + " de " +
           Plural::Count(trials, "secuencia", "secuencias") + " en módulos virtuales";
}

std::string HistoryText::Decimal(double value, const char* format) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

double HistoryText::Day(std::string_view stamp) {
    auto at = Timestamp::Parse(stamp);
    return at ? std::chrono::duration_cast<Days>(at->time_since_epoch()).count() : 0;
}

std::string HistoryText::Date(double day) {
    const auto at = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(Days(day)));
    return Timestamp::LocalDate(Timestamp::Format(at));
}

}  // namespace Brellix
