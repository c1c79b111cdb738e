#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <functional>
#include <memory>
#include <string>

#include "game/GameClock.h"
#include "game/GameSettings.h"
#include "game/GameState.h"
#include "game/ModuleBoard.h"
#include "game/Rounds.h"
#include "game/SequenceDealer.h"
#include "game/TouchJudge.h"
#include "link/LinkPeer.h"
#include "link/NetCode.h"
#include "link/UDPServer.h"
#include "platform/engine/Callback.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/geometry/Color.h"
#include "platform/log/RateLimitedLog.h"
#include "records/GameListing.h"
#include "records/GameMode.h"
#include "records/Secuencia.h"
#include "results/ScoreboardUI.h"
#include "services/RandomRange.h"
#include "setup/SandboxModules.h"
#include "setup/SettingModules.h"

namespace Brellix {

// The hub's game controller. It runs the chain of sequences of a game on the modules of the
// board (ModuleBoard: tiles, their modules and their lighting), leaves what lights and how each
// touch is judged to the rounds of its drill (Rounds, made by the drill's entry in DrillTable),
// keeps the game clock (GameClock), and hands the listing over when the game ends. Only modules
// that hold a tile may touch, and only while the game runs. The component's enabled flag is the
// game-running flag. It knows no drill by name: everything a drill does is in its table entry.
//
// Module number k (1..n, n tiles on the board) is the tile at position k-1 of the board, and
// that tile stands for one module by its address (paired, or bound at the start of the game to
// the peer at its position). A tile whose module is not connected is sent nothing and is never
// drawn as a target; a lit target whose module drops ends as FailReason::Disconnected. Losing
// every module pauses the game (clock, draws) until Reanudar is pressed with a module back.
class GameManager : public Component {
  public:
    // What the results list is given when a game ends, its drill with it.
    using Listing = GameListing;

    // Set by the screen before the game starts: the board of tiles, the results list that
    // receives every ended game (none: the listing is only kept, see lastListing) and the drill,
    // never changed here.
    void SetSandboxModules(SandboxModules& board) { sandboxModules = board; }
    void SetScoreboardUI(ScoreboardUI& results) { scoreboardUI = results; }
    void SetGameMode(GameMode mode) { _gameMode = mode; }
    GameMode gameMode() const { return _gameMode; }

    Event<> onFinishGame;
    Event<> onStartGame;                         // a game starts, or starts again
    Event<const Secuencia&> onSequenceRecorded;  // a sequence was just recorded
    // A part of `state()` changed; a screen words it (GamePresenter).
    Event<GameState::Part> onStateChanged;

    // Game lifecycle. ComenzarJuego returns false, with why in `state().refusal`, when the game
    // cannot start (no hub connection, incomplete settings, a mode that is no drill); nothing
    // else changes then.
    bool ComenzarJuego(const SettingModules& setting);
    bool ComenzarJuego(const GameSettings& settings);
    void ReiniciarJuego();
    void FinalizarJuego();
    // Pauses a running game at the coach's word: clock and draws stop, and a target lit now is
    // put out unjudged (no verdict is the athlete's for a light the pause cut short).
    void Pausar();
    // Ends the pause (the coach's, or that of a game that lost all its modules) once a module is
    // connected.
    void Reanudar();
    // A tile click in the coach's drill: makes that module the target and lights it.
    void SendManualColor(int index);

    // The next deal of the colour, letter and number drills, as the delayed-action service has
    // always keyed them (by their method: their drill table entries name them); every other drill
    // is dealt by DealRound.
    void RandomColorGame() { DealRound(); }
    void RandomLettersGame() { DealRound(); }
    void RandomNumbersGame() { DealRound(); }

    // What a screen or a driver observes.
    const GameState& state() const { return _state; }
    bool running() const { return enabled(); }
    bool paused() const { return _paused; }
    // Whether the pause is the coach's rather than the modules'.
    bool pausedByCoach() const { return _paused && _pausedByCoach; }
    const std::vector<Secuencia>& secuencias() const { return _secuencias; }
    // What the last ended game handed to the results list; none before the first end. Kept here
    // too, so a driver without a results screen can read it.
    const std::optional<Listing>& lastListing() const { return _lastListing; }
    // The single target's module number and the frame time it was lit; -1 when there is none.
    int indexPending() const;
    double pendingTime() const;
    // Whether a sequence is lit and waits for its touches.
    bool SequenceLit() const { return _rounds && _rounds->Lit(); }
    const TouchJudge::Rules& judgeRules() const { return _rules; }
    // What the target shows: its letter, its number or its colour (#RRGGBB).
    std::string targetSymbol() const { return _rounds ? _rounds->Symbol() : std::string(); }
    // A duel's athletes, by player number - 1.
    const std::array<std::string, 2>& players() const { return _players; }

