#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "platform/engine/Component.h"
#include "records/GameMode.h"
#include "screens/HubScreen.h"

namespace Brellix {

// The coach of a scripted hub session: works the hub screen as a person would, one step per
// frame. It waits for the modules, pairs every tile through the pairing panel, leaves the board
// laid out, types the settings, presses the mode's start button and, in manual mode, taps tiles.
// Every recorded sequence is printed as it happens, then the totals.
class PlaySession : public Component {
  public:
    struct Plan {
        GameMode mode = GameMode::Colores;
        int modules = 4;
        bool byCount = false;
        int count = 10;
        int duration = 30;  // whole seconds, as the settings panel takes them
        int timeout = 3;
        int between = 1;
        double wait = 60;               // seconds to wait for the modules to connect
        std::filesystem::path capture;  // the layout picture, when set
        // A picture of the game view while a later sequence is lit, when set.
        std::filesystem::path gameCapture;
        std::uint32_t seed = 0;
        std::optional<int> anticipationMs;  // the settings panel's value when unset
        std::optional<int> noGoPercent;     // go/no-go: the settings panel's value when unset
        std::optional<int> distractors;     // focus: the settings panel's value when unset
        std::optional<int> showMs;          // memory: the settings panel's value when unset
        std::array<std::string, 2>
            players;  // duel: the names typed; empty ones are left as they are
        // The game is started from the coach's console, within coachWait seconds; the session
        // stays coachLinger seconds after it ends.
        bool coachStarts = false;
        double coachWait = 120;
        double coachLinger = 0;
        std::filesystem::path coachCapture;  // the hub's console panel, while waiting for it
    };
    using Print = std::function<void(const std::string&)>;

    PlaySession(HubScreen::Parts hub, Plan plan, Print print);

    bool Done() const { return _step == Step::Done || _step == Step::Failed; }
    bool Failed() const { return _step == Step::Failed; }
    const std::string& Failure() const { return _failure; }
    // Frame time at which the game started; -1 before.
    double GameStartedAt() const { return _gameStartedAt; }

    static std::string Modules(int n);  // "1 módulo", "3 módulos"

  protected:
    void Update() override;

  private:
    enum class Step { Connect, Pair, Layout, Settings, AwaitCoach, Play, Linger, Done, Failed };

    void Connect(double now);
    void Pair();
    void Layout();
    void Settings();
    void Play(double now);
    void AwaitCoach(double now);
    void Linger(double now);
    void Started();
    void Fail(std::string why);
    // `all`: whether the history has them or not (the game has ended).
    void PrintNewSequences(bool all);
    void WriteTime(const Ref<InputFieldTime>& field, int seconds);

    HubScreen::Parts _hub;
    Plan _plan;
    Print _print;
    std::mt19937 _random;
    Step _step = Step::Connect;
    std::string _failure;
    double _stepStartedAt = -1;
    double _nextWaitLine = 0;
    int _pairing = -1;  // tile being paired
    int _pairingTries = 0;
    int _layoutFrames = 0;
    double _gameStartedAt = -1;
    std::size_t _printed = 0;
    double _nextTapAt = 0;
    std::string _linkLine;  // the game view's line about its modules, as last printed
    bool _gameCaptured = false;
    int _coachPanelFrames = -1;  // frames the console's panel has been shown for its picture
};

}  // namespace Brellix
