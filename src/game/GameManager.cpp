#include "game/GameManager.h"

#include <cstdio>

#include "game/GoNoGoJudge.h"
#include "game/SequenceTrail.h"
#include "link/ColorWord.h"
#include "platform/engine/Callback.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Timer.h"
#include "platform/log/Log.h"
#include "results/ClockText.h"

namespace Brellix {

namespace {

// More tiles than symbols: such a sequence cannot give every module its own.
constexpr int MaxLetterTiles = 25;
constexpr int MaxNumberTiles = 99;

double FrameTime() {
    return Engine::Current().FrameTime();
}

// What a colour target shows: #RRGGBB.
std::string HexOf(const Color& c) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06X",
                  static_cast<unsigned>(ColorWord::Encode(c.r, c.g, c.b, c.a) >> 8));
    return hex;
}

}  // namespace

// ---- Screen start ----------------------------------------------------------------------------

void GameManager::Start() {
    ScreenStart();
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
    // Drawn afresh at every lighting, so one module may show another on colour each time.
    const Color color = _dealer.OnColor(_board.restColor());
    _targetSymbol = HexOf(color);
    _board.Light(index, color);
}

void GameManager::SendAllTintFalse() {
    _board.RestAll();
}

std::uint64_t GameManager::SendLetter(int index, char16_t letter) {
    return _board.SendTo(NetCode::LetterGame, static_cast<std::uint64_t>(letter),
                         _board.PeerOf(index));
}

std::uint64_t GameManager::SendNumber(int index, int number) {
    return _board.SendTo(NetCode::NumberGame,
                         static_cast<std::uint64_t>(static_cast<std::int64_t>(number)),
                         _board.PeerOf(index));
}

