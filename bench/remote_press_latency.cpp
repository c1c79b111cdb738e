// The time from a pointer press on the remote screen to the hub's receipt of the touch report,
// both sides at the same frame rate, over real loopback sockets:
//
//   remote_press_latency [presses=200] [fps=60]
//
// The remote is this process (the real remote screen in a headless window, paced like the
// program); the hub is remote_test_hub in a child process, paced the same. Each round the hub
// arms the button; the press is pushed into SDL's queue at a random moment within a frame, as a
// finger lands whenever it likes; the hub stamps the report when its poll delivers it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "link/Config.h"
#include "link/UDPClient.h"
#include "platform/desktop/HeadlessWindow.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/net/EnetEndpoint.h"
#include "platform/net/LinkTestEndpoint.h"
#include "remote/HubProcess.h"
#include "remote/RemoteButton.h"
#include "screens/AppScreens.h"
#include "screens/RemoteScreen.h"

using namespace Brellix;
using Steady = std::chrono::steady_clock;

namespace {

RemoteButton* FindButton(Engine& engine) {
    for (auto& root : engine.GetScene().Roots())
        if (auto* b = root->IsDestroyed() ? nullptr : root->GetComponentInChildren<RemoteButton>())
            return b;
    return nullptr;
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
    const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int fps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
    LogCapture quiet;  // the link's lines are not the measurement

    Config::Current().appPort = Testing::FreeUdpPort();
    Config::Current().bindPort = Testing::FreeUdpPort();
    Testing::HubProcess hub(Config::AppPort(), {"--fps", std::to_string(fps), "--lifetime",
                                                std::to_string(presses + 30)});
    if (!hub.running()) {
        std::fprintf(stderr, "the test hub did not start\n");
        return 1;
    }
    MonotonicClock clock;
    Engine engine(clock);
    EnetEndpointFactory endpoints(engine.GetClock());
    engine.Provide<LinkEndpointFactory>(endpoints);
    auto desktop = Testing::OpenHeadlessWindow(engine);
    if (!desktop)
        return 1;
    AppScreens::RegisterAll(engine.Screens());
    RemoteScreen::UseHub("127.0.0.1");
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
    std::vector<double> ms;
    for (int i = 0; i < presses; ++i) {
        hub.Send(NetCode::ColorGame, 0);
        if (!waitFor([&] { return button->IsArmed(); }, 5 * fps))
            break;
        // This slot's frame runs first; the press lands at a random moment of the wait after it.
        engine.RunFrame();
        hub.Drain();
        const auto slotStart = next;
        next += period;
        std::this_thread::sleep_until(slotStart + std::chrono::nanoseconds(phase(random)));
        auto pressed = Steady::now();
        SdlEvents::PushClick(face);
        std::size_t before = static_cast<std::size_t>(hub.Count(NetCode::ColorGame));
        std::this_thread::sleep_until(next);
        if (!waitFor(
                [&] { return static_cast<std::size_t>(hub.Count(NetCode::ColorGame)) > before; },
                5 * fps))
            break;
        long long at = hub.received().back().at;
        ms.push_back(static_cast<double>(at - std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                  pressed.time_since_epoch())
                                                  .count()) /
                     1e6);
    }
    engine.Shutdown();
    if (ms.size() < static_cast<std::size_t>(presses)) {
        std::fprintf(stderr, "only %zu of %d presses were measured\n", ms.size(), presses);
        return 1;
    }
    std::printf("presses %zu at %d fps (frame %.2f ms): p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                ms.size(), fps, 1000.0 / fps, Percentile(ms, 0.5), Percentile(ms, 0.99),
                *std::max_element(ms.begin(), ms.end()));
    return 0;
}
