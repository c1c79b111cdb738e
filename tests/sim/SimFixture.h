#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "link/LinkMessage.h"
#include "platform/net/MemoryNetwork.h"
#include "sim/VirtualModules.h"
#include "support/Loopback.h"
#include "support/NetworkEnd.h"
#include "support/Pumping.h"

namespace Brellix::Testing {

// Virtual modules against a recording hub on the in-memory network, both polled with the
// modules' own simulated clock.
class SimTest : public ::testing::Test {
  protected:
    MemoryNetwork network;
    NetworkEnd hub{network};
    std::unique_ptr<VirtualModules> modules;
    double now = 0;

    void SetUp() override {
        ASSERT_TRUE(hub.endpoint.Start(0));
        hub.policy = LinkRecorder::Policy::AcceptKey;
        hub.key = "BrellixLink";
    }
    void Make(int count, VirtualPlayer::Settings player = {}) {
        VirtualModules::Options options;
        options.count = count;
        options.hub = Loopback(hub.endpoint.LocalPort());
        options.key = "BrellixLink";
        options.seed = 1234;
        options.player = player;
        modules = std::make_unique<VirtualModules>(network, options);
        ASSERT_TRUE(modules->Start());
        ASSERT_TRUE(Run([&] { return static_cast<int>(hub.connected.size()) == count; }));
    }
    // Pumps hub and modules, moving the clock by `step` each turn, until `done`; at most
    // `steps` turns.
    bool Run(const std::function<bool()>& done, double step = 1.0 / 60,
             int steps = DefaultPumpSteps) {
        return PumpUntil(
            [&] {
                now += step;
                hub.endpoint.Poll(now);
                modules->Pump(now);
            },
            done, steps);
    }
    // Lets the modules' clock run `seconds` while pumping.
    void Advance(double seconds, double step = 1.0 / 60) {
        double end = now + seconds;
        Run([&] { return now >= end; }, step);
    }
    // The hub's peer of virtual module `index`.
    LinkPeer& PeerOf(int index) {
        int modulePort = modules->Module(index).LocalPort();
        for (auto& p : hub.connected) {
            if (p && p->Address().port == modulePort)
                return *p;
        }
        throw std::runtime_error("module not connected");
    }
    void Send(int index, NetCode code, std::uint64_t payload) {
        PeerOf(index).Send(LinkMessage::Encode(code, payload));
    }
    // The messages the hub got from module `index`, as (code, payload).
    std::vector<std::pair<NetCode, std::uint64_t>> From(int index) {
        std::vector<std::pair<NetCode, std::uint64_t>> out;
        int id = PeerOf(index).Id();
        for (auto& m : hub.messages) {
            if (m.peerId != id)
                continue;
            std::uint64_t word = LinkMessage::FromBytes(std::span<const std::uint8_t, 8>(m.bytes));
            out.emplace_back(static_cast<NetCode>(LinkMessage::CodeOf(word)),
                             LinkMessage::PayloadOf(word));
        }
        return out;
    }
};

}  // namespace Brellix::Testing
