#include "singleplayer/CardDraw.h"

namespace Brellix {

int CardDraw::Next(int count, int last) {
    if (count <= 0)
        return -1;
    if (count == 1)
        return 0;
    if (last < 0 || last >= count)
        return std::uniform_int_distribution<int>(0, count - 1)(_engine);
    // One draw over the other count - 1 cards, skipping the last one: the same distribution as
    // drawing again until it differs, with no unbounded loop.
    int index = std::uniform_int_distribution<int>(0, count - 2)(_engine);
    return index >= last ? index + 1 : index;
}

}  // namespace Brellix