    void SetRandomRange(RandomRange random) { _dealer.SetRandomRange(std::move(random)); }

  protected:
    void Start() override;
    // The rounds' timers (a memory show's) belong to the rounds, which live as long as this
    // component's memory does: a destroyed game must not light one more step before it is freed.
    void OnDestroy() override;

  private:
    // The steps the delayed-action service runs, keyed by their method: a deal and the time-out
    // armed with every round.
    void DealRound();
    void TimeOutReceiveData();
    // The steps of the screen's start: texts hidden, hub connection taken, touch listeners added.
    void ScreenStart();
    void OnModuleLost(const NetAddress& address);
    void OnModuleBack(LinkPeer& peer);
    // A touch report from a module, with the link adapter's receipt stamp it is timed by.
    void ReceiveTouch(LinkPeer& peer, std::uint64_t data, double receivedAt);
    // Takes which modules are missing (or why the game waits) into the state.
    void ShowLinkState();
    // Lighting and addressing.
    void SendTint(int index, bool isOn);
    void SendAllTintFalse();
    void SetModulesColors(std::vector<Color> onColor, Color offColor, bool isManualMode);
    void SetModulesNoAction();
    // Numbers every tile, gives it its click action (lighting it in the coach's drill, nothing
    // otherwise) and tints its module with the rest colour.
    void InitTiles(bool manualClicks);
    bool ModuleConnected(int index) const;
    // The modules a sequence may be dealt among now: those that answer, none while the game is
    // stopped or paused.
    std::vector<int> Dealable() const;
    // A round is over: its time-out stopped, every module at rest, the trail shown, the next
    // round scheduled.
    void EndRound();
    void PostReceiveData();
    void ShowSequences();
    // What the rounds ask of the game.
    RoundHooks Hooks();
    // The next deal's step, as the delayed-action service keys it.
    Callback NextDeal();
    void ArmTimeOut();
    // Before a game and at its end: nothing pending, nothing scheduled.
    void StopSequences();
    void Record(Secuencia secuencia);
    // The answer to a start: refused (and why) or started.
    void Refuse(GameState::Refusal refusal, std::string settingsReason = {});
    void SetTextShown(bool shown);
    void ShowClock(std::optional<double> seconds);
    void Changed(GameState::Part part) { onStateChanged.Invoke(part); }
    Routine UpdateByTime(double duration);
    Routine UpdateByCantModules(int cant);

    Ref<UDPServer> server;  // taken from the live hub connection when the screen starts
    Ref<SandboxModules> sandboxModules;
    Ref<ScoreboardUI> scoreboardUI;
    GameMode _gameMode = GameMode::None;
    GameState _state;
    double _beetwenTime = 0;
    double _timeoutTime = 0;
    TouchJudge::Rules _rules;
    ModuleBoard _board{server, sandboxModules};
    SequenceDealer _dealer;
    std::unique_ptr<Rounds> _rounds;              // the drill's, made at the game's start
    std::function<Callback(GameManager&)> _next;  // the drill's next-deal step, if its own
    std::array<std::string, 2> _players;          // a duel's athletes
    RateLimitedLog _strangerLog;
    std::vector<Secuencia> _secuencias;
    GameClock _clock{
        *this,
        {[this] { return running(); }, [this] { return _paused; },
         [this] { return _rounds ? _rounds->Ended() : 0; }, [this] { FinalizarJuego(); },
         [this](double seconds) { ShowClock(seconds); }}};
    bool _screenStarted = false;
    bool _paused = false;
    bool _pausedByCoach = false;
    // Every connected module has gone silent: nothing is dealt until one answers again.
    bool _waitingForAnswer = false;
    std::optional<Listing> _lastListing;
};

}  // namespace Brellix
