#include "singleplayer/CardPacing.h"

namespace Brellix {

double CardPacing::NextWait(double now, std::int32_t between) {
    // A card shown a little early (each wait ends early on purpose) keeps the grid: the next wait
    // is longer by as much. Only a stall longer than `between` starts the grid again.
    double late = now - _due;
    if (late > between || late < -static_cast<double>(between)) {
        late = 0;
        _due = now;
    }
    _due += between;
    return between - late - EarlyMargin;
}

}  // namespace Brellix
