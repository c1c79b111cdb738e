#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "link/LinkMessage.h"
#include "platform/net/LinkTestEndpoint.h"
#include "sim/VirtualModules.h"

namespace Brellix::Testing {

// Virtual modules against a recording hub, on the modules' own simulated clock.
class SimTest : public ::testing::Test {
  protected:
    TestEndpoint hub;
    std::unique_ptr<VirtualModules> modules;
    double now = 0;

    void SetUp() override {
        ASSERT_TRUE(hub.endpoint.Start(0));
        hub.policy = TestEndpoint::Policy::AcceptKey;
        hub.key = "BrellixLink";
    }
    void Make(int count, VirtualPlayer::Settings player = {}) {
        VirtualModules::Options options;
        options.count = count;
        options.hub = Loopback(hub.endpoint.LocalPort());
        options.key = "BrellixLink";
        options.seed = 1234;
        options.player = player;
        modules = std::make_unique<VirtualModules>(options);
        ASSERT_TRUE(modules->Start());
        ASSERT_TRUE(Run([&] { return static_cast<int>(hub.connected.size()) == count; }));
    }
    // Pumps hub and modules, moving the modules' clock by `step` each turn, until `done`. The
    // modules' clock runs far faster than real time, so what the hub sent before lands first.
    bool Run(const std::function<bool()>& done, double step = 1.0 / 60, double seconds = 5) {
        Land();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            now += step;
            hub.endpoint.Poll(WallClock().Now());
            modules->Pump(now);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        return done();
    }
    // Pumps for a moment of real time with the modules' clock held, so what is in flight lands.
    void Land() {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        while (std::chrono::steady_clock::now() < until) {
            hub.endpoint.Poll(WallClock().Now());
            modules->Pump(now);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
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