void GameManager::SendManualColor(int index) {
    if (_paused || !ModuleConnected(index))
        return;  // a tile without its module cannot light
    if (const int waiting = indexPending(); waiting >= 1) {
        // The waiting lighting is kept, as replaced by this tap, and its module goes out.
        Secuencia replaced(waiting, -1, Secuencia::FailReason::Replaced);
        Record(replaced);
        SendTint(waiting, false);
        ShowSequences();
    }
    Ref<LinkPeer> peer = _board.PeerOf(index);
    SendTint(index, true);
    ArmTarget(index, peer, _board.SendTo(NetCode::ColorGame, 0, peer));
    ArmTimeOut();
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

// ---- Sequences ---------------------------------------------------------------------------------

void GameManager::ArmTarget(int index, Ref<LinkPeer> peer, std::uint64_t armSend) {
    _peerPending = peer;
    _armSend = armSend;
    const LinkPeer* p = peer.Get();
    _judge.Arm({index, p ? p->Id() : -1, FrameTime()});
}

void GameManager::ArmTimeOut() {
    // One time-out per target: a manual click can light a new target while the last one waits,
    // and the timer would otherwise still run the old time-out against the new target.
    Callback timeOut = Callback::Of<&GameManager::TimeOutReceiveData>(this);
    Timer::StopIn(timeOut);
    Timer::In(_timeoutTime, timeOut);
}

void GameManager::RandomColorGame() {
    // Only tiles with their module are drawn; with none the game waits, paused.
    const SequenceDealer::Deal deal = _dealer.Colour(Dealable(), _board.restColor());
    if (deal.target == 0)
        return;
    _targetSymbol = HexOf(deal.lit.front().color);
    LightAndArm(deal);
}

void GameManager::RandomGoNoGoGame() {
    const SequenceDealer::Deal deal = _dealer.GoNoGo(Dealable());
    if (deal.target == 0)
        return;
    LightAndArm(deal);
    _pendingNoGo = deal.noGo;
}

std::vector<int> GameManager::Dealable() const {
    if (!running() || _paused)
        return {};
    return _board.ConnectedTiles();
}

void GameManager::LightAndArm(const SequenceDealer::Deal& deal) {
    _board.Show(deal.lit);
    // Every tile's module is armed: a touch on another one, lit or dark, is an error. Modules
    // beyond the last tile are not part of the game: not armed, and their touches are ignored.
    Ref<LinkPeer> target = _board.PeerOf(deal.target);
    ArmTarget(deal.target, target, _board.SendToTiles(NetCode::ColorGame, 0, target.Get()));
    ArmTimeOut();
}

void GameManager::AllOutGame() {
    _allOut.Deal(Dealable(), _judge.GetRules(), FrameTime());
}

void GameManager::RandomFocoGame() {
    const SequenceDealer::Deal deal = _dealer.Focus(Dealable());
    if (deal.target != 0)
        LightAndArm(deal);
}

RoundHooks GameManager::Hooks() {
    return {[this](Secuencia s) { Record(s); }, [this] { ShowSequences(); },
            [this] { ArmTimeOut(); }, [this] { EndRound(); }};
}

void GameManager::EndRound() {
    Timer::StopIn(Callback::Of<&GameManager::TimeOutReceiveData>(this));
    SendAllTintFalse();
    ShowSequences();
    PostReceiveData();
}

void GameManager::DuelGame() {
    _duel.Deal(Dealable(), _judge.GetRules(), FrameTime());
}

void GameManager::MemoryRound() {
    _memory.Deal(Dealable());
}

void GameManager::MemoryShowNext() {
    _memory.ShowNext();
}

void GameManager::MemoryShowOff() {
    _memory.ShowOff();
}

int GameManager::SequencesDone() const {
    if (gameMode == GameMode::Memoria)
        return _memory.RoundsEnded();
    if (gameMode == GameMode::Duelo)
        return _duel.DuelsEnded();
    return gameMode == GameMode::Todos ? _allOut.SetsEnded() : static_cast<int>(_secuencias.size());
}

template <class Send>
int GameManager::RandomSymbolGame(int maxTiles, int first, int last, Send send,
                                  std::string (*text)(int symbol)) {
    const std::vector<int> modules = Dealable();
    if (modules.empty() || _board.TileCount() > maxTiles)
        return 0;
    int greatest = 0;
    const std::vector<SequenceDealer::Shown> dealt = _dealer.Symbols(modules, first, last);
    for (const SequenceDealer::Shown& shown : dealt) {
        const std::uint64_t armSend = send(shown.module, shown.symbol);
        if (shown.symbol > greatest) {
            greatest = shown.symbol;
            ArmTarget(shown.module, _board.PeerOf(shown.module), armSend);
        }
    }
    for (const SequenceDealer::Shown& shown : dealt)
        _board.ShowSymbol(shown.module, text(shown.symbol), shown.symbol == greatest);
    ArmTimeOut();
    return greatest;
}

void GameManager::RandomLettersGame() {
    auto letterText = [](int letter) { return std::string(1, static_cast<char>(letter)); };
    int letter = RandomSymbolGame(
        MaxLetterTiles, 'A', 'Z',
        [this](int k, int symbol) { return SendLetter(k, static_cast<char16_t>(symbol)); },
        letterText);
    if (letter > 0)
        _targetSymbol = letterText(letter);
}

void GameManager::RandomNumbersGame() {
    int number = RandomSymbolGame(
        MaxNumberTiles, 1, 99, [this](int k, int n) { return SendNumber(k, n); },
        [](int n) { return std::to_string(n); });
    if (number > 0)
        _targetSymbol = std::to_string(number);
}

// ---- The judge ---------------------------------------------------------------------------------

void GameManager::ReceiveData(LinkPeer& peer, std::uint64_t data) {
    ReceiveTouch(peer, data, Engine::Current().GetClock().Now());
}

void GameManager::TimeOutReceiveData() {
    ReceiveData(nullptr, 0, true);
}

void GameManager::ReceiveData(LinkPeer* peer, std::uint64_t data, bool timeOut) {
    if (timeOut && gameMode == GameMode::Todos) {
        _allOut.OnTimeOut();
    } else if (timeOut && gameMode == GameMode::Memoria) {
        _memory.OnTimeOut(FrameTime());
    } else if (timeOut && gameMode == GameMode::Duelo) {
        _duel.OnTimeOut();
    } else if (timeOut) {
        Apply(ByModeRule(_judge.OnTimeOut()), nullptr);
    } else if (peer)
        ReceiveData(*peer, data);
}

void GameManager::ReceiveTouch(LinkPeer& peer, std::uint64_t data, double receivedAt) {
    if (!running())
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
    if (gameMode == GameMode::Todos)
        return _allOut.OnTouch(peer, touch);
    if (gameMode == GameMode::Memoria)
        return _memory.OnTouch(peer, touch);
    if (gameMode == GameMode::Duelo)
        return _duel.OnTouch(peer, touch);
    if (const LinkPeer* target = _peerPending.Get(); target && target->Id() == peer.Id())
        touch.SetArming(target->DeliveryOf(_armSend));
    Apply(ByModeRule(_judge.OnTouch(touch)), &peer);
}

TouchJudge::Verdict GameManager::ByModeRule(TouchJudge::Verdict verdict) const {
    if (gameMode == GameMode::IrNoIr)
        return GoNoGoJudge::Apply(std::move(verdict), _pendingNoGo);
    return verdict;
}

void GameManager::Apply(const TouchJudge::Verdict& verdict, LinkPeer* peer) {
    using Kind = TouchJudge::Verdict::Kind;
    if (verdict.kind == Kind::Ignored)
        return;
    if (verdict.kind == Kind::SwitchOff) {
        SendAllTintFalse();  // nothing pending: just make sure every module is off
        return;
    }
    Record(*verdict.record);
    if (peer && verdict.feedback)
        SendCorrectTouch(*peer, *verdict.feedback);
    EndSequence();
}

void GameManager::EndSequence() {
    // The next sequence is scheduled first; it never runs inside this call.
    PostReceiveData();
    ClearPending();
    Timer::StopIn(Callback::Of<&GameManager::TimeOutReceiveData>(this));
    SendAllTintFalse();
    ShowSequences();
}

// ---- Modules that come and go ------------------------------------------------------------------

void GameManager::OnModuleLost(const NetAddress& address) {
    const int number = sandboxModules ? sandboxModules->NumberOf(address) : 0;
    if (number == 0)
        return;  // no tile of this game stands for it
    Log::Warning("Módulo " + std::to_string(number) + " desconectado");
    if (!running())
        return;
    if (gameMode == GameMode::Memoria)
        _memory.OnModuleLost(number);
    if (number == indexPending()) {
        // Not the athlete's miss: the target's module went away while lit.
        Secuencia dropped(number, -1, Secuencia::FailReason::Disconnected);
        Record(dropped);
        EndSequence();
    }
    if (gameMode == GameMode::Duelo)
        _duel.OnModuleLost(number);
    if (_board.ConnectedTiles().empty() && !_paused) {
        _paused = true;
        Log::Warning(AllLost);
        StopSequences();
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
        if (gameMode == GameMode::Manual || gameMode == GameMode::Colores ||
            gameMode == GameMode::Memoria || gameMode == GameMode::Duelo)
            SendTint(number, false);
        ShowLinkState();
    }
}

void GameManager::Reanudar() {
    if (!running() || !_paused || _board.ConnectedTiles().empty())
        return;
    _paused = false;
    Log::Info("Juego reanudado");
    ShowLinkState();
    // A draw asked for before the pause found no module; one fresh draw replaces it.
    StopSequences();
    PostReceiveData();
}

void GameManager::ShowLinkState() {
    const bool waiting = running() && _paused;
    const bool canResume = waiting && !_board.ConnectedTiles().empty();
    if (Object* button = resumeButton.Get())
        button->SetActive(canResume);
    Text* line = linkText.Get();
    if (!line)
        return;
    if (waiting) {
        line->text = canResume ? BackAgain : AllLost;
        return;
    }
    const std::vector<int> missing = _board.MissingTiles();
    line->text.clear();
    if (missing.empty())
        return;
    std::string numbers;
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (i > 0)
            numbers += i + 1 == missing.size() ? " y " : ", ";
        numbers += std::to_string(missing[i]);
    }
    line->text = missing.size() == 1 ? "Módulo " + numbers + " desconectado"
                                     : "Módulos " + numbers + " desconectados";
}

