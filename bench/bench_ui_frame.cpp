// Frame cost of drawing a screen of 50 widgets headless, in SDL's software renderer: the whole
// draw step (layout, hit test, ImGui, rasterising, no present wait) at the default window size.
#include <benchmark/benchmark.h>

#include "platform/desktop/Desktop.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiFactory.h"

namespace {

using namespace Brellix;

void BuildFiftyWidgets(Scene& scene) {
    Object& canvas = scene.Add(UiFactory::MakeCanvas("canvas"));
    UiFactory::Panel(canvas, "background", {0, 0, 720, 1280});
    UiFactory::Label(canvas, "title", {20, 10, 680, 60}, "Ajustes del juego", 48);
    int n = 1;
    for (int row = 0; row < 6; ++row) {
        float y = 90 + row * 190.0f;
        UiFactory::Label(canvas, "label", {20, y, 680, 40},
                         "Fila " + std::to_string(row) + ": Descripción", 32);
        UiFactory::MakeButton(canvas, "button", {20, y + 50, 200, 100},
                              "Botón " + std::to_string(n++));
        UiFactory::MakeToggle(canvas, "toggle", {240, y + 50, 220, 60}, "Sonido");
        UiFactory::MakeInputField(canvas, "field", {480, y + 50, 220, 100}, "12",
                                  InputField::ContentType::IntegerNumber);
    }
    // 50 drawn objects: background, title, and 6 rows of a label, a button and its label, a toggle
    // with its box, mark and label, and a field.
}

void BM_DrawFiftyWidgets(benchmark::State& state) {
    ManualClock clock;
    Engine engine(clock);
    Desktop::Options options;
    options.window.headless = true;
    options.silentAudio = true;
    auto desktop = Desktop::Open(engine, options);
    if (!desktop) {
        state.SkipWithError("no window");
        return;
    }
    BuildFiftyWidgets(engine.GetScene());
    for (auto _ : state) {
        clock.Advance(1.0 / 60);
        engine.RunFrame();
    }
    // Everything drawn, the canvas itself not counted.
    state.counters["drawn"] = static_cast<double>(UiTree::Collect(engine.GetScene()).size() - 1);
}
BENCHMARK(BM_DrawFiftyWidgets)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
