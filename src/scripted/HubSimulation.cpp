#include "scripted/HubSimulation.h"

#include <string>

#include "link/Config.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "screens/HubScreen.h"
#include "sim/VirtualModulesRunner.h"

namespace Brellix {

void HubSimulation::AfterFrame(Engine& engine) {
    if (_spawned || _count <= 0 || engine.Screens().CurrentName() != HubScreen::Name)
        return;
    _spawned = true;
    auto hub = NetAddress::Parse("127.0.0.1", Config::AppPort());
    LinkEndpointFactory* endpoints = engine.Service<LinkEndpointFactory>();
    if (!endpoints) {
        Log::Warning("Los módulos virtuales no tienen red");
        return;
    }
    if (!hub) {
        Log::Warning("Los módulos virtuales no tienen la dirección de la central");
        return;
    }
    VirtualModules::Options options;
    options.count = _count;
    options.hub = *hub;
    options.key = Config::KeyConnection();
    options.report = [](const std::string& line) { Log::Info("Simulado: " + line); };
    VirtualModulesRunner::Spawn(engine.GetScene(), *endpoints, std::move(options));
    Log::Info(std::to_string(_count) + " módulos virtuales para la central en 127.0.0.1:" +
              std::to_string(Config::AppPort()));
}

}  // namespace Brellix