void GameManager::Record(Secuencia secuencia) {
    _secuencias.push_back(secuencia);
    onSequenceRecorded.Invoke(_secuencias.back());
}

void GameManager::ClearPending() {
    _judge.Clear();
    _allOut.Clear();
    _memory.Clear();
    _duel.Clear();
    _pendingNoGo = false;
    _peerPending = nullptr;
    _armSend = 0;
}

void GameManager::StopSequences() {
    ClearPending();
    Timer::StopIn(Callback::Of<&GameManager::TimeOutReceiveData>(this));
    Timer::StopIn(Callback::Of<&GameManager::RandomColorGame>(this));
    Timer::StopIn(Callback::Of<&GameManager::RandomLettersGame>(this));
    Timer::StopIn(Callback::Of<&GameManager::RandomNumbersGame>(this));
    Timer::StopIn(Callback::Of<&GameManager::RandomGoNoGoGame>(this));
    Timer::StopIn(Callback::Of<&GameManager::AllOutGame>(this));
    Timer::StopIn(Callback::Of<&GameManager::RandomFocoGame>(this));
    Timer::StopIn(Callback::Of<&GameManager::MemoryRound>(this));
    _memory.Stop();
    Timer::StopIn(Callback::Of<&GameManager::DuelGame>(this));
}

