#include "probe/ProbeCommand.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "link/LinkOptions.h"
#include "platform/cli/OptionCheck.h"
#include "probe/LinkProbe.h"

namespace Brellix {

namespace {

void PrintTable(const std::vector<LinkProbe::Row>& rows, const ProbeOptions& options) {
    std::printf("Prueba del enlace: %d módulos, %d pings de ENet cada %d ms\n",
                static_cast<int>(rows.size()), options.pings, options.intervalMs);
    // Written out: printf pads bytes, and the accented headings are wider in bytes than on screen.
    std::printf("Módulo Dirección               RTT p50  RTT p99  RTT máx  Pérdida  Reloj\n");
    for (const LinkProbe::Row& row : rows) {
        char times[40];
        if (row.p50Ms && row.p99Ms && row.maxMs)
            std::snprintf(times, sizeof times, "%5d ms %5d ms %5d ms", *row.p50Ms, *row.p99Ms,
                          *row.maxMs);
        else
            std::snprintf(times, sizeof times, "%-26s", "sin respuesta");
        std::printf("%-6d %-22s %s %6.1f %%  %s%s\n", row.number, row.address.ToString().c_str(),
                    times, row.loss * 100, row.clock.c_str(),
                    row.connected ? "" : " (desconectado)");
    }
}

}  // namespace

CLI::App& AddProbeCommand(CLI::App& app, ProbeOptions& o) {
    CLI::App& cmd = *app.add_subcommand(
        "probe", "Espera a los módulos en el puerto de la central y mide el enlace de cada uno");
    cmd.add_option("--modules", o.modules, "Cuántos módulos esperar")
        ->check(OptionCheck::Whole(1, Config::MaxConnections));
    cmd.add_option("--pings", o.pings, "Muestras de ida y vuelta por módulo")
        ->check(OptionCheck::Whole(1, 100000));
    cmd.add_option("--interval", o.intervalMs, "Milisegundos entre muestras")
        ->check(OptionCheck::Whole(10, 10000));
    cmd.add_option("--wait", o.wait, "Segundos de espera a los módulos")
        ->check(OptionCheck::Number(0, 3600));
    AddLinkOptions(cmd, o.link);
    return cmd;
}

int RunProbeCommand(const ProbeOptions& options) {
    using Seconds = std::chrono::duration<double>;
    MonotonicClock clock;
    LinkProbe probe(clock, options.link.keyConnection, options.intervalMs);
    if (Status started = probe.Start(options.link.appPort); started.IsError()) {
        std::fprintf(stderr, "brellix probe: %s\n", started.GetError().message.c_str());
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
