#include "game/GameManager.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <span>

#include "game/DuelDraw.h"
#include "game/FocusDraw.h"
#include "game/GoNoGoJudge.h"
#include "game/MemoryDraw.h"
#include "game/SequenceTrail.h"
#include "game/SymbolDraw.h"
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
// Memory: seconds every module stays dark between two lightings of the show, so one module
// lit twice (not running) reads as two lightings.
constexpr double ShowGap = 0.3;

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
        hub->onModuleLost.AddListener(*this,
                                      [this](const NetAddress& address) { OnModuleLost(address); });
        hub->onModuleConnected.AddListener(*this, [this](LinkPeer& peer) { OnModuleBack(peer); });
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
    const ModuleItem* tile = TileAt(index);
    return hub && tile && tile->module ? hub->PeerOf(*tile->module) : Ref<LinkPeer>();
}

bool GameManager::ModuleConnected(int index) const {
    return static_cast<bool>(PeerOf(index));
}

void GameManager::BindTiles() {
    const UDPServer* hub = server.Get();
    if (!hub)
        return;
    for (int k = 1; k <= TileCount(); ++k) {
        ModuleItem* tile = TileAt(k);
        const PeerTable::Entry* at = hub->clients().At(k - 1);
        if (!tile || tile->module || !at || !at->peer)
            continue;
        const NetAddress address = at->peer->Address();
        if (sandboxModules->NumberOf(address) == 0)
            tile->module = address;
    }
}

std::vector<int> GameManager::ConnectedTiles() const {
    std::vector<int> tiles;
    for (int k = 1; k <= TileCount(); ++k) {
        if (ModuleConnected(k))
            tiles.push_back(k);
    }
    return tiles;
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
    const std::uint64_t sent = SendTo(NetCode::Tint, WordOf(color), peer);
    if (isOn)
        NoteLit(peer, sent);
}

void GameManager::SendTintColor(int index, const Color& color) {
    if (ModuleItem* tile = TileAt(index))
        tile->SetIsOn(true);
    Ref<LinkPeer> peer = PeerOf(index);
    NoteLit(peer, SendTo(NetCode::Tint, WordOf(color), peer));
}

void GameManager::NoteLit(const Ref<LinkPeer>& peer, std::uint64_t sent) {
    if (const LinkPeer* p = peer.Get(); p && sent != 0)
        _litSends[p->Id()] = sent;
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
    if (_paused || !ModuleConnected(index))
        return;  // a tile without its module cannot light
    if (const int waiting = indexPending(); waiting >= 1) {
        // The waiting lighting is kept, as replaced by this tap, and its module goes out.
        Secuencia replaced(waiting, -1, Secuencia::FailReason::Replaced);
        Record(replaced);
        SendTint(waiting, false);
        ShowSequences();
    }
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
    // Only tiles with their module are drawn; with none the game waits, paused.
    const std::vector<int> tiles = ConnectedTiles();
    if (!running() || _paused || tiles.empty())
        return;
    const int t = tiles[static_cast<std::size_t>(_random(0, static_cast<int>(tiles.size())))];
    for (int k = 1; k <= TileCount(); ++k)
        SendTint(k, k == t);
    Ref<LinkPeer> target = PeerOf(t);
    ArmTarget(t, target, SendToAll(NetCode::ColorGame, 0, target.Get()));
    ArmTimeOut();
}

void GameManager::RandomGoNoGoGame() {
    const std::vector<int> tiles = ConnectedTiles();
    if (!running() || _paused || tiles.empty())
        return;
    const int t = tiles[static_cast<std::size_t>(_random(0, static_cast<int>(tiles.size())))];
    const bool noGo = _random(0, 100) < _noGoPercent;
    for (int k = 1; k <= TileCount(); ++k) {
        if (k == t)
            SendTintColor(k, noGo ? _noGoColor : _goColor);
        else
            SendTint(k, false);
    }
    Ref<LinkPeer> target = PeerOf(t);
    ArmTarget(t, target, SendToAll(NetCode::ColorGame, 0, target.Get()));
    _pendingNoGo = noGo;
    ArmTimeOut();
}

