// What the remote measures of a press, and how late the hub hears of it, over real loopback
// sockets with both sides at the same frame rate:
//
//   remote_press_latency [presses=200] [fps=60]
//
// The remote is this process (the real remote screen in a headless window, paced like the
// program); the hub is remote_test_hub in a child process, paced the same. Each round the hub
// arms the button; once the armed face is on screen a second thread pushes the press into SDL's
// queue at a moment drawn uniformly over the next frame period, so it lands as often while the
// remote is drawing as while it waits, as a finger lands whenever it likes.
//
// Two figures: the module-clock error (the press moment the remote's report implies, i.e. the lit
// frame's presentation plus the reported reaction, minus the moment the press was pushed), and
// the hub-receipt latency (the hub's poll delivering the report, minus the push).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "platform/stats/Percentile.h"

#include "link/Config.h"
#include "link/UDPClient.h"
#include "platform/desktop/HeadlessWindow.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/net/EnetEndpoint.h"
#include "platform/net/LinkTestEndpoint.h"
#include "platform/ui/Presentation.h"
#include "remote/HubProcess.h"
#include "remote/RemoteButton.h"
#include "screens/AppScreens.h"
#include "screens/RemoteScreen.h"

using namespace Brellix;
using Steady = std::chrono::steady_clock;
using Testing::HubProcess;

namespace {

RemoteButton* FindButton(Engine& engine) {
    for (auto& root : engine.GetScene().Roots())
        if (auto* b = root->IsDestroyed() ? nullptr : root->GetComponentInChildren<RemoteButton>())
            return b;
    return nullptr;
}

// NaN when nothing was measured: printed as such, never as a time.
double PercentileOrNan(const std::vector<double>& v, double p) {
    return Brellix::Percentile(v, p).value_or(std::nan(""));
}

}  // namespace

int main(int argc, char** argv) {
    const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int fps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
    LogCapture quiet;  // the link's lines are not the measurement

    MonotonicClock clock;
    Engine engine(clock);
    Config::Current().appPort = Testing::FreeUdpPort();
    Config::Current().bindPort = Testing::FreeUdpPort();
    Testing::HubProcess hub(Config::AppPort(), {"--fps", std::to_string(fps), "--lifetime",
                                                std::to_string(presses + 30)});
    if (!hub.running()) {
        std::fprintf(stderr, "the test hub did not start\n");
        return 1;
    }
    EnetEndpointFactory endpoints(engine.GetClock());
    engine.Provide<LinkEndpointFactory>(endpoints);
    auto desktop = Testing::OpenHeadlessWindow(engine);
    if (!desktop)
        return 1;
    AppScreens::RegisterAll(engine.Screens());
    RemoteScreen::UseHub("127.0.0.1", RemoteScreen::Settings(), Config::Current());
    engine.Screens().Load(RemoteScreen::Name);

    const auto period = std::chrono::nanoseconds(1'000'000'000 / fps);
    auto next = Steady::now();
    auto frame = [&] {
        engine.RunFrame();
        hub.Drain();
        next += period;
        std::this_thread::sleep_until(next);
    };
    // Bounded: every wait below gives up after `limit` frames.
    auto waitFor = [&](auto done, int limit) {
        for (int i = 0; i < limit && !done(); ++i)
            frame();
        return done();
    };
    RemoteButton* button = nullptr;
    auto client = [&] { return RefCast<UDPClient>(UDPConnection::Current()).Get(); };
    if (!waitFor([&] { return hub.peers() == 1 && client() && client()->Server(); }, 10 * fps)) {
        std::fprintf(stderr, "the remote did not connect\n");
        return 1;
    }
    hub.Send(NetCode::Pairing, 1);
    button = FindButton(engine);
    if (!button || !waitFor([&] { return hub.Count(NetCode::Pairing) == 1; }, 5 * fps)) {
        std::fprintf(stderr, "the remote did not pair\n");
        return 1;
    }

    std::mt19937 random(7);
    std::uniform_int_distribution<long long> phase(0, period.count() - 1);
    const Vector2 face = RemoteScreen::ButtonRect(false).center();
    std::vector<double> moduleErrorMs, hubLatencyMs;
    int hubTimed = 0;
    for (int i = 0; i < presses; ++i) {
        hub.Send(NetCode::ColorGame, 0);
        if (!waitFor([&] { return button->IsArmed(); }, 5 * fps))
            break;
        // The frame that armed the button has drawn and presented the lit face.
        const std::optional<double> lit = Presentation::LastAt();
        const auto count = static_cast<std::size_t>(hub.Count(NetCode::ColorGame));
        double pushedAt = 0;  // engine clock
        Steady::time_point pushed;
        std::thread finger([&, delay = std::chrono::nanoseconds(phase(random))] {
            std::this_thread::sleep_until(Steady::now() + delay);
            pushed = Steady::now();
            pushedAt = clock.Now();
            SdlEvents::PushClick(face);
        });
        bool heard =
            waitFor([&] { return static_cast<std::size_t>(hub.Count(NetCode::ColorGame)) > count; },
                    5 * fps);
        finger.join();
        if (!heard || !lit)
            break;
        const HubProcess::Received report = hub.received().back();
        hubLatencyMs.push_back(
            static_cast<double>(report.at - std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                pushed.time_since_epoch())
                                                .count()) /
            1e6);
        if ((report.payload & 1) == 0) {
            ++hubTimed;
            continue;
        }
        double reaction = static_cast<double>(report.payload >> 13 & 0xFFFF'FFFF) / 1e6;
        moduleErrorMs.push_back((*lit + reaction - pushedAt) * 1000);
    }
    engine.Shutdown();
    if (hubLatencyMs.size() < static_cast<std::size_t>(presses)) {
        std::fprintf(stderr, "only %zu of %d presses were measured\n", hubLatencyMs.size(),
                     presses);
        return 1;
    }
    std::vector<double> absError(moduleErrorMs.size());
    std::transform(moduleErrorMs.begin(), moduleErrorMs.end(), absError.begin(),
                   [](double e) { return std::abs(e); });
    std::printf("presses %zu at %d fps (frame %.2f ms), pushed uniformly over the frame\n",
                hubLatencyMs.size(), fps, 1000.0 / fps);
    if (absError.empty()) {
        std::printf("module clock: no report carried it (%d timed by the hub)\n", hubTimed);
    } else {
        std::printf(
            "module-clock error |reported - pushed|: p50 %.3f ms, p99 %.3f ms, max %.3f ms"
            " (mean %+.3f ms; %d reports timed by the hub); goal p99 <= 1 ms: %s\n",
            PercentileOrNan(absError, 0.5), PercentileOrNan(absError, 0.99),
            *std::max_element(absError.begin(), absError.end()),
            std::accumulate(moduleErrorMs.begin(), moduleErrorMs.end(), 0.0) /
                static_cast<double>(moduleErrorMs.size()),
            hubTimed, PercentileOrNan(absError, 0.99) <= 1.0 ? "met" : "MISSED");
    }
    std::printf(
        "hub-receipt latency (push to the hub's poll): p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
        PercentileOrNan(hubLatencyMs, 0.5), PercentileOrNan(hubLatencyMs, 0.99),
        *std::max_element(hubLatencyMs.begin(), hubLatencyMs.end()));
    return 0;
}