void GameManager::PostReceiveData() {
    switch (gameMode) {
        case GameMode::Colores:
            Timer::In(_beetwenTime, Callback::Of<&GameManager::RandomColorGame>(this));
            break;
        case GameMode::Letras:
            Timer::In(_beetwenTime, Callback::Of<&GameManager::RandomLettersGame>(this));
            break;
        case GameMode::Numeros:
            Timer::In(_beetwenTime, Callback::Of<&GameManager::RandomNumbersGame>(this));
            break;
        case GameMode::IrNoIr:
            Timer::In(_beetwenTime, Callback::Of<&GameManager::RandomGoNoGoGame>(this));
            break;
        case GameMode::Todos:
            Timer::In(_beetwenTime, Callback::Of<&GameManager::AllOutGame>(this));
            break;
        case GameMode::Foco:
            Timer::In(_beetwenTime, Callback::Of<&GameManager::RandomFocoGame>(this));
            break;
        case GameMode::Memoria:
            Timer::In(_beetwenTime, Callback::Of<&GameManager::MemoryRound>(this));
            break;
        case GameMode::Duelo:
            Timer::In(_beetwenTime, Callback::Of<&GameManager::DuelGame>(this));
            break;
        case GameMode::Manual:
        case GameMode::None:
            break;  // a manual sequence starts with the next tile click
    }
}

void GameManager::SendCorrectTouch(LinkPeer& peer, std::uint16_t code) {
    _board.SendTo(NetCode::Correct, code, Ref<LinkPeer>(peer));
}

