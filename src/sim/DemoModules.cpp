#include "sim/DemoModules.h"

#include <arpa/inet.h>

#include <algorithm>
#include <string>

#include "link/Config.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/text/Plural.h"
#include "services/RandomRange.h"
#include "sim/VirtualModulesRunner.h"

namespace Brellix {

void DemoModules::Ensure(int count) {
    const int missing = std::min(count, Config::MaxConnections) - Count();
    if (missing <= 0)
        return;
    auto hub = NetAddress::Parse("127.0.0.1", Config::AppPort());
    if (!hub) {
        Log::Warning("Los módulos virtuales no tienen la dirección de la central");
        return;
    }
    if (VirtualModulesRunner* live = _runner.Get()) {
        if (Status added = live->Modules().Add(missing); added.IsError())
            Log::Warning("No se pudieron abrir los módulos virtuales: " + added.GetError().message);
    } else {
        VirtualModules::Options options;
        options.count = missing;
        options.hub = *hub;
        options.key = Config::KeyConnection();
        options.report = [](const std::string& line) { Log::Info("Simulado: " + line); };
        options.player = _player;
        options.rival = _rival;
        // The run's seed decides the virtual athletes too.
        if (RandomSource* chance = Engine::Current().Service<RandomSource>())
            options.seed =
                static_cast<std::uint32_t>(chance->Stream("virtual modules")(1, 1 << 30));
        _runner = VirtualModulesRunner::Spawn(_scene, _endpoints, std::move(options));
    }
    Log::Info(Plural::Count(missing, "módulo virtual", "módulos virtuales") +
              " para la central en 127.0.0.1:" + std::to_string(Config::AppPort()));
}

void DemoModules::StopAll() {
    if (VirtualModulesRunner* live = _runner.Get())
        live->GetObject().Destroy();
    _runner = nullptr;
}

void DemoModules::SetPlayers(const VirtualPlayer::Settings& player,
                             const std::optional<VirtualPlayer::Settings>& rival) {
    _player = player;
    _rival = rival;
    if (VirtualModulesRunner* live = _runner.Get())
        live->Modules().SetPlayers(player, rival);
}

int DemoModules::Count() const {
    const VirtualModulesRunner* live = _runner.Get();
    return live ? static_cast<int>(live->Modules().Modules().size()) : 0;
}

bool DemoModules::IsVirtual(const NetAddress& address) const {
    // Ours bind on this machine; only a loopback peer can be one of them.
    if ((ntohl(address.host) >> 24) != 127)
        return false;
    if (std::find(_adopted.begin(), _adopted.end(), address.port) != _adopted.end())
        return true;
    const VirtualModulesRunner* live = _runner.Get();
    if (!live)
        return false;
    for (const auto& module : live->Modules().Modules())
        if (module->LocalPort() == address.port)
            return true;
    return false;
}

}  // namespace Brellix
