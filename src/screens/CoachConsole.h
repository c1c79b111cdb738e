#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "coach/CoachChannel.h"
#include "coach/CoachDoor.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Toggle.h"
#include "records/DrillFacts.h"
#include "records/GameMode.h"
#include "screens/ConfirmPanel.h"
#include "screens/HubFlow.h"
#include "screens/HubGamePanel.h"

namespace Brellix {

// The hub's side of the coach's consoles, in the hub's frames: the hub stays the only judge and
// clock. Each frame it takes the consoles' commands from the channel and does them through the
// hub screen's own panels (the settings fields, the start buttons' StartGame, "Terminar"), so the
// screen shows what a console did and a console what was done on the screen: one game, two
// views. While a console is connected it publishes the hub's state, each trial as it is judged,
// the workbook of the last game and the trend asked for. One console holds control; another
// takes it over only when the holder or the hub screen agrees.
class CoachConsole : public Component {
  public:
    std::shared_ptr<CoachDoor> door;
    std::shared_ptr<CoachChannel> channel;
    Ref<HubFlow> flow;
    Ref<HubGamePanel> game;
    Ref<SettingModules> settings;
    Ref<SandboxModules> board;
    Ref<Toggle> endByTime, endByCount;

    static constexpr const char* AskTakeOver = "Otra consola pide el control. ¿Dárselo?";
    static constexpr const char* NotHolder = "Otra consola tiene el control";
    static constexpr const char* GameRunning = "Ya hay un juego en marcha";
    static constexpr const char* NoGame = "No hay ningún juego en marcha";
    static constexpr const char* NotReady =
        "Termine en la central el emparejamiento y el tablero antes de empezar";
    static constexpr const char* UnknownDrill = "Ejercicio desconocido";
    static constexpr const char* ManualOnHub = "El modo Manual se juega desde la central";

    // The drills a console may choose, from the drill table, in the hub's order.
    static std::vector<DrillFacts> Drills();

    // Consoles connected now, and the one holding control (0: none).
    int Consoles() const { return static_cast<int>(_consoles.size()); }
    int Holder() const { return _holder; }

  protected:
    void Update() override;

  private:
    void Handle(const CoachChannel::Event& event);
    void Apply(int console, const CoachMessage::Command& command);
    void Refuse(int console, std::string_view why);
    // The hub screen's question panel, which asks before control moves.
    ConfirmPanel* Question() const;
    void Grant(int console);
    void AskForControl(int console);
    void Start(int console, const CoachMessage::Start& start);
    void SetAthlete(const std::string& name);
    void Trend(int console);
    void Report(int console);
    void WriteSettings(GameMode mode, const CoachMessage::Settings& values);
    void FollowGame();
    void PublishWorkbook();
    void Publish();
    void LogWrongCodes(double now);
    std::string Screen() const;

    std::set<int> _consoles;
    int _holder = 0;
    int _asking = 0;  // the console waiting for control
    GameManager* _watched = nullptr;
    bool _wasRunning = false;
    long _gameId = 0;
    std::size_t _published = 0;
    long _workbook = 0;  // version of the workbook offered; 0: none
    long _trend = 0;
    long _report = 0;
    GameMode _drill = GameMode::Colores;
    double _nextWrongLog = 0;
    // The athletes' names from the history, read again every few seconds while consoles watch.
    static constexpr double NamesPeriod = 5;
    std::vector<std::string> _names;
    double _namesReadAt = -1;
};

}  // namespace Brellix
