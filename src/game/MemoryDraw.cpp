#include "game/MemoryDraw.h"

namespace Brellix {

std::vector<int> MemoryDraw::Draw(int length, int n, const RandomRange& random) {
    std::vector<int> modules;
    if (n < 1)
        return modules;
    for (int i = 0; i < length; ++i) {
        if (n == 1 || modules.empty()) {
            modules.push_back(1 + random(0, n));
            continue;
        }
        // One of the n - 1 others, the last one skipped over.
        const int pick = 1 + random(0, n - 1);
        modules.push_back(pick >= modules.back() ? pick + 1 : pick);
    }
    return modules;
}

}  // namespace Brellix
