#include "game/SymbolDraw.h"

#include <numeric>

namespace Brellix {

std::vector<int> SymbolDraw::Distinct(int count, int first, int last, const RandomRange& random) {
    if (count <= 0 || last < first || count > last - first + 1)
        return {};
    std::vector<int> left(static_cast<std::size_t>(last - first + 1));
    std::iota(left.begin(), left.end(), first);
    std::vector<int> drawn;
    drawn.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        int pick = random(0, static_cast<int>(left.size()));
        drawn.push_back(left[static_cast<std::size_t>(pick)]);
        left.erase(left.begin() + pick);
    }
    return drawn;
}

}  // namespace Brellix
