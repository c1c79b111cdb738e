#include "game/GameManager.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <span>

#include "game/SequenceTrail.h"
#include "game/SymbolDraw.h"
#include "link/ColorWord.h"
#include "platform/engine/Callback.h"
#include "platform/engine/Engine.h"
#include "results/ClockText.h"
#include "services/Timer.h"

namespace Brellix {

namespace {

// More tiles than symbols: such a sequence cannot give every module its own.
constexpr int MaxLetterTiles = 25;
constexpr int MaxNumberTiles = 99;

double FrameTime() {
    return Engine::Current().FrameTime();
}

std::uint32_t WordOf(const Color& c) {
    return ColorWord::Encode(c.r, c.g, c.b, c.a);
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
    }
}

// ---- Lighting and addressing -----------------------------------------------------------------

int GameManager::TileCount() const {
    return sandboxModules ? static_cast<int>(sandboxModules->modulesItems().size()) : 0;
}

ModuleItem* GameManager::TileAt(int index) const {
    if (index < 1 || index > TileCount())
        return nullptr;
    return sandboxModules->modulesItems()[static_cast<std::size_t>(index - 1)].Get();
}

Ref<LinkPeer> GameManager::PeerOf(int index) const {
    const UDPServer* hub = server.Get();
    return hub ? hub->clients().PeerAt(index - 1) : Ref<LinkPeer>();
}

std::uint64_t GameManager::SendTo(NetCode code, std::uint64_t payload, const Ref<LinkPeer>& peer) {
    UDPServer* hub = server.Get();
    LinkPeer* to = peer.Get();
    if (!hub || !to)
        return 0;  // no module at that position: there is nobody to tell
    return hub->SendData(code, payload, *to);
}

std::uint64_t GameManager::SendToAll(NetCode code, std::uint64_t payload, const LinkPeer* tracked) {
    UDPServer* hub = server.Get();
    if (!hub)
        return 0;
    std::uint64_t trackedSend = 0;
    for (const Ref<LinkPeer>& peer : hub->clients().Peers()) {
        if (LinkPeer* to = peer.Get()) {
            std::uint64_t sent = hub->SendData(code, payload, *to);
            if (to == tracked)
                trackedSend = sent;
        }
    }
    return trackedSend;
}

void GameManager::SendTint(int index, bool isOn) {
    if (ModuleItem* tile = TileAt(index))
        tile->SetIsOn(isOn);
    Ref<LinkPeer> peer = PeerOf(index);
    // Drawn afresh at every lighting, so one module may show another on colour each time.
    Color color = _offColor;
    if (isOn && !_onColor.empty())
        color = _onColor[static_cast<std::size_t>(_random(0, static_cast<int>(_onColor.size())))];
    if (isOn) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%06X", static_cast<unsigned>(WordOf(color) >> 8));
        _targetSymbol = hex;
    }
    SendTo(NetCode::Tint, WordOf(color), peer);
}

void GameManager::SendAllTintFalse() {
    SendToAll(NetCode::Tint, WordOf(_offColor));
}

std::uint64_t GameManager::SendLetter(int index, char16_t letter) {
    return SendTo(NetCode::LetterGame, static_cast<std::uint64_t>(letter), PeerOf(index));
}

std::uint64_t GameManager::SendNumber(int index, int number) {
    return SendTo(NetCode::NumberGame,
                  static_cast<std::uint64_t>(static_cast<std::int64_t>(number)), PeerOf(index));
}

void GameManager::SendManualColor(int index) {
    Ref<LinkPeer> peer = PeerOf(index);
    SendTint(index, true);
    ArmTarget(index, peer, SendTo(NetCode::ColorGame, 0, peer));
    ArmTimeOut();
}

void GameManager::SetModulesColors(std::vector<Color> onColor, Color offColor, bool isManualMode) {
    _onColor = std::move(onColor);
    _offColor = offColor;
    InitTiles(isManualMode);
    SendAllTintFalse();
}