void GameManager::AllOutGame() {
    const std::vector<int> tiles = ConnectedTiles();
    if (!running() || _paused || tiles.empty())
        return;
    std::vector<TouchJudge::Target> targets;
    _allOutSends.assign(static_cast<std::size_t>(TileCount()), 0);
    for (int k : tiles) {
        SendTintColor(k, _goColor);
        Ref<LinkPeer> peer = PeerOf(k);
        _allOutSends[static_cast<std::size_t>(k - 1)] = SendTo(NetCode::ColorGame, 0, peer);
        const LinkPeer* p = peer.Get();
        targets.push_back({k, p ? p->Id() : -1, FrameTime()});
    }
    _allOut.SetRules(_judge.GetRules());
    _allOut.Arm(targets, _allOutSets + 1);
    ArmTimeOut();
}

void GameManager::RandomFocoGame() {
    // The draw picks among the tiles whose module is there: its k-th is tiles[k - 1].
    const std::vector<int> tiles = ConnectedTiles();
    if (!running() || _paused || tiles.empty())
        return;
    const int n = static_cast<int>(tiles.size());
    const FocusDraw draw =
        FocusDraw::Draw(n, _distractors, static_cast<int>(_distractorColors.size()), _random);
    auto tileOf = [&](int drawn) { return tiles[static_cast<std::size_t>(drawn - 1)]; };
    std::vector<const Color*> colorOf(static_cast<std::size_t>(TileCount()), nullptr);
    colorOf[static_cast<std::size_t>(tileOf(draw.target) - 1)] = &_goColor;
    for (const FocusDraw::Distractor& d : draw.distractors)
        colorOf[static_cast<std::size_t>(tileOf(d.module) - 1)] =
            &_distractorColors[static_cast<std::size_t>(d.color)];
    for (int k = 1; k <= TileCount(); ++k) {
        if (const Color* color = colorOf[static_cast<std::size_t>(k - 1)])
            SendTintColor(k, *color);
        else
            SendTint(k, false);
    }
    // Every module is armed: a touch on a distractor, or on a dark one, is an error.
    const int t = tileOf(draw.target);
    Ref<LinkPeer> target = PeerOf(t);
    ArmTarget(t, target, SendToAll(NetCode::ColorGame, 0, target.Get()));
    ArmTimeOut();
}

void GameManager::AllOutTouch(LinkPeer& peer, TouchJudge::Touch touch) {
    for (int k = 1; k <= TileCount() && static_cast<std::size_t>(k) <= _allOutSends.size(); ++k) {
        if (Ref<LinkPeer> at = PeerOf(k); at && at->Id() == peer.Id()) {
            touch.armSentAt = peer.SentAt(_allOutSends[static_cast<std::size_t>(k - 1)]);
            break;
        }
    }
    AllOutJudge::Verdict v = _allOut.OnTouch(touch);
    if (!v.record)
        return;  // a module already dark
    Record(*v.record);
    if (v.feedback)
        SendCorrectTouch(peer, *v.feedback);
    SendTint(v.record->nro, false);  // a touched module goes dark
    ShowSequences();
    if (v.setEnded)
        EndAllOutSet();
}

void GameManager::EndAllOutSet() {
    ++_allOutSets;
    _allOut.Clear();
    Timer::StopIn(Callback::Of<&GameManager::TimeOutReceiveData>(this));
    SendAllTintFalse();
    ShowSequences();
    PostReceiveData();
}

void GameManager::DuelGame() {
    const std::vector<int> tiles = ConnectedTiles();
    if (!running() || _paused || tiles.empty())
        return;
    // The draw picks among the tiles whose module is there: its k-th is tiles[k - 1].
    const DuelDraw draw = DuelDraw::Draw(static_cast<int>(tiles.size()), _duels + 1, _random);
    std::vector<const Color*> colorOf(static_cast<std::size_t>(TileCount()), nullptr);
    for (const DuelDraw::Light& light : draw.lights)
        colorOf[static_cast<std::size_t>(tiles[static_cast<std::size_t>(light.module - 1)] - 1)] =
            &_playerColors[static_cast<std::size_t>(light.player - 1)];
    for (int k = 1; k <= TileCount(); ++k) {
        if (const Color* color = colorOf[static_cast<std::size_t>(k - 1)])
            SendTintColor(k, *color);
        else
            SendTint(k, false);
    }
    // Only the lit modules are armed: a dark one has no touch to report.
    std::vector<DuelJudge::Light> lights;
    _duelSends.assign(static_cast<std::size_t>(TileCount()), 0);
    for (const DuelDraw::Light& light : draw.lights) {
        const int k = tiles[static_cast<std::size_t>(light.module - 1)];
        Ref<LinkPeer> peer = PeerOf(k);
        _duelSends[static_cast<std::size_t>(k - 1)] = SendTo(NetCode::ColorGame, 0, peer);
        const LinkPeer* p = peer.Get();
        lights.push_back({light.player, {k, p ? p->Id() : -1, FrameTime()}});
    }
    _duel.SetRules(_judge.GetRules());
    _duel.Arm(lights, _duels + 1);
    ArmTimeOut();
}

