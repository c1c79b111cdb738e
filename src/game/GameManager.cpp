#include "game/GameManager.h"

#include "game/drills/DrillTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Timer.h"
#include "platform/log/Log.h"

namespace Brellix {

namespace {

double FrameTime() {
    return Engine::Current().FrameTime();
}

// How often a game whose modules have all gone silent looks for one that answers again.
constexpr double AnswerWait = 0.1;

}  // namespace

// ---- Screen start ----------------------------------------------------------------------------

void GameManager::Start() {
    ScreenStart();
}

void GameManager::OnDestroy() {
    if (_rounds)
        _rounds->Stop();
}

void GameManager::ScreenStart() {
    if (_screenStarted)
        return;
    _screenStarted = true;
    SetTextShown(false);
    // Only a live hub connection is taken: making one here would leave the hub screens' own
    // server a destroyed duplicate.
    server = RefCast<UDPServer>(UDPConnection::Current());
    if (UDPServer* hub = server.Get()) {
        for (NetCode code : {NetCode::ColorGame, NetCode::LetterGame, NetCode::NumberGame}) {
            hub->AddTimedListener(code, *this,
                                  [this](LinkPeer& peer, std::uint64_t data, double receivedAt) {
                                      ReceiveTouch(peer, data, receivedAt);
                                  });
        }
        hub->onModuleLost.AddListener(*this, &GameManager::OnModuleLost);
        hub->onModuleConnected.AddListener(*this, &GameManager::OnModuleBack);
    }
}

// ---- Lighting and addressing -----------------------------------------------------------------

bool GameManager::ModuleConnected(int index) const {
    return _board.Connected(index);
}

void GameManager::SendTint(int index, bool isOn) {
    if (!isOn)
        return _board.PutOut(index);
    _board.Light(index, _dealer.OnColor(_board.restColor()));
}

void GameManager::SendAllTintFalse() {
    _board.RestAll();
}

void GameManager::SendManualColor(int index) {
    if (_paused || !ModuleConnected(index) || !_rounds)
        return;  // a tile without its module cannot light
    _rounds->CoachLights(index, FrameTime());
}

void GameManager::SetModulesColors(std::vector<Color> onColor, Color offColor, bool isManualMode) {
    _dealer.palette.on = std::move(onColor);
    _board.SetRestColor(offColor);
    InitTiles(isManualMode);
    SendAllTintFalse();
}

void GameManager::SetModulesNoAction() {
    _board.SetRestColor(Color::Clear());
    InitTiles(false);
}

void GameManager::InitTiles(bool manualClicks) {
    for (int k = 1; k <= _board.TileCount(); ++k) {
        if (ModuleItem* tile = _board.TileAt(k)) {
            if (manualClicks)
                tile->Init(k, *this, [this, k] { SendManualColor(k); });
            else
                tile->Init(k, *this, [] {});
        }
        SendTint(k, false);
    }
}

// ---- Rounds ------------------------------------------------------------------------------------

std::vector<int> GameManager::Dealable() const {
    if (!running() || _paused)
        return {};
    // A module gone silent is not lit: nobody could see or touch it, and its sequence would only
    // end as its silence.
    return _board.AnsweringTiles();
}

void GameManager::DealRound() {
    // Only tiles with their module are dealt; with none the game waits, paused. Connected modules
    // that have all gone silent are not lit either: the deal waits until one answers again, or
    // until the link gives them up.
    if (!_rounds)
        return;
    const std::vector<int> dealable = Dealable();
    const bool waiting = dealable.empty() && running() && !_paused;
    if (waiting != _waitingForAnswer) {
        _waitingForAnswer = waiting;
        if (waiting)
            Log::Warning("Ningún módulo responde: el juego espera a que alguno conteste");
        else
            Log::Info("Un módulo responde de nuevo: el juego sigue");
        ShowLinkState();
    }
    if (waiting) {
        Timer::In(AnswerWait, Callback::Of<&GameManager::DealRound>(this));
        return;
    }
    _rounds->Deal(dealable, _rules, FrameTime());
}

RoundHooks GameManager::Hooks() {
    return {[this](Secuencia s) { Record(s); }, [this] { ShowSequences(); },
            [this] { ArmTimeOut(); }, [this] { EndRound(); }};
}

Callback GameManager::NextDeal() {
    return _next ? _next(*this) : Callback::Of<&GameManager::DealRound>(this);
}

void GameManager::ArmTimeOut() {
    // One time-out per round: a coach's click can light a new target while the last one waits,
    // and the timer would otherwise still run the old time-out against the new target.
    Callback timeOut = Callback::Of<&GameManager::TimeOutReceiveData>(this);
    Timer::StopIn(timeOut);
    Timer::In(_timeoutTime, timeOut);
}

void GameManager::EndRound() {
    // The next round is scheduled; it never runs inside this call.
    Timer::StopIn(Callback::Of<&GameManager::TimeOutReceiveData>(this));
    SendAllTintFalse();
    ShowSequences();
    PostReceiveData();
}

void GameManager::PostReceiveData() {
    // The coach's drill deals nothing: its next target waits for a tile click.
    if (!DrillCatalog::Of(_gameMode).coachLit)
        Timer::In(_beetwenTime, NextDeal());
}

// ---- Touches and time-outs ---------------------------------------------------------------------

void GameManager::TimeOutReceiveData() {
    if (_rounds)
        _rounds->OnTimeOut(FrameTime());
}

void GameManager::ReceiveTouch(LinkPeer& peer, std::uint64_t data, double receivedAt) {
    if (!running() || !_rounds)
        return;                      // the game is over: a late touch changes nothing
    if (_board.TileOf(peer) == 0) {  // only the game's tiles may touch
        _strangerLog.Warn([&] {
            return "Toque ignorado de " + peer.Address().ToString() +
                   ": no es un módulo del tablero de este juego";
        });
        return;
    }
    TouchJudge::Touch touch;
    touch.peerId = peer.Id();
    touch.payload = data;
    touch.receivedAt = receivedAt;
    touch.frameTime = FrameTime();
    touch.rttMs = peer.RoundTripTime();
    touch.roundTrips = peer.RecentRoundTrips();
    if (const std::uint64_t lit = _board.LitSend(peer))
        touch.litSentAt = peer.SentAt(lit);
    if (const UDPServer* hub = server.Get(); hub && hub->Manager())
        touch.stampResolutionMs = hub->Manager()->StampResolution() * 1000;
    _rounds->OnTouch(peer, touch);
}

int GameManager::indexPending() const {
    return _rounds && _rounds->Target() ? _rounds->Target()->index : -1;
}

double GameManager::pendingTime() const {
    return _rounds && _rounds->Target() ? _rounds->Target()->litAt : -1;
}

// ---- Modules that come and go ------------------------------------------------------------------

void GameManager::OnModuleLost(const NetAddress& address) {
    const int number = sandboxModules ? sandboxModules->NumberOf(address) : 0;
    if (number == 0)
        return;  // no tile of this game stands for it
    Log::Warning("Módulo " + std::to_string(number) + " desconectado");
    if (!running())
        return;
    if (_rounds)
        _rounds->OnModuleLost(number);
    if (_board.ConnectedTiles().empty() && !_paused) {
        _paused = true;
        _pausedByCoach = false;
        Log::Warning("Se perdió la conexión con todos los módulos: juego en pausa");
        StopSequences();
        SendAllTintFalse();  // the tiles show the modules as they come back: at rest
    }
    ShowLinkState();
}

void GameManager::OnModuleBack(LinkPeer& peer) {
    const int number = sandboxModules ? sandboxModules->NumberOf(peer.Address()) : 0;
    if (number == 0)
        return;
    Log::Info("Módulo " + std::to_string(number) + " conectado de nuevo");
    if (running()) {
        // Back at rest, in this game's colour; a symbol game shows it a symbol at the next draw.
        if (_rounds && _rounds->RestsReturningModules())
            SendTint(number, false);
        ShowLinkState();
    }
}

void GameManager::Pausar() {
    if (!running() || _paused)
        return;
    _paused = true;
    _pausedByCoach = true;
    Log::Info("Juego en pausa");
    StopSequences();
    SendAllTintFalse();
    ShowLinkState();
}

void GameManager::Reanudar() {
    if (!running() || !_paused || _board.ConnectedTiles().empty())
        return;
    _paused = false;
    _pausedByCoach = false;
    Log::Info("Juego reanudado");
    ShowLinkState();
    // A draw asked for before the pause found no module; one fresh draw replaces it.
    StopSequences();
    PostReceiveData();
}

void GameManager::ShowLinkState() {
    using Pause = GameState::Pause;
    _state.missingModules.clear();
    if (running() && !_paused && _waitingForAnswer) {
        _state.pause = Pause::NoneAnswers;
    } else if (!running() || !_paused) {
        _state.pause = Pause::None;
        _state.missingModules = _board.MissingTiles();
    } else if (_board.ConnectedTiles().empty()) {
        _state.pause = Pause::AllLost;
    } else {
        _state.pause = _pausedByCoach ? Pause::Coach : Pause::ModulesBack;
    }
    Changed(GameState::Part::Link);
}

void GameManager::Record(Secuencia secuencia) {
    if (const ModuleItem* tile = _board.TileAt(secuencia.nro))
        secuencia.virtualModule = tile->isVirtual();
    _secuencias.push_back(secuencia);
    onSequenceRecorded.Invoke(_secuencias.back());
}

void GameManager::StopSequences() {
    if (_rounds)
        _rounds->Stop();
    Timer::StopIn(Callback::Of<&GameManager::TimeOutReceiveData>(this));
    Timer::StopIn(NextDeal());
    Timer::StopIn(Callback::Of<&GameManager::DealRound>(this));
    _waitingForAnswer = false;
}

void GameManager::ShowSequences() {
    _state.trailLength = _secuencias.size();
    Changed(GameState::Part::Trail);
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void GameManager::Refuse(GameState::Refusal refusal, std::string settingsReason) {
    _state.refusal = refusal;
    _state.settingsRefusal = std::move(settingsReason);
    Changed(GameState::Part::Refusal);
}

void GameManager::SetTextShown(bool shown) {
    _state.shown = shown;
    Changed(GameState::Part::Shown);
}

void GameManager::ShowClock(std::optional<double> seconds) {
    _state.clock = seconds;
    Changed(GameState::Part::Clock);
}

bool GameManager::ComenzarJuego(const SettingModules& setting) {
    GameSettingsReading reading = GameSettings::Read(setting, _gameMode);
    if (!reading.settings) {
        Refuse(GameState::Refusal::Settings, std::move(reading.error));
        return false;
    }
    return ComenzarJuego(*reading.settings);
}

bool GameManager::ComenzarJuego(const GameSettings& settings) {
    ScreenStart();  // a controller created disabled has not had its start yet
    const Drill* drill = DrillTable::Of(_gameMode);
    if (!drill) {
        Refuse(GameState::Refusal::NoDrill);
        return false;
    }
    if (!server) {
        Refuse(GameState::Refusal::NoConnection);
        return false;
    }
    _board.BindTiles();
    if (sandboxModules)
        sandboxModules->Watch(*server);
    if (_board.TileCount() > 0 && _board.ConnectedTiles().empty()) {
        Refuse(GameState::Refusal::NoConnection);
        return false;
    }
    Refuse(GameState::Refusal::None);

    _paused = false;
    _pausedByCoach = false;
    SetEnabled(true);
    StopSequences();  // nothing of an earlier game is left pending or scheduled
    _timeoutTime = settings.timeout;
    _rules = {settings.timeout, settings.anticipation};
    _players = settings.players;
    _next = drill->next;
    _rounds = drill->makeRounds({_board, _dealer, Hooks()});
    const bool coachLit = drill->facts.coachLit;
    _beetwenTime = coachLit ? 0 : settings.beetwenTime;
    _clock.SetPlan({!coachLit && settings.byCount, settings.duration, settings.count});
    const TilePlan tiles = _rounds->Begin(settings);
    if (tiles.coloured) {
        SetModulesColors(tiles.on, tiles.rest, tiles.coachClicks);
    } else {
        SetModulesNoAction();
    }
    DealRound();  // the first round lights at once (the coach's waits for a click)
    SetTextShown(true);
    onStartGame.Invoke();
    _clock.Start();
    ShowLinkState();
    return true;
}

void GameManager::ReiniciarJuego() {
    if (!_clock.plan() || !_rounds)
        return;  // no game was ever started: there is nothing to play again
    StopSequences();
    _secuencias.clear();
    _rounds->Reset();
    ShowSequences();  // the trail of a game with none recorded yet
    ShowClock(std::nullopt);
    SendAllTintFalse();  // every tile and module back at rest: nothing of the last game stays lit
    _paused = _board.TileCount() > 0 && _board.ConnectedTiles().empty();
    _pausedByCoach = false;
    SetEnabled(true);
    onStartGame.Invoke();
    _clock.Start();
    ShowLinkState();
    if (!_paused)
        PostReceiveData();
}

void GameManager::FinalizarJuego() {
    SetEnabled(false);
    _paused = false;
    _pausedByCoach = false;
    ShowLinkState();
    // A target still lit when the game ends is not a sequence of it: no time-out, no verdict.
    // An all-out set cut short keeps the touches it had (stored as they happened); its modules
    // still lit are no sequences of it.
    StopSequences();
    SendAllTintFalse();
    const double total = _clock.Played(FrameTime());
    _lastListing = Listing{_gameMode, _secuencias, total, _players};
    if (ScoreboardUI* results = scoreboardUI.Get())
        results->ListarItems(*_lastListing);
    onFinishGame.Invoke();
}

Routine GameManager::UpdateByTime(double duration) {
    return _clock.Run({false, duration, 0});
}

Routine GameManager::UpdateByCantModules(int cant) {
    return _clock.Run({true, 0, cant});
}

}  // namespace Brellix