void GameManager::SetModulesNoAction() {
    _offColor = Color::Clear();
    InitTiles(false);
}

void GameManager::InitTiles(bool manualClicks) {
    for (int k = 1; k <= TileCount(); ++k) {
        if (ModuleItem* tile = TileAt(k)) {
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
    int n = TileCount();
    // With no tile there is no module to draw.
    if (!running() || n == 0)
        return;
    int t = _random(0, n);
    for (int k = 1; k <= n; ++k)
        SendTint(k, k == t + 1);
    Ref<LinkPeer> target = PeerOf(t + 1);
    ArmTarget(t + 1, target, SendToAll(NetCode::ColorGame, 0, target.Get()));
    ArmTimeOut();
}

template <class Send>
int GameManager::RandomSymbolGame(int maxTiles, int first, int last, Send send) {
    int n = TileCount();
    if (!running() || n > maxTiles)
        return 0;
    std::vector<int> symbols = SymbolDraw::Distinct(n, first, last, _random);
    int greatest = 0;
    for (int k = 1; k <= static_cast<int>(symbols.size()); ++k) {
        int symbol = symbols[static_cast<std::size_t>(k - 1)];
        const std::uint64_t armSend = send(k, symbol);
        if (symbol > greatest) {
            greatest = symbol;
            ArmTarget(k, PeerOf(k), armSend);
        }
    }
    ArmTimeOut();
    return greatest;
}

void GameManager::RandomLettersGame() {
    int letter = RandomSymbolGame(MaxLetterTiles, 'A', 'Z', [this](int k, int symbol) {
        return SendLetter(k, static_cast<char16_t>(symbol));
    });
    if (letter > 0)
        _targetSymbol = std::string(1, static_cast<char>(letter));
}

void GameManager::RandomNumbersGame() {
    int number =
        RandomSymbolGame(MaxNumberTiles, 1, 99, [this](int k, int n) { return SendNumber(k, n); });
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
    if (timeOut)
        Apply(_judge.OnTimeOut(), nullptr);
    else if (peer)
        ReceiveData(*peer, data);
}

bool GameManager::HoldsTile(const LinkPeer& peer) const {
    for (int k = 1; k <= TileCount(); ++k) {
        Ref<LinkPeer> tile = PeerOf(k);
        if (tile && tile->Id() == peer.Id())
            return true;
    }
    return false;
}

void GameManager::ReceiveTouch(LinkPeer& peer, std::uint64_t data, double receivedAt) {
    if (!running())
        return;  // the game is over: a late touch changes nothing
    if (!HoldsTile(peer)) {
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
    if (const LinkPeer* target = _peerPending.Get(); target && target->Id() == peer.Id())
        touch.armSentAt = target->SentAt(_armSend);
    if (const UDPServer* hub = server.Get(); hub && hub->Manager())
        touch.stampResolutionMs = hub->Manager()->StampResolution() * 1000;
    Apply(_judge.OnTouch(touch), &peer);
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
    // The next sequence is scheduled first; it never runs inside this call.
    PostReceiveData();
    ClearPending();
    Timer::StopIn(Callback::Of<&GameManager::TimeOutReceiveData>(this));
    SendAllTintFalse();
    ShowSequences();
}

void GameManager::Record(Secuencia secuencia) {
    _secuencias.push_back(secuencia);
    onSequenceRecorded.Invoke(_secuencias.back());
}

void GameManager::ClearPending() {
    _judge.Clear();
    _peerPending = nullptr;
    _armSend = 0;
}

void GameManager::StopSequences() {
    ClearPending();
    Timer::StopIn(Callback::Of<&GameManager::TimeOutReceiveData>(this));
    Timer::StopIn(Callback::Of<&GameManager::RandomColorGame>(this));
    Timer::StopIn(Callback::Of<&GameManager::RandomLettersGame>(this));
    Timer::StopIn(Callback::Of<&GameManager::RandomNumbersGame>(this));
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
        case GameMode::Manual:
        case GameMode::None:
            break;  // a manual sequence starts with the next tile click
    }
}

void GameManager::SendCorrectTouch(LinkPeer& peer, std::uint16_t code) {
    SendTo(NetCode::Correct, code, Ref<LinkPeer>(peer));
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
    ShowError("");

    SetEnabled(true);
    _timeoutTime = settings.timeout;
    _judge.SetRules({settings.timeout, settings.anticipation});
    StopSequences();  // nothing of an earlier game is left pending or scheduled
    if (gameMode == GameMode::Manual) {
        SetModulesColors(settings.onColors, settings.offColor, true);
        _clockPlan = ClockPlan{false, settings.duration, 0};
    } else {
        _beetwenTime = settings.beetwenTime;
        _clockPlan = ClockPlan{settings.byCount, settings.duration, settings.count};
        if (gameMode == GameMode::Colores) {
            SetModulesColors(settings.onColors, settings.offColor, false);
            RandomColorGame();  // the first target lights at once
        } else {
            _offColor = Color::Clear();
            if (gameMode == GameMode::Numeros) {
                SetModulesNoAction();
                RandomNumbersGame();
            } else if (gameMode == GameMode::Letras) {
                SetModulesNoAction();
                RandomLettersGame();
            }
        }
    }
    myUpdate = NewClock();
    SetTextShown(true);
    onStartGame.Invoke();
    StartClock();
    return true;
}

void GameManager::ReiniciarJuego() {
    if (!_clockPlan)
        return;  // no game was ever started: there is nothing to play again
    StopSequences();
    _secuencias.clear();
    if (Text* text = sequenceText.Get())
        text->text.clear();
    if (Text* text = timeText.Get())
        text->text.clear();
    SetEnabled(true);
    if (!myUpdate)
        myUpdate = NewClock();  // asked while the last clock had not ended yet
    onStartGame.Invoke();
    StartClock();
    PostReceiveData();
}

void GameManager::FinalizarJuego() {
    SetEnabled(false);
    // A target still lit when the game ends is not a sequence of it: no time-out, no verdict.
    StopSequences();
    SendAllTintFalse();
    const double total = std::max(0.0, std::min(FrameTime() - _startTime, _durationTime));
    _lastListing = Listing{_secuencias, total};
    if (ScoreboardUI* results = scoreboardUI.Get())
        results->ListarItems(_lastListing->secuencias, total);
    onFinishGame.Invoke();
}

Routine GameManager::NewClock() {
    if (_clockPlan && _clockPlan->byCount)
        return UpdateByCantModules(_clockPlan->cant);
    return UpdateByTime(_clockPlan ? _clockPlan->duration : 0.0);
}

void GameManager::StartClock() {
    // One clock per controller: a clock left running by an earlier start would end the new game
    // a second time on its own schedule.
    if (_clockId)
        StopRoutine(*_clockId);
    Routine clock = std::move(*myUpdate);
    myUpdate.reset();
    _clockId = StartRoutine(std::move(clock));
}

Routine GameManager::UpdateByTime(double duration) {
    _durationTime = duration;
    _startTime = FrameTime();
    const double end = _startTime + duration;
    for (;;) {
        double now = FrameTime();
        if (!(now < end) || !running())
            break;
        if (Text* text = timeText.Get())
            text->text = ClockText::FromSeconds(end - now);
        co_await WaitForEndOfFrame{};
    }
    myUpdate = UpdateByTime(duration);
    FinalizarJuego();
}

Routine GameManager::UpdateByCantModules(int cant) {
    _durationTime = std::numeric_limits<double>::max();
    _startTime = FrameTime();
    while (static_cast<int>(_secuencias.size()) < cant && running()) {
        if (Text* text = timeText.Get())
            text->text = ClockText::FromSeconds(FrameTime() - _startTime);
        co_await WaitForEndOfFrame{};
    }
    myUpdate = UpdateByCantModules(cant);
    FinalizarJuego();
}

}  // namespace Brellix
