#pragma once

#include <span>
#include <string>
#include <vector>

#include "game/Secuencia.h"
#include "sim/TouchRecord.h"

namespace Brellix {

// How far the hub's recorded reaction times are from what really happened: for every correct
// sequence, the recorded time minus the true one (touch minus lighting, by the modules' clock).
class PlayTiming {
  public:
    // Pairs the correct sequences with the touches the hub confirmed, both in order.
    PlayTiming(std::span<const Secuencia> records, std::span<const TouchRecord> touches);

    // The error below which `share` (0..1) of the sequences lie; 0 when there are none.
    double Quantile(double share) const;
    // Share of the sequences whose error magnitude is at most `limit` seconds.
    double ShareWithin(double limit) const;
    // One line: count, p50, p99, max, and the share within one frame period plus 1 ms.
    std::string Summary(double framePeriod) const;

  private:
    std::vector<double> _errors;  // seconds, sorted
};

}  // namespace Brellix
