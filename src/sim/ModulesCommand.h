#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "link/Config.h"
#include "platform/net/NetAddress.h"
#include "sim/VirtualPlayer.h"

namespace Brellix {

struct ModulesOptions {
    int count = 1;
    std::string hub = "127.0.0.1";  // HOST[:PORT]; the port defaults to link.appPort
    double duration = 0;            // seconds; 0 runs until interrupted
    int localPort = 0;              // the first module's own port; 0: any
    std::uint32_t seed = 0;
    VirtualPlayer::Settings player;
    Config::Settings link;
};

// Registers `modules` on `app`; `options` is filled when it is parsed. The caller runs
// RunModulesCommand(options) when the returned subcommand was given.
CLI::App& AddModulesCommand(CLI::App& app, ModulesOptions& options);

// The hub's address from HOST[:PORT]; a host name is looked up.
std::optional<NetAddress> ResolveHub(const std::string& hub, int defaultPort);

// Runs the modules headless, printing progress and touches as lines on standard output.
// Returns 0, or 2 when the hub address is not usable and 1 when the sockets cannot be opened.
int RunModulesCommand(const ModulesOptions& options);

}  // namespace Brellix