void GameManager::ShowSequences() {
    if (Text* text = sequenceText.Get())
        text->text = SequenceTrail::Text(_secuencias, limitOfSequence);
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void GameManager::ShowError(const char* text) {
    if (Text* label = errorText.Get())
        label->text = text;
}

void GameManager::SetTextShown(bool shown) {
    for (const Ref<Text>& text : {timeText, sequenceText}) {
        if (Text* label = text.Get())
            label->GetObject().SetActive(shown);
    }
}

bool GameManager::ComenzarJuego(const SettingModules& setting) {
    GameSettingsReading reading = GameSettings::Read(setting, gameMode);
    if (!reading.settings) {
        ShowError(reading.error.c_str());
        return false;
    }
    return ComenzarJuego(*reading.settings);
}

bool GameManager::ComenzarJuego(const GameSettings& settings) {
    ScreenStart();  // a controller created disabled has not had its start yet
    if (!server) {
        ShowError(NoConnection);
        return false;
    }
    _board.BindTiles();
    if (sandboxModules)
        sandboxModules->Watch(*server);
    if (_board.TileCount() > 0 && _board.ConnectedTiles().empty()) {
        ShowError(NoConnection);
        return false;
    }
    ShowError("");

    _paused = false;
    SetEnabled(true);
    _timeoutTime = settings.timeout;
    _judge.SetRules({settings.timeout, settings.anticipation});
    StopSequences();  // nothing of an earlier game is left pending or scheduled
    if (gameMode == GameMode::Manual) {
        SetModulesColors(settings.onColors, settings.offColor, true);
        _clock.SetPlan({false, settings.duration, 0});
    } else {
        _beetwenTime = settings.beetwenTime;
        _clock.SetPlan({settings.byCount, settings.duration, settings.count});
        if (gameMode == GameMode::Colores) {
            SetModulesColors(settings.onColors, settings.offColor, false);
            RandomColorGame();  // the first target lights at once
        } else if (gameMode == GameMode::IrNoIr) {
            _dealer.palette.go = settings.goColor;
            _dealer.palette.noGo = settings.noGoColor;
            _dealer.palette.noGoPercent = settings.noGoPercent;
            SetModulesColors({settings.goColor}, settings.offColor, false);
            RandomGoNoGoGame();
        } else if (gameMode == GameMode::Foco) {
            _dealer.palette.go = settings.onColors.front();
            _dealer.palette.distractors = settings.distractorColors;
            _dealer.palette.distractorCount = settings.distractors;
            SetModulesColors({settings.onColors.front()}, settings.offColor, false);
            RandomFocoGame();
        } else if (gameMode == GameMode::Memoria) {
            _dealer.palette.go = settings.onColors.front();
            _memory.SetRules(_judge.GetRules(), settings.showTime);
            _memory.Reset();
            SetModulesColors({settings.onColors.front()}, settings.offColor, false);
            MemoryRound();
        } else if (gameMode == GameMode::Duelo) {
            _dealer.palette.players = settings.playerColors;
            _players = settings.players;
            _duel.Reset();
            SetModulesColors({settings.playerColors[0]}, settings.offColor, false);
            DuelGame();
        } else if (gameMode == GameMode::Todos) {
            _dealer.palette.go = settings.onColors.front();
            _allOut.Reset();
            SetModulesColors({settings.onColors.front()}, settings.offColor, false);
            AllOutGame();
        } else {
            _board.SetRestColor(Color::Clear());
            if (gameMode == GameMode::Numeros) {
                SetModulesNoAction();
                RandomNumbersGame();
            } else if (gameMode == GameMode::Letras) {
                SetModulesNoAction();
                RandomLettersGame();
            }
        }
    }
    SetTextShown(true);
    onStartGame.Invoke();
    _clock.Start();
    ShowLinkState();
    return true;
}

void GameManager::ReiniciarJuego() {
    if (!_clock.plan())
        return;  // no game was ever started: there is nothing to play again
    StopSequences();
    _secuencias.clear();
    _allOut.Reset();
    _memory.Reset();
    _duel.Reset();
    if (Text* text = sequenceText.Get())
        text->text.clear();
    if (Text* text = timeText.Get())
        text->text.clear();
    SendAllTintFalse();  // every tile and module back at rest: nothing of the last game stays lit
    _paused = _board.TileCount() > 0 && _board.ConnectedTiles().empty();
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
    ShowLinkState();
    // A target still lit when the game ends is not a sequence of it: no time-out, no verdict.
    // An all-out set cut short keeps the touches it had (stored as they happened); its modules
    // still lit are no sequences of it.
    StopSequences();
    SendAllTintFalse();
    const double total = _clock.Played(FrameTime());
    _lastListing = Listing{gameMode, _secuencias, total, _players};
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
