// One frame of the engine with many active components and pending delayed actions.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Timer.h"

namespace {

using namespace Brellix;

struct Ticker : Component {
    int updates = 0;
    void Update() override { benchmark::DoNotOptimize(++updates); }
    void Fire() {}
};

void BM_Frame(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    const int pending = static_cast<int>(state.range(1));
    ManualClock clock;
    Engine engine(clock);
    for (int i = 0; i < components; ++i) {
        engine.GetScene().CreateRoot("ticker").AddComponent<Ticker>();
    }
    auto& owner = engine.GetScene().CreateRoot("owner").AddComponent<Ticker>();
    // Far in the future: they stay pending for the whole run, checked every frame.
    for (int i = 0; i < pending; ++i) {
        (void)Timer::main().StartRoutine([](Callback c) -> Routine {
            co_await WaitForSeconds{1e9f};
            c.Invoke();
        }(Callback::Of<&Ticker::Fire>(&owner)));
    }
    engine.RunFrame();
    for (auto _ : state) {
        clock.Advance(1.0 / 60);
        engine.RunFrame();
    }
    state.counters["components"] = components;
    state.counters["pending"] = pending;
}
BENCHMARK(BM_Frame)
    ->Args({1000, 1000})
    ->Args({1000, 0})
    ->Args({0, 1000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
