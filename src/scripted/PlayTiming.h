#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "records/Secuencia.h"
#include "sim/TouchRecord.h"

namespace Brellix {

// How far the hub's recorded reaction times are from what really happened, for every correct
// sequence and for each clock that measured it: the module's own report, the hub's own clock
// (touch receipt less the arming's acknowledgement), the hub's receipt and send stamps
// uncorrected, and the frame clock (the old way). Error = measured minus true (touch minus
// lighting, by the modules' clock).
class PlayTiming {
  public:
    // One clock's errors, in seconds, sorted.
    class Errors {
      public:
        void Add(double error) { _errors.push_back(error); }
        void Sort();
        std::size_t Count() const { return _errors.size(); }
        // The nearest-rank percentile of the errors (see Percentile); none when there are none.
        std::optional<double> Quantile(double share) const;
        // Share of them whose magnitude is at most `limit` seconds.
        double ShareWithin(double limit) const;
        double Max() const { return _errors.empty() ? 0 : _errors.back(); }
        double Min() const { return _errors.empty() ? 0 : _errors.front(); }
        // Magnitudes, for a p99 of how far off a clock is either way.
        Errors Magnitudes() const;

      private:
        std::vector<double> _errors;
    };

    // Pairs each correct sequence with the next touch the hub confirmed on the same module:
    // `moduleNumbers[i]` is the number the hub paired virtual module i as. Sequences of other
    // modules (phones, hardware) have no touch of their own here and are left out.
    PlayTiming(std::span<const Secuencia> records, std::span<const TouchRecord> touches,
               std::span<const int> moduleNumbers);

    const Errors& Module() const { return _module; }
    const Errors& AckedHub() const { return _ackedHub; }
    // How many of the hub clock's stated intervals held the truth.
    std::size_t AckedHubHeld() const { return _ackedHubHeld; }
    const Errors& Hub() const { return _hub; }
    const Errors& Frame() const { return _frame; }

    // One line per clock: count, min, p50, p99, max, p99 of the magnitude, and the share within
    // one frame period plus 1 ms.
    std::string Summary(double framePeriod) const;

  private:
    Errors _module, _ackedHub, _hub, _frame;
    std::size_t _ackedHubHeld = 0;
};

}  // namespace Brellix
