#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>

namespace Brellix {

// A uniform whole number in [minInclusive, maxExclusive). Random draws go through one so that
// tests can script them; the default is seeded afresh on every run.
using RandomRange = std::function<int(int minInclusive, int maxExclusive)>;

inline RandomRange RangeOf(std::shared_ptr<std::mt19937> engine) {
    return [engine = std::move(engine)](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi - 1)(*engine);
    };
}

inline RandomRange UnseededRandomRange() {
    return RangeOf(std::make_shared<std::mt19937>(std::random_device{}()));
}

// The run's chance, as an engine service: with a seed (`--seed N`) every draw of a run comes
// out the same on every run; with 0, a seed is drawn afresh. Each purpose ("sequences",
// "colours", ...) has a stream of its own, so a drill that draws more never moves another
// purpose's draws; a stream continues across games (the next game is not the last one again).
class RandomSource {
  public:
    explicit RandomSource(std::uint32_t seed = 0)
        : _seed(seed != 0 ? seed : std::random_device{}()) {}

    std::uint32_t seed() const { return _seed; }
    RandomRange Stream(std::string_view purpose) {
        std::shared_ptr<std::mt19937>& engine = _streams[std::string(purpose)];
        if (!engine) {
            std::uint32_t name = 2166136261u;  // FNV-1a: the same on every build and machine
            for (unsigned char c : purpose)
                name = (name ^ c) * 16777619u;
            std::seed_seq mixed{_seed, name};
            engine = std::make_shared<std::mt19937>(mixed);
        }
        return RangeOf(engine);
    }

  private:
    std::uint32_t _seed;
    std::map<std::string, std::shared_ptr<std::mt19937>> _streams;
};

}  // namespace Brellix
