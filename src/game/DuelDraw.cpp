#include "game/DuelDraw.h"

#include "game/SymbolDraw.h"

namespace Brellix {

DuelDraw DuelDraw::Draw(int n, int round, const RandomRange& random) {
    DuelDraw draw;
    if (n < 1)
        return draw;
    if (n == 1) {
        draw.lights.push_back({1, round % 2 == 1 ? 1 : 2});
        return draw;
    }
    const std::vector<int> modules = SymbolDraw::Distinct(2, 1, n, random);
    draw.lights = {{modules[0], 1}, {modules[1], 2}};
    return draw;
}

}  // namespace Brellix
