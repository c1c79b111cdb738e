#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "history/TrialRecord.h"

namespace Brellix {

// What a trial must be for its numbers to be believed, wherever it comes from: a correct touch
// has a time, no time is beyond the time-out its trial was lit with (plus how far the clock that
// measured it may be off), and every duration is a finite number no longer than a day.
class TrialCheck {
  public:
    struct Problem {
        std::string_view column;  // as the CSV names it
        std::string why;
    };
    // The longest time anything in a session may take: no game lasts a day.
    static constexpr double MaxSeconds = 24 * 60 * 60;

    // `timeoutS`: the session's time-out; 0 when it is not known.
    static std::optional<Problem> Of(const TrialRecord& trial, double timeoutS);
};

}  // namespace Brellix
