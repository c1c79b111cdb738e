#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/AllOutRounds.h"
#include "game/DuelRounds.h"
#include "game/GameClock.h"
#include "game/GameSettings.h"
#include "game/MemoryRounds.h"
#include "game/ModuleBoard.h"
#include "game/SequenceDealer.h"
#include "game/TouchJudge.h"
#include "link/LinkPeer.h"
#include "link/NetCode.h"
#include "link/UDPServer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/geometry/Color.h"
#include "platform/log/RateLimitedLog.h"
#include "platform/ui/Text.h"
#include "records/GameListing.h"
#include "records/GameMode.h"
#include "records/Secuencia.h"
#include "results/ScoreboardUI.h"
#include "services/RandomRange.h"
#include "setup/SandboxModules.h"
#include "setup/SettingModules.h"

namespace Brellix {

// The hub's game controller. It runs the chain of sequences of a game on the modules of the
// board (ModuleBoard: tiles, their modules and their lighting) as its dealer draws them
// (SequenceDealer), hands every touch report to its judge (TouchJudge, with the link's stamps of
// the report and of the target's arming), leaves the modes of several lit modules to their rounds
// (AllOutRounds, MemoryRounds, DuelRounds), keeps the game clock (GameClock), and hands the
// recorded sequences over when the game ends. Only modules that hold a tile may touch, and only
// while the game runs. The component's enabled flag is the game-running flag.
//
// Module number k (1..n, n tiles on the board) is the tile at position k-1 of the board, and
// that tile stands for one module by its address (paired, or bound at the start of the game to
// the peer at its position). A tile whose module is not connected is sent nothing and is never
// drawn as a target; a lit target whose module drops ends as FailReason::Disconnected. Losing
// every module pauses the game (clock, draws) until Reanudar is pressed with a module back.
// In manual mode a tap on another tile while a target waits ends the waiting one as
// FailReason::Replaced at that moment and switches its module off.
class GameManager : public Component {
  public:
    // What the results list is given when a game ends, its drill with it.
    using Listing = GameListing;

    Ref<UDPServer> server;  // taken from the live hub connection when the screen starts
    Ref<SandboxModules> sandboxModules;
    Ref<ScoreboardUI> scoreboardUI;      // receives every ended game
    GameMode gameMode = GameMode::None;  // set by the screen; never changed here
    Ref<Text> timeText;                  // the game clock
    Ref<Text> sequenceText;              // the trail of recent targets
    Ref<Text> errorText;                 // why a game could not start
    Ref<Text> linkText;                  // on the game view: which modules are missing
    Ref<Object> resumeButton;            // "Reanudar", shown while paused with a module back
    int limitOfSequence = 7;
    Event<> onFinishGame;
    Event<> onStartGame;                         // a game starts, or starts again
    Event<const Secuencia&> onSequenceRecorded;  // a sequence was just recorded

    // Lighting and addressing.
    void SendTint(int index, bool isOn);
    void SendAllTintFalse();
    // Both return the message's send number: the arming a touch is timed from.
    std::uint64_t SendLetter(int index, char16_t letter);
    std::uint64_t SendNumber(int index, int number);
    // A tile click in manual mode: makes that module the target and lights it.
    void SendManualColor(int index);
    void SetModulesColors(std::vector<Color> onColor, Color offColor, bool isManualMode);
    void SetModulesNoAction();

    // Sequences and judging.
    void RandomColorGame();
    void RandomLettersGame();
    void RandomNumbersGame();
    // Go/no-go: one module lit in the go or, by the no-go share, the no-go colour.
    void RandomGoNoGoGame();
    // All-out: every module lit at once, each to be touched once.
    void AllOutGame();
    // Focus: the target in the athlete's colour and distractors in the others, lit together.
    void RandomFocoGame();
    // Memory: a round's sequence drawn and its show begun; the show's lightings one by one.
    void MemoryRound();
    void MemoryShowNext();
    void MemoryShowOff();
    // Duel: a module lit in each player's colour at once, each to be touched by its owner.
    void DuelGame();
    // A touch report from a module (any of the three game codes), received now.
    void ReceiveData(LinkPeer& peer, std::uint64_t data);
    // The same, with the link adapter's receipt stamp: what the hub times it by.
    void ReceiveTouch(LinkPeer& peer, std::uint64_t data, double receivedAt);
    // The time-out armed with every target.
    void TimeOutReceiveData();
    void ReceiveData(LinkPeer* peer, std::uint64_t data, bool timeOut);
    void PostReceiveData();
    void SendCorrectTouch(LinkPeer& peer, std::uint16_t code);
    void ShowSequences();

    // Game lifecycle. ComenzarJuego returns false, and shows why in `errorText`, when the game
    // cannot start (no hub connection, incomplete settings); nothing changes then.
    bool ComenzarJuego(const SettingModules& setting);
    bool ComenzarJuego(const GameSettings& settings);
    void ReiniciarJuego();
    void FinalizarJuego();
    // Ends the pause of a game that lost all its modules, once one is connected again.
    void Reanudar();
    bool paused() const { return _paused; }
    // Whether tile `index` has its module connected now.
    bool ModuleConnected(int index) const;
    Routine UpdateByTime(double duration);
    Routine UpdateByCantModules(int cant);

