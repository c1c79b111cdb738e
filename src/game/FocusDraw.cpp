#include "game/FocusDraw.h"

#include <algorithm>

#include "game/SymbolDraw.h"

namespace Brellix {

FocusDraw FocusDraw::Draw(int n, int count, int colors, const RandomRange& random) {
    FocusDraw draw;
    if (n < 1)
        return draw;
    count = colors > 0 ? std::clamp(count, 0, n - 1) : 0;
    // The first of the distinct modules is the target, the rest the distractors.
    const std::vector<int> modules = SymbolDraw::Distinct(count + 1, 1, n, random);
    draw.target = modules.front();
    for (std::size_t i = 1; i < modules.size(); ++i)
        draw.distractors.push_back({modules[i], random(0, colors)});
    return draw;
}

}  // namespace Brellix