void GameManager::DuelTouch(LinkPeer& peer, TouchJudge::Touch touch) {
    for (int k = 1; k <= TileCount() && static_cast<std::size_t>(k) <= _duelSends.size(); ++k) {
        if (Ref<LinkPeer> at = PeerOf(k); at && at->Id() == peer.Id()) {
            touch.armSentAt = peer.SentAt(_duelSends[static_cast<std::size_t>(k - 1)]);
            break;
        }
    }
    DuelJudge::Verdict v = _duel.OnTouch(touch);
    if (!v.record)
        return;  // a dark module
    Record(*v.record);
    if (v.feedback)
        SendCorrectTouch(peer, *v.feedback);
    SendTint(v.record->nro, false);  // a touched module goes dark
    ShowSequences();
    if (v.duelEnded)
        EndDuel();
}

void GameManager::DuelModuleLost(int number) {
    DuelJudge::Verdict v = _duel.OnModuleLost(number);
    if (!v.record)
        return;
    Record(*v.record);
    ShowSequences();
    if (v.duelEnded)
        EndDuel();
}

void GameManager::EndDuel() {
    ++_duels;
    _duel.Clear();
    Timer::StopIn(Callback::Of<&GameManager::TimeOutReceiveData>(this));
    SendAllTintFalse();
    ShowSequences();
    PostReceiveData();
}

int GameManager::SequencesDone() const {
    if (gameMode == GameMode::Memoria)
        return _memory.RoundsEnded();
    if (gameMode == GameMode::Duelo)
        return _duels;
    return gameMode == GameMode::Todos ? _allOutSets : static_cast<int>(_secuencias.size());
}

void GameManager::MemoryRound() {
    const std::vector<int> tiles = ConnectedTiles();
    if (!running() || _paused || tiles.empty())
        return;
    std::vector<MemoryJudge::Step> sequence;
    for (int drawn : MemoryDraw::Draw(_memory.Length(), static_cast<int>(tiles.size()), _random)) {
        const int k = tiles[static_cast<std::size_t>(drawn - 1)];
        const LinkPeer* peer = PeerOf(k).Get();
        sequence.push_back({k, peer ? peer->Id() : -1});
    }
    _memory.Begin(std::move(sequence));
    MemoryShowNext();
}

void GameManager::MemoryShowNext() {
    if (std::optional<int> k = _memory.NextShown()) {
        _memoryLit = *k;
        SendTintColor(*k, _goColor);
        Timer::In(_showTime, Callback::Of<&GameManager::MemoryShowOff>(this));
    } else if (_memory.phase() == MemoryJudge::Phase::Showing) {
        _memory.StartRecall(FrameTime());
        ArmMemoryStep();
    }
}

void GameManager::MemoryShowOff() {
    if (_memoryLit > 0)
        SendTint(_memoryLit, false);
    _memoryLit = 0;
    Timer::In(ShowGap, Callback::Of<&GameManager::MemoryShowNext>(this));
}

void GameManager::ArmMemoryStep() {
    // Any module may be touched, and a module is armed for one touch: all of them, every step.
    _memorySends.assign(static_cast<std::size_t>(TileCount()), 0);
    for (int k : ConnectedTiles())
        _memorySends[static_cast<std::size_t>(k - 1)] = SendTo(NetCode::ColorGame, 0, PeerOf(k));
    ArmTimeOut();
}

