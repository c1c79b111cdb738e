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

float FrameTime() {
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
            hub->AddListener(code, *this, [this](LinkPeer& peer, std::uint64_t data) {
                ReceiveData(peer, data);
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

void GameManager::SendTo(NetCode code, std::uint64_t payload, const Ref<LinkPeer>& peer) {
    UDPServer* hub = server.Get();
    if (!hub || !peer)
        return;  // no module at that position: there is nobody to tell
    hub->SendData(code, payload, std::span<const Ref<LinkPeer>>(&peer, 1));
}

void GameManager::SendToAll(NetCode code, std::uint64_t payload) {
    if (UDPServer* hub = server.Get())
        hub->SendData(code, payload, hub->clients().Peers());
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

void GameManager::SendLetter(int index, char16_t letter) {
    _pendingTime = FrameTime();
    SendTo(NetCode::LetterGame, static_cast<std::uint64_t>(letter), PeerOf(index));
}

void GameManager::SendNumber(int index, int number) {
    _pendingTime = FrameTime();
    SendTo(NetCode::NumberGame, static_cast<std::uint64_t>(static_cast<std::int64_t>(number)),
           PeerOf(index));
}

void GameManager::SendManualColor(int index) {
    _pendingTime = FrameTime();
    _peerPending = PeerOf(index);
    _indexPending = index;
    SendTint(index, true);
    SendTo(NetCode::ColorGame, 0, _peerPending);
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
    _peerPending = PeerOf(t + 1);
    _indexPending = t + 1;
    _pendingTime = FrameTime();
    SendToAll(NetCode::ColorGame, 0);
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
        if (symbol > greatest) {
            greatest = symbol;
            _indexPending = k;
            _peerPending = PeerOf(k);
        }
        send(k, symbol);
    }
    ArmTimeOut();
    return greatest;
}

void GameManager::RandomLettersGame() {
    int letter = RandomSymbolGame(MaxLetterTiles, 'A', 'Z', [this](int k, int symbol) {
        SendLetter(k, static_cast<char16_t>(symbol));
    });
    if (letter > 0)
        _targetSymbol = std::string(1, static_cast<char>(letter));
}

void GameManager::RandomNumbersGame() {
    int number =
        RandomSymbolGame(MaxNumberTiles, 1, 99, [this](int k, int n) { SendNumber(k, n); });
    if (number > 0)
        _targetSymbol = std::to_string(number);
}

// ---- The judge ---------------------------------------------------------------------------------

void GameManager::ReceiveData(LinkPeer& peer, std::uint64_t data) {
    ReceiveData(&peer, data, false);
}

void GameManager::TimeOutReceiveData() {
    ReceiveData(nullptr, 0, true);
}

void GameManager::ReceiveData(LinkPeer* peer, std::uint64_t, bool timeOut) {
    if (timeOut) {
        if (_indexPending < 1)
            return;  // the sequence was judged already
        Record(Secuencia(_indexPending, -1, Secuencia::FailReason::Timeout));
    } else {
        LinkPeer* pending = _peerPending.Get();
        if (peer && pending && pending->Id() == peer->Id()) {
            Record(Secuencia(_indexPending, FrameTime() - _pendingTime));
            SendCorrectTouch(*peer, 1);
        } else if (_indexPending < 1) {
            SendAllTintFalse();  // nothing pending: just make sure every module is off
            return;
        } else {
            Record(Secuencia(_indexPending, -1, Secuencia::FailReason::FailTouch));
            if (peer)
                SendCorrectTouch(*peer, 0);
        }
    }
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
    _peerPending = nullptr;
    _indexPending = -1;
    _pendingTime = -1;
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
    float total = std::max(0.0f, std::min(FrameTime() - _startTime, _durationTime));
    _lastListing = Listing{_secuencias, total};
    if (ScoreboardUI* results = scoreboardUI.Get())
        results->ListarItems(_lastListing->secuencias, total);
    onFinishGame.Invoke();
}

Routine GameManager::NewClock() {
    if (_clockPlan && _clockPlan->byCount)
        return UpdateByCantModules(_clockPlan->cant);
    return UpdateByTime(_clockPlan ? _clockPlan->duration : 0.0f);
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

Routine GameManager::UpdateByTime(float duration) {
    _durationTime = duration;
    _startTime = FrameTime();
    const float end = _startTime + duration;
    for (;;) {
        float now = FrameTime();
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
    _durationTime = std::numeric_limits<float>::max();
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
