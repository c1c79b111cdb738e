#include "sim/ModulesCommand.h"

#include <netdb.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "link/LinkOptions.h"
#include "platform/cli/OptionCheck.h"
#include "platform/engine/Clock.h"
#include "platform/net/EnetEndpoint.h"
#include "platform/text/Plural.h"
#include "sim/PlayerOptions.h"
#include "sim/VirtualModulesThread.h"

namespace Brellix {

namespace {

// Set by SIGINT/SIGTERM so the loop can end and the modules say goodbye to the hub.
std::atomic<bool> g_interrupted{false};

void OnSignal(int) {
    g_interrupted = true;
}

}  // namespace

CLI::App& AddModulesCommand(CLI::App& app, ModulesOptions& options) {
    CLI::App& cmd = *app.add_subcommand("modules", "Módulos virtuales conectados a una central");
    cmd.add_option("--count", options.count, "Cuántos módulos (1 a 64)")
        ->check(OptionCheck::Whole(1, 64));
    cmd.add_option("--hub", options.hub, "La central, HOST[:PUERTO]")->required();
    cmd.add_option("--duration", options.duration,
                   "Segundos de funcionamiento (0: hasta que se interrumpa)")
        ->check(OptionCheck::NotNegative());
    cmd.add_option("--local-port", options.localPort,
                   "Puerto propio del primer módulo; los siguientes, tras él (cualquiera)")
        ->check(OptionCheck::Whole(0, 65535));
    AddPlayerOptions(cmd, options.seed, options.player);
    AddLinkOptions(cmd, options.link);
    return cmd;
}

std::optional<NetAddress> ResolveHub(const std::string& hub, int defaultPort) {
    std::string host = hub;
    int port = defaultPort;
    auto colon = hub.rfind(':');
    if (colon != std::string::npos) {
        host = hub.substr(0, colon);
        try {
            std::size_t used = 0;
            port = std::stoi(hub.substr(colon + 1), &used);
            if (used != hub.size() - colon - 1)
                return std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    if (host.empty() || port < 1 || port > 65535)
        return std::nullopt;
    if (auto numeric = NetAddress::Parse(host, port))
        return numeric;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;
    auto* ipv4 = reinterpret_cast<sockaddr_in*>(found->ai_addr);
    NetAddress address{ipv4->sin_addr.s_addr, static_cast<std::uint16_t>(port)};
    freeaddrinfo(found);
    return address;
}

int RunModulesCommand(const ModulesOptions& options) {
    auto hub = ResolveHub(options.hub, options.link.appPort);
    if (!hub) {
        std::fprintf(stderr, "brellix modules: dirección de la central no válida: %s\n",
                     options.hub.c_str());
        return 2;
    }
    VirtualModules::Options setup;
    setup.count = options.count;
    setup.hub = *hub;
    setup.key = options.link.keyConnection;
    setup.seed = options.seed;
    setup.player = options.player;
    setup.localPort = options.localPort;
    setup.report = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    // This is the headless program's own composition: real sockets on its own clock.
    MonotonicClock clock;
    EnetEndpointFactory endpoints(clock);
    VirtualModulesThread modules(endpoints, clock, std::move(setup));
    if (Status started = modules.Start(); started.IsError()) {
        std::fprintf(stderr, "brellix modules: %s\n", started.GetError().message.c_str());
        return 1;
    }
    std::printf("%s hacia %s\n",
                Plural::Count(options.count, "módulo virtual", "módulos virtuales").c_str(),
                hub->ToString().c_str());
    std::fflush(stdout);

    g_interrupted = false;
    auto previousInt = std::signal(SIGINT, OnSignal);
    auto previousTerm = std::signal(SIGTERM, OnSignal);
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(options.duration);
    // The modules run on their own thread; this one only waits for a signal or the duration.
    while (!g_interrupted && (options.duration <= 0 || Clock::now() < end))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    modules.Stop();

    auto touches = modules.Modules().Touches();
    std::printf("fin: %zu toques, %d sin tocar\n", touches.size(),
                modules.Modules().Player().Misses());
    std::fflush(stdout);
    return 0;
}

}  // namespace Brellix