void GameManager::MemoryTouch(LinkPeer& peer, TouchJudge::Touch touch) {
    // A step is timed from its arming: the module's light in the show came long before it.
    touch.litSentAt.reset();
    for (int k = 1; k <= TileCount() && static_cast<std::size_t>(k) <= _memorySends.size(); ++k) {
        if (Ref<LinkPeer> at = PeerOf(k); at && at->Id() == peer.Id()) {
            touch.armSentAt = peer.SentAt(_memorySends[static_cast<std::size_t>(k - 1)]);
            break;
        }
    }
    ApplyMemory(_memory.OnTouch(touch), &peer);
}

void GameManager::ApplyMemory(const MemoryJudge::Verdict& verdict, LinkPeer* peer) {
    using Outcome = MemoryJudge::Outcome;
    if (verdict.outcome == Outcome::Ignored)
        return;
    Record(*verdict.record);
    if (peer && verdict.feedback)
        SendCorrectTouch(*peer, *verdict.feedback);
    ShowSequences();
    if (verdict.outcome == Outcome::Next) {
        ArmMemoryStep();
        return;
    }
    // The round is over, its show too if a dropout ended it there; the next one is scheduled.
    Timer::StopIn(Callback::Of<&GameManager::TimeOutReceiveData>(this));
    Timer::StopIn(Callback::Of<&GameManager::MemoryShowNext>(this));
    Timer::StopIn(Callback::Of<&GameManager::MemoryShowOff>(this));
    _memoryLit = 0;
    SendAllTintFalse();
    PostReceiveData();
}

