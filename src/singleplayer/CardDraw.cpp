#include "singleplayer/CardDraw.h"

#include "platform/engine/Engine.h"

namespace Brellix {

int CardDraw::Next(int count, int last) {
    if (count <= 0)
        return -1;
    if (count == 1)
        return 0;
    if (last < 0 || last >= count)
        return _random(0, count);
    // One draw over the other count - 1 cards, skipping the last one: the same distribution as
    // drawing again until it differs, with no unbounded loop.
    int index = _random(0, count - 1);
    return index >= last ? index + 1 : index;
}

void CardDraw::UseTheRunsChance() {
    if (RandomSource* chance = Engine::Current().Service<RandomSource>())
        _random = chance->Stream("cards");
}

}  // namespace Brellix
