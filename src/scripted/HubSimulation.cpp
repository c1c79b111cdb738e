#include "scripted/HubSimulation.h"

#include <string>

#include "link/Config.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "screens/HubGamePanel.h"
#include "screens/HubScreen.h"
#include "scripted/DrillPlayers.h"

namespace Brellix {

void HubSimulation::AfterFrame(Engine& engine) {
    if (_count <= 0 || engine.Screens().CurrentName() != HubScreen::Name)
        return;
    if (!_spawned)
        Spawn(engine);
    FollowGame(engine);
}

void HubSimulation::Spawn(Engine& engine) {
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
    options.player = _base;
    options.report = [](const std::string& line) { Log::Info("Simulado: " + line); };
    _runner = VirtualModulesRunner::Spawn(engine.GetScene(), *endpoints, std::move(options));
    Log::Info(std::to_string(_count) + " módulos virtuales para la central en 127.0.0.1:" +
              std::to_string(Config::AppPort()));
}

void HubSimulation::FollowGame(Engine& engine) {
    VirtualModulesRunner* runner = _runner.Get();
    Object* hub = engine.GetScene().FindRoot(HubScreen::Name);
    Object* games = hub ? hub->Find("Juego") : nullptr;
    const HubGamePanel* panel = games ? games->GetComponent<HubGamePanel>() : nullptr;
    GameManager* game = panel ? panel->game() : nullptr;
    if (!runner || !game || _playing.Get() == game || !panel->gameSettings())
        return;
    _playing = *game;
    const DrillPlayers players = DrillPlayers::For(game->gameMode, *panel->gameSettings(), _base);
    runner->Modules().SetPlayers(players.player, players.rival);
}

}  // namespace Brellix
