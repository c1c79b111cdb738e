// How close to schedule the letter drill changes its cards in a real-time run: each change's
// frame time minus the time it was due (start + k × between-time). Every frame is drawn by the
// real renderer (SDL's offscreen window, software-rendered), so drawing takes its share of the
// frame, and a rate that is not a divisor of the between-time (59.94, 144) puts the due times
// anywhere inside a frame, not on a frame's start.
//   card_pacing [--seconds S] [--between B] [--fps F] [--clock-offset-hours H]
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/stats/Percentile.h"

#include "platform/desktop/Desktop.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FramePacer.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "singleplayer/FormSinglePlayerMode.h"
#include "singleplayer/SinglePlayerModeLetters.h"

using namespace Brellix;

namespace {

InputField& Field(Object& parent, const char* name, const std::string& text) {
    auto& field = parent.AddChild(name).AddComponent<InputField>();
    field.text = text;
    return field;
}

// NaN when nothing was measured: printed as such, never as a time.
double PercentileOrNan(const std::vector<double>& v, double p) {
    return Brellix::Percentile(v, p).value_or(std::nan(""));
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 300, between = 1;
    double fps = 60, offsetHours = 0;
    CLI::App app{"Card pacing of the letter drill in real time"};
    app.add_option("--seconds", seconds, "length of the run")->check(CLI::Range(2, 3600));
    app.add_option("--between", between, "seconds between cards")->check(CLI::Range(1, 60));
    app.add_option("--fps", fps, "frames per second")->check(CLI::Range(1.0, 1000.0));
    app.add_option("--clock-offset-hours", offsetHours, "start the clock this far from zero")
        ->check(CLI::Range(0.0, 24.0 * 365));
    CLI11_PARSE(app, argc, argv);

    MonotonicClock clock(offsetHours * 3600);
    Engine engine(clock);
    Desktop::Options window;
    window.window.headless = true;
    window.window.vsync = false;  // the pacer holds the rate
    window.silentAudio = true;
    std::unique_ptr<Desktop> desktop = Desktop::Open(engine, window);
    if (!desktop) {
        std::puts("no renderer could be opened");
        return 1;
    }
    auto formScreen = Object::Make("settings");
    auto& form = formScreen->AddComponent<FormSinglePlayerMode>();
    form.duracion.inputMinutes = &Field(*formScreen, "minutes", std::to_string(seconds / 60));
    form.duracion.inputSeconds = &Field(*formScreen, "seconds", std::to_string(seconds % 60));
    form.tiempoEntreEnvios = &Field(*formScreen, "between", std::to_string(between));
    engine.GetScene().Add(std::move(formScreen));

    auto cardScreen = UiFactory::MakeCanvas("cards");
    cardScreen->SetActive(false);
    Object& card = cardScreen->AddChild("letter");
    card.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{720, 1280});
    Text& letter = card.AddComponent<Text>("", 600);
    auto& mode = cardScreen->AddComponent<SinglePlayerModeLetters>();
    mode.SetCards({{"A"}, {"B"}, {"C"}, {"D"}, {"E"}, {"F"}});
    mode.letterText = &letter;
    bool ended = false;
    mode.onStopRandom.AddListener(mode, [&] { ended = true; });
    Object& cards = engine.GetScene().Add(std::move(cardScreen));

    FramePacer pacer(fps);
    auto frame = [&] {
        pacer.WaitForNextFrame();
        engine.RunFrame();
    };
    frame();  // the form reads its fields

    cards.SetActive(true);
    const double shownAt = engine.FrameTime();
    std::string current = letter.text;
    std::vector<double> lateness;  // seconds after the card was due
    while (!ended) {
        frame();
        if (letter.text != current) {
            current = letter.text;
            const double due = shownAt + between * static_cast<double>(lateness.size() + 1);
            lateness.push_back(engine.FrameTime() - due);
        }
    }
    if (lateness.empty()) {
        std::puts("no card changed");
        return 1;
    }
    const double framePeriod = 1.0 / fps;
    const auto within = std::count_if(lateness.begin(), lateness.end(), [&](double l) {
        return l > -framePeriod && l <= framePeriod;
    });
    const std::size_t half = lateness.size() / 2;
    auto mean = [](auto first, auto last) {
        double sum = 0;
        for (auto it = first; it != last; ++it)
            sum += *it;
        return sum / static_cast<double>(last - first);
    };
    std::printf("changes %zu over %d s at %.2f fps, between %d s, clock from %.0f h\n",
                lateness.size(), seconds, fps, between, offsetHours);
    std::printf("lateness ms: min %.2f p50 %.2f p99 %.2f max %.2f\n",
                1e3 * *std::min_element(lateness.begin(), lateness.end()),
                1e3 * PercentileOrNan(lateness, 0.5), 1e3 * PercentileOrNan(lateness, 0.99),
                1e3 * *std::max_element(lateness.begin(), lateness.end()));
    std::printf("within one frame: %.1f %%\n", 100.0 * within / lateness.size());
    std::printf("drift: mean of first half %.2f ms, of second half %.2f ms\n",
                1e3 * mean(lateness.begin(), lateness.begin() + half),
                1e3 * mean(lateness.begin() + half, lateness.end()));
    return 0;
}
