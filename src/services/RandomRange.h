#pragma once

#include <functional>
#include <memory>
#include <random>

namespace Brellix {

// A uniform whole number in [minInclusive, maxExclusive). Random draws go through one so that
// tests can script them; the default is seeded afresh on every run.
using RandomRange = std::function<int(int minInclusive, int maxExclusive)>;

inline RandomRange UnseededRandomRange() {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi - 1)(*engine);
    };
}

}  // namespace Brellix
