#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/HubTimedTouch.h"
#include "link/LinkMessage.h"
#include "platform/net/MemoryNetwork.h"
#include "support/LinkRecorder.h"

// How close the hub's own clock comes to a module's truth when the module sends 0 (today's
// hardware) over networks of every kind: the module lights as the arming reaches it and reports
// a set reaction later; the hub judges the report as a game does.

namespace Brellix::Testing {
namespace {

constexpr std::string_view Key = "BrellixLink";
constexpr double Tick = 0.001;  // both ends are polled every millisecond
constexpr int Trials = 200;

struct Path {
    double latency = 0, jitter = 0;
};
struct Network {
    const char* name;
    Path out, back;  // hub to module, module to hub
    double loss = 0;
    // Every this many trials the colour before the arming loses its first copy, so the arming
    // reaches the module first and waits for the colour's second copy (0: never).
    int colourLostEvery = 0;
};

struct End : LinkRecorder {
    std::unique_ptr<LinkEndpoint> endpoint;
};

struct Figures {
    std::vector<double> errorsMs;  // |recorded - truth|
    int holding = 0;               // stated intervals holding the truth
    int resent = 0;                // armings sent more than once
    int held = 0;                  // armings that waited behind a colour sent again
    double widestPlainMs = 0;      // the widest bound of an arming sent once and not held
};

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values.at(std::max<std::size_t>(rank, 1) - 1);
}

Figures Play(const Network& n) {
    MemoryNetwork network(2027);
    End hub, module;
    hub.endpoint = network.Make(hub);
    hub.policy = LinkRecorder::Policy::AcceptKey;
    hub.key = std::string(Key);
    module.endpoint = network.Make(module);
    EXPECT_TRUE(hub.endpoint->Start(0));
    EXPECT_TRUE(module.endpoint->Start(0));
    const NetAddress hubAddress = *NetAddress::Parse("127.0.0.1", hub.endpoint->LocalPort());
    network.SetConditionsFrom(hubAddress, {n.out.latency, n.out.jitter, n.loss});
    network.SetConditionsFrom(*NetAddress::Parse("127.0.0.1", module.endpoint->LocalPort()),
                              {n.back.latency, n.back.jitter, n.loss});
    double now = 0;
    auto tick = [&] {
        now += Tick;
        module.endpoint->Poll(now);
        hub.endpoint->Poll(now);
    };
    auto tickUntil = [&](auto done) {
        for (int i = 0; i < 20000 && !done(); ++i)
            tick();
        return done();
    };
    module.endpoint->Connect(*NetAddress::Parse("127.0.0.1", hub.endpoint->LocalPort()), Key);
    EXPECT_TRUE(tickUntil([&] { return !hub.connected.empty() && !module.connected.empty(); }));
    LinkPeer& toModule = *hub.connected.at(0);
    LinkPeer& toHub = *module.connected.at(0);
    auto send = [](LinkPeer& peer, NetCode code, std::uint64_t payload) {
        return peer.Send(LinkMessage::Encode(code, payload));
    };
    // Pairing and the first colours: the hub's first round trips.
    for (int i = 0; i < 8; ++i) {
        send(toModule, NetCode::Tint, 0);
        tick();
    }

    std::mt19937 random(7);
    Figures f;
    for (int trial = 0; trial < Trials; ++trial) {
        for (int i = 0; i < 300; ++i)
            tick();  // between sequences
        module.messages.clear();
        hub.messages.clear();
        if (n.colourLostEvery > 0 && trial % n.colourLostEvery == 0)
            network.LoseNextFrom(hubAddress);
        send(toModule, NetCode::Tint, 0xFF0000FF);
        const std::uint64_t arming = send(toModule, NetCode::ColorGame, 0);
        EXPECT_TRUE(tickUntil([&] { return module.messages.size() >= 2; }));
        const double lit = now;  // the module showed its light in the poll that took it in
        const int reactionTicks = std::uniform_int_distribution<int>(200, 450)(random);
        for (int i = 0; i < reactionTicks; ++i)
            tick();
        const double truth = now - lit;
        send(toHub, NetCode::ColorGame, 0);
        EXPECT_TRUE(tickUntil([&] { return !hub.messages.empty(); }));

        const std::optional<Delivery> armed = toModule.DeliveryOf(arming);
        const TouchJudge::Verdict v =
            JudgeLikeTheHub(toModule, *hub.endpoint, arming, hub.messages[0].receivedAt, lit, now);
        if (!v.record || v.record->clock != Secuencia::Clock::Hub) {
            ADD_FAILURE() << n.name << ": trial " << trial << " not timed by the hub";
            continue;
        }
        const double errorMs = std::abs(v.record->time - truth) * 1000;
        f.errorsMs.push_back(errorMs);
        f.holding += errorMs <= v.record->uncertaintyMs + 1e-6 ? 1 : 0;
        if (armed && armed->transmissions > 1)
            ++f.resent;
        else if (armed && armed->heldUntil)
            ++f.held;
        else
            f.widestPlainMs = std::max(f.widestPlainMs, v.record->uncertaintyMs);
        send(toModule, NetCode::Correct, 1);
        send(toModule, NetCode::Tint, 0);
    }
    return f;
}

TEST(HubClockAccuracyTest, EveryStatedIntervalHoldsTheModulesTruth) {
    const Network networks[] = {
        {"0 ms", {}, {}, 0},
        {"5 ± 1 ms", {0.005, 0.001}, {0.005, 0.001}, 0},
        {"15 ± 3 ms", {0.015, 0.003}, {0.015, 0.003}, 0},
        {"40 ± 10 ms", {0.040, 0.010}, {0.040, 0.010}, 0},
        {"15 ± 3 ms, 10 % lost", {0.015, 0.003}, {0.015, 0.003}, 0.10},
        {"25 ± 3 ms out, 5 ± 3 ms back", {0.025, 0.003}, {0.005, 0.003}, 0},
        {"15 ± 3 ms, 1 colour in 10 lost", {0.015, 0.003}, {0.015, 0.003}, 0, 10},
    };
    for (const Network& n : networks) {
        SCOPED_TRACE(n.name);
        const Figures f = Play(n);
        ASSERT_EQ(f.errorsMs.size(), static_cast<std::size_t>(Trials));
        const double p50 = Percentile(f.errorsMs, 0.50), p95 = Percentile(f.errorsMs, 0.95);
        const double holding = static_cast<double>(f.holding) / Trials;
        std::printf(
            "[hub clock] %-30s |error| p50 %6.2f ms, p95 %6.2f ms; intervals holding the "
            "truth %5.1f %%; widest plain bound %5.2f ms; armings sent again %d, held %d\n",
            n.name, p50, p95, holding * 100, f.widestPlainMs, f.resent, f.held);
        EXPECT_GE(holding, 0.95);
        if (n.colourLostEvery > 0) {
            EXPECT_GE(f.held, Trials / n.colourLostEvery / 2) << "the case is shown";
            // Timed from when the colour's second copy came, the held armings are as exact as
            // the others.
            EXPECT_LE(p95, 5.0);
        } else if (n.loss == 0) {
            // The difference of two return legs spans twice the return jitter; a millisecond of
            // polls on top. A bound wider than that by more than a quarter says more than it knows.
            EXPECT_LE(f.widestPlainMs, 1.25 * 2 * n.back.jitter * 1000 + 1.0 + 0.5);
        }
    }
    // Two independent ±3 ms return legs leave about 4.7 ms at the 95th percentile.
    const Figures gym = Play(networks[2]);
    EXPECT_LE(Percentile(gym.errorsMs, 0.95), 5.0);
}

}  // namespace
}  // namespace Brellix::Testing
