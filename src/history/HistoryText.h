#pragma once

#include <string>
#include <string_view>

namespace Brellix {

// How the history writes numbers and dates for people: a decimal point, the one rule of every
// number the program shows (its times read "00:00.450"), and a session's day as a number for
// date axes.
class HistoryText {
  public:
    // `value` by a printf `format` of one number ("%.1f"), with a decimal point.
    static std::string Decimal(double value, const char* format);
    // Days since the epoch of a history stamp (0 for text that is not one).
    static double Day(std::string_view stamp);
    // That day as the local date, "05/03/2026".
    static std::string Date(double day);
    // How much of a session virtual modules played, "3 de 10 secuencias en módulos virtuales";
    // empty when none did (the athlete played it all).
    static std::string VirtualShare(int virtualTrials, int trials);
};

}  // namespace Brellix