    // What a screen or a driver observes.
    bool running() const { return enabled(); }
    const std::vector<Secuencia>& secuencias() const { return _secuencias; }
    // What the last ended game handed to the results list; none before the first end. Kept here
    // too, so a driver without a results screen can read it.
    const std::optional<Listing>& lastListing() const { return _lastListing; }
    int indexPending() const { return _judge.Pending() ? _judge.Pending()->index : -1; }
    // Whether a sequence is lit and waits for its touches.
    bool SequenceLit() const {
        return _judge.Pending() || _allOut.Pending() || _memory.ShowLit() || _duel.Pending();
    }
    double pendingTime() const { return _judge.Pending() ? _judge.Pending()->litAt : -1; }
    const TouchJudge::Rules& judgeRules() const { return _judge.GetRules(); }
    // What the target shows: its letter, its number or its colour (#RRGGBB).
    const std::string& targetSymbol() const { return _targetSymbol; }
    // A duel's athletes, by player number - 1.
    const std::array<std::string, 2>& players() const { return _players; }

    void SetRandomRange(RandomRange random) { _dealer.SetRandomRange(std::move(random)); }

    static constexpr const char* NoConnection = "No hay conexión con los módulos";
    static constexpr const char* AllLost =
        "Se perdió la conexión con todos los módulos: juego en pausa";
    static constexpr const char* BackAgain = "Módulos conectados de nuevo: pulse Reanudar";

  protected:
    void Start() override;
    // The memory show's timers belong to its rounds, which live as long as this component's
    // memory does: a destroyed game must not light one more step before it is freed.
    void OnDestroy() override { _memory.Stop(); }

  private:
    // The steps of the screen's start: texts hidden, hub connection taken, touch listeners added.
    void ScreenStart();
    void OnModuleLost(const NetAddress& address);
    void OnModuleBack(LinkPeer& peer);
    // Writes which modules are missing (or why the game waits) on the link line.
    void ShowLinkState();
    // What every judged sequence shares: the next one scheduled, the lit module put out.
    void EndSequence();
    // Numbers every tile, gives it its click action (lighting it in manual mode, nothing
    // otherwise) and tints its module with the rest colour.
    void InitTiles(bool manualClicks);
    // Shows distinct symbols from [first, last] on every module through `send(index, symbol)`,
    // and on its tile as `text(symbol)` writes it, when there are at most `maxTiles`; the module
    // with the greatest is the target, which is returned (0 when nothing was shown).
    template <class Send>
    int RandomSymbolGame(int maxTiles, int first, int last, Send send,
                         std::string (*text)(int symbol));
    // The modules a sequence may be dealt among now: none while the game is stopped or paused.
    std::vector<int> Dealable() const;
    // Lights the deal's modules, puts the others out, and arms every module for its target.
    void LightAndArm(const SequenceDealer::Deal& deal);
    // A round of several modules is over: its time-out stopped, every module at rest, the trail
    // shown, the next round scheduled.
    void EndRound();
    // What every round of several modules asks of the game.
    RoundHooks Hooks();
    // What the game's count ends on: sequences, or sets for an all-out game, or memory rounds,
    // or duels.
    int SequencesDone() const;
    // The touch judge's verdict under the rule of the game's mode.
    TouchJudge::Verdict ByModeRule(TouchJudge::Verdict verdict) const;
    // Module `index` is the pending target, lit in this frame and armed by the message with send
    // number `armSend` to `peer`.
    void ArmTarget(int index, Ref<LinkPeer> peer, std::uint64_t armSend);
    void ArmTimeOut();
    // Does what the judge decided about a touch from `peer` (none for a time-out).
    void Apply(const TouchJudge::Verdict& verdict, LinkPeer* peer);
    // Before a game and at its end: nothing pending, nothing scheduled.
    void StopSequences();
    void Record(Secuencia secuencia);
    void ClearPending();
    void ShowError(const char* text);
    void SetTextShown(bool shown);
    double _beetwenTime = 0;
    double _timeoutTime = 0;
    ModuleBoard _board{server, sandboxModules};
    SequenceDealer _dealer;
    // The target's peer and the send number of its arming; the rest of the pending target is
    // the judge's.
    Ref<LinkPeer> _peerPending;
    std::uint64_t _armSend = 0;
    TouchJudge _judge;
    bool _pendingNoGo = false;  // go/no-go: the pending target is lit in the no-go colour
    AllOutRounds _allOut{_board, _dealer, Hooks()};
    DuelRounds _duel{_board, _dealer, Hooks()};
    std::array<std::string, 2> _players;  // a duel's athletes
    MemoryRounds _memory{_board, _dealer, Hooks()};
    RateLimitedLog _strangerLog;
    std::vector<Secuencia> _secuencias;
    std::string _targetSymbol;
    GameClock _clock{*this,
                     timeText,
                     {[this] { return running(); }, [this] { return _paused; },
                      [this] { return SequencesDone(); }, [this] { FinalizarJuego(); }}};
    bool _screenStarted = false;
    bool _paused = false;
    std::optional<Listing> _lastListing;
};

}  // namespace Brellix
