#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "link/UDPServer.h"
#include "setup/TestModule.h"

namespace Brellix::Testing {

using TestModules = std::vector<std::unique_ptr<TestModule>>;

// Runs `round` (hub frames with the clock standing still, module polls) until `done`, a
// millisecond or so apart, for at most `rounds` rounds.
inline bool RoundsUntil(const std::function<void()>& round, const std::function<bool()>& done,
                        int rounds) {
    for (int i = 0; i < rounds; ++i) {
        round();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

inline void PumpAll(const TestModules& modules) {
    for (const auto& m : modules)
        m->Pump();
}

// Starts `n` more modules against the hub on `port`; false when one cannot start.
inline bool StartTestModules(TestModules& modules, int n, int port) {
    for (int i = 0; i < n; ++i) {
        modules.push_back(std::make_unique<TestModule>());
        if (!modules.back()->Start(port))
            return false;
    }
    return true;
}

// The hub holds `n` peers and every module sees its link.
inline bool AllConnected(const UDPServer& server, const TestModules& modules, int n) {
    bool all = server.clients().Count() == n;
    for (const auto& m : modules)
        all = all && m->Connected();
    return all;
}

// The modules in the order of the hub's peer table: the one the hub numbers k comes k-th.
// A peer without a module here is left out, so the caller checks the count.
inline std::vector<TestModule*> InHubOrder(const UDPServer& server, const TestModules& modules) {
    std::vector<TestModule*> ordered;
    for (int k = 0; k < server.clients().Count(); ++k) {
        int peerPort = server.clients().At(k)->peer->Address().port;
        for (const auto& m : modules) {
            if (m->LocalPort() == peerPort)
                ordered.push_back(m.get());
        }
    }
    return ordered;
}

}  // namespace Brellix::Testing
