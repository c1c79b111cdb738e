#include "singleplayer/CardPacing.h"

namespace Brellix {

double CardPacing::NextWait(double now, std::int32_t between) {
    double late = now - _due;
    if (late < 0 || late > between) {
        late = 0;
        _due = now;
    }
    _due += between;
    return between - late - EarlyMargin;
}

}  // namespace Brellix
