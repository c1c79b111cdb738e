#include "app/ProbeCommand.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/LinkProbe.h"
#include "link/LinkOptions.h"

namespace Brellix {

namespace {

void PrintTable(const std::vector<LinkProbe::Row>& rows, const ProbeOptions& options) {
    std::printf("Prueba del enlace: %d módulos, %d pings de ENet cada %d ms\n",
                static_cast<int>(rows.size()), options.pings, options.intervalMs);
    // Written out: printf pads bytes, and the accented headings are wider in bytes than on screen.
    std::printf("Módulo Dirección               RTT p50  RTT p99  RTT máx  Pérdida  Reloj\n");
    for (const LinkProbe::Row& row : rows) {
        std::printf("%-6d %-22s %5d ms %5d ms %5d ms %6.1f %%  %s%s\n", row.number,
                    row.address.ToString().c_str(), row.p50Ms, row.p99Ms, row.maxMs, row.loss * 100,
                    row.clock.c_str(), row.connected ? "" : " (desconectado)");
    }
}

}  // namespace

void RegisterProbeCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<ProbeOptions>();
    CLI::App& cmd = *app.add_subcommand(
        "probe", "wait for modules on the hub's port and measure the link to each");
    cmd.add_option("--modules", options->modules, "how many modules to wait for")
        ->check(CLI::Range(1, Config::MaxConnections));
    cmd.add_option("--pings", options->pings, "round-trip samples per module")
        ->check(CLI::Range(1, 100000));
    cmd.add_option("--interval", options->intervalMs, "milliseconds between pings")
        ->check(CLI::Range(10, 10000));
    cmd.add_option("--wait", options->wait, "seconds to wait for the modules")
        ->check(CLI::NonNegativeNumber);
    AddLinkOptions(cmd, options->link);
    cmd.callback([options, &exitCode] { exitCode = RunProbeCommand(*options); });
}

int RunProbeCommand(const ProbeOptions& options) {
    using Seconds = std::chrono::duration<double>;
    MonotonicClock clock;
    LinkProbe probe(clock, options.link.keyConnection, options.intervalMs);
    if (!probe.Start(options.link.appPort)) {
        std::fprintf(stderr, "brellix probe: no se pudo abrir el puerto %d\n",
                     options.link.appPort);
        return 1;
    }
    std::printf("esperando %d módulos en el puerto %d…\n", options.modules, options.link.appPort);
    std::fflush(stdout);
    while (probe.ConnectedCount() < options.modules && clock.Now() < options.wait) {
        probe.Poll(clock.Now());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (probe.ConnectedCount() < options.modules) {
        std::fprintf(stderr, "brellix probe: no llegaron los módulos: %d de %d conectados\n",
                     probe.ConnectedCount(), options.modules);
        return 1;
    }
    const double interval = options.intervalMs / 1000.0;
    double next = clock.Now() + interval;
    for (int taken = 0; taken < options.pings;) {
        probe.Poll(clock.Now());
        if (clock.Now() >= next) {
            probe.Sample();
            ++taken;
            next += interval;
        }
        std::this_thread::sleep_for(Seconds(std::min(0.001, std::max(0.0, next - clock.Now()))));
    }
    PrintTable(probe.Rows(), options);
    return 0;
}

}  // namespace Brellix