template <class Send>
int GameManager::RandomSymbolGame(int maxTiles, int first, int last, Send send) {
    const std::vector<int> tiles = ConnectedTiles();
    const int n = static_cast<int>(tiles.size());
    if (!running() || _paused || n == 0 || TileCount() > maxTiles)
        return 0;
    std::vector<int> symbols = SymbolDraw::Distinct(n, first, last, _random);
    int greatest = 0;
    for (std::size_t j = 0; j < symbols.size() && j < tiles.size(); ++j) {
        const int k = tiles[j];
        const int symbol = symbols[j];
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
    if (timeOut && gameMode == GameMode::Todos) {
        if (!_allOut.Pending())
            return;
        for (const Secuencia& s : _allOut.OnTimeOut())
            Record(s);
        EndAllOutSet();
    } else if (timeOut && gameMode == GameMode::Memoria) {
        ApplyMemory(_memory.OnTimeOut(FrameTime()), nullptr);
    } else if (timeOut && gameMode == GameMode::Duelo) {
        if (!_duel.Pending())
            return;
        for (const Secuencia& s : _duel.OnTimeOut())
            Record(s);
        EndDuel();
    } else if (timeOut) {
        Apply(ByModeRule(_judge.OnTimeOut()), nullptr);
    } else if (peer)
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
    if (auto lit = _litSends.find(peer.Id()); lit != _litSends.end())
        touch.litSentAt = peer.SentAt(lit->second);
    if (gameMode == GameMode::Todos)
        return AllOutTouch(peer, touch);
    if (const UDPServer* hub = server.Get(); hub && hub->Manager())
        touch.stampResolutionMs = hub->Manager()->StampResolution() * 1000;
    if (gameMode == GameMode::Memoria)
        return MemoryTouch(peer, touch);
    if (gameMode == GameMode::Duelo)
        return DuelTouch(peer, touch);
    if (const LinkPeer* target = _peerPending.Get(); target && target->Id() == peer.Id())
        touch.armSentAt = target->SentAt(_armSend);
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
        ApplyMemory(_memory.OnModuleLost(number), nullptr);
    if (number == indexPending()) {
        // Not the athlete's miss: the target's module went away while lit.
        Secuencia dropped(number, -1, Secuencia::FailReason::Disconnected);
        Record(dropped);
        EndSequence();
    }
    if (gameMode == GameMode::Duelo)
        DuelModuleLost(number);
    if (ConnectedTiles().empty() && !_paused) {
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
    if (!running() || !_paused || ConnectedTiles().empty())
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
    const bool canResume = waiting && !ConnectedTiles().empty();
    if (Object* button = resumeButton.Get())
        button->SetActive(canResume);
    Text* line = linkText.Get();
    if (!line)
        return;
    if (waiting) {
        line->text = canResume ? BackAgain : AllLost;
        return;
    }
    std::vector<int> missing;
    for (int k = 1; k <= TileCount(); ++k) {
        if (!ModuleConnected(k))
            missing.push_back(k);
    }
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
    _memoryLit = 0;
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
    Timer::StopIn(Callback::Of<&GameManager::MemoryShowNext>(this));
    Timer::StopIn(Callback::Of<&GameManager::MemoryShowOff>(this));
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
    BindTiles();
    if (sandboxModules)
        sandboxModules->Watch(*server);
    if (TileCount() > 0 && ConnectedTiles().empty()) {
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
        _clockPlan = ClockPlan{false, settings.duration, 0};
    } else {
        _beetwenTime = settings.beetwenTime;
        _clockPlan = ClockPlan{settings.byCount, settings.duration, settings.count};
        if (gameMode == GameMode::Colores) {
            SetModulesColors(settings.onColors, settings.offColor, false);
            RandomColorGame();  // the first target lights at once
        } else if (gameMode == GameMode::IrNoIr) {
            _goColor = settings.goColor;
            _noGoColor = settings.noGoColor;
            _noGoPercent = settings.noGoPercent;
            SetModulesColors({settings.goColor}, settings.offColor, false);
            RandomGoNoGoGame();
        } else if (gameMode == GameMode::Foco) {
            _goColor = settings.onColors.front();
            _distractorColors = settings.distractorColors;
            _distractors = settings.distractors;
            SetModulesColors({_goColor}, settings.offColor, false);
            RandomFocoGame();
        } else if (gameMode == GameMode::Memoria) {
            _goColor = settings.onColors.front();
            _showTime = settings.showTime;
            _memory.SetRules(_judge.GetRules());
            _memory.Reset();
            SetModulesColors({_goColor}, settings.offColor, false);
            MemoryRound();
        } else if (gameMode == GameMode::Duelo) {
            _playerColors = settings.playerColors;
            _players = settings.players;
            _duels = 0;
            SetModulesColors({_playerColors[0]}, settings.offColor, false);
            DuelGame();
        } else if (gameMode == GameMode::Todos) {
            _goColor = settings.onColors.front();
            _allOutSets = 0;
            SetModulesColors({_goColor}, settings.offColor, false);
            AllOutGame();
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
    ShowLinkState();
    return true;
}

void GameManager::ReiniciarJuego() {
    if (!_clockPlan)
        return;  // no game was ever started: there is nothing to play again
    StopSequences();
    _secuencias.clear();
    _allOutSets = 0;
    _memory.Reset();
    _duels = 0;
    if (Text* text = sequenceText.Get())
        text->text.clear();
    if (Text* text = timeText.Get())
        text->text.clear();
    // Every tile and module back at rest: nothing of the last game stays lit.
    for (int k = 1; k <= TileCount(); ++k) {
        if (ModuleItem* tile = TileAt(k))
            tile->SetIsOn(false);
    }
    SendAllTintFalse();
    _paused = TileCount() > 0 && ConnectedTiles().empty();
    SetEnabled(true);
    if (!myUpdate)
        myUpdate = NewClock();  // asked while the last clock had not ended yet
    onStartGame.Invoke();
    StartClock();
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
    const double total = std::max(0.0, std::min(FrameTime() - _startTime, _durationTime));
    _lastListing = Listing{_secuencias, total, _players};
    if (ScoreboardUI* results = scoreboardUI.Get())
        results->ListarItems(_lastListing->secuencias, total, _players);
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
    _startTime = _clockLastFrame = FrameTime();
    double end = _startTime + duration;
    for (;;) {
        double now = FrameTime();
        if (_paused) {
            // The clock stands still: the time without modules is not game time.
            end += now - _clockLastFrame;
            _startTime += now - _clockLastFrame;
        }
        _clockLastFrame = now;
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
    _startTime = _clockLastFrame = FrameTime();
    while (SequencesDone() < cant && running()) {
        if (_paused)
            _startTime += FrameTime() - _clockLastFrame;
        _clockLastFrame = FrameTime();
        if (Text* text = timeText.Get())
            text->text = ClockText::FromSeconds(FrameTime() - _startTime);
        co_await WaitForEndOfFrame{};
    }
    myUpdate = UpdateByCantModules(cant);
    FinalizarJuego();
}

}  // namespace Brellix
