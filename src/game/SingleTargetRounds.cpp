#include "game/SingleTargetRounds.h"

#include <cstdio>

#include "game/GoNoGoJudge.h"
#include "link/ColorWord.h"

namespace Brellix {

namespace {

// What a colour target shows: #RRGGBB.
std::string HexOf(const Color& c) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06X",
                  static_cast<unsigned>(ColorWord::Encode(c.r, c.g, c.b, c.a) >> 8));
    return hex;
}

}  // namespace

SingleTargetRounds::SingleTargetRounds(RoundsParts parts, Style style)
    : _parts(std::move(parts)), _style(std::move(style)) {}

TilePlan SingleTargetRounds::Begin(const GameSettings& settings) {
    _judge.SetRules({settings.timeout, settings.anticipation});
    Reset();
    return _style.begin ? _style.begin(dealer().palette, settings) : TilePlan{};
}

void SingleTargetRounds::Deal(const std::vector<int>& modules, const TouchJudge::Rules& rules,
                              double now) {
    _judge.SetRules(rules);
    if (_style.deal && !modules.empty())
        _style.deal(*this, modules, now);
}

void SingleTargetRounds::ArmTarget(int index, Ref<LinkPeer> peer, std::uint64_t armSend,
                                   double now) {
    _peerPending = peer;
    _armSend = armSend;
    const LinkPeer* p = peer.Get();
    _judge.Arm({index, p ? p->Id() : -1, now});
}

void SingleTargetRounds::LightAndArm(const SequenceDealer::Deal& deal, double now) {
    if (deal.target == 0)
        return;
    board().Show(deal.lit);
    for (const ModuleLight& light : deal.lit) {
        if (light.module == deal.target)
            _symbol = HexOf(light.color);
    }
    // Modules beyond the last tile are not part of the game: not armed, their touches ignored.
    Ref<LinkPeer> target = board().PeerOf(deal.target);
    ArmTarget(deal.target, target, board().SendToTiles(NetCode::ColorGame, 0, target.Get()), now);
    _pendingNoGo = deal.noGo;
    _parts.hooks.armTimeOut();
}

void SingleTargetRounds::ShowSymbols(const std::vector<int>& modules, int maxTiles, int first,
                                     int last, NetCode code, double now) {
    if (modules.empty() || board().TileCount() > maxTiles)
        return;  // more tiles than symbols: not every module could have its own
    int greatest = 0;
    const std::vector<SequenceDealer::Shown> dealt = dealer().Symbols(modules, first, last);
    for (const SequenceDealer::Shown& shown : dealt) {
        const std::uint64_t armSend = board().SendTo(
            code, static_cast<std::uint64_t>(static_cast<std::int64_t>(shown.symbol)),
            board().PeerOf(shown.module));
        if (shown.symbol > greatest) {
            greatest = shown.symbol;
            ArmTarget(shown.module, board().PeerOf(shown.module), armSend, now);
        }
    }
    if (greatest == 0)
        return;
    auto text = [code](int symbol) {
        return code == NetCode::LetterGame ? std::string(1, static_cast<char>(symbol))
                                           : std::to_string(symbol);
    };
    // Each tile shows its module's symbol, the target's marked.
    for (const SequenceDealer::Shown& shown : dealt)
        board().ShowSymbol(shown.module, text(shown.symbol), shown.symbol == greatest);
    _symbol = text(greatest);
    _parts.hooks.armTimeOut();
}

void SingleTargetRounds::CoachLights(int index, double now) {
    if (const auto& waiting = _judge.Pending()) {
        // The waiting lighting is kept, as replaced by this tap, and its module goes out.
        const int replaced = waiting->index;
        Record(Secuencia(replaced, -1, Secuencia::FailReason::Replaced));
        Clear();
        board().PutOut(replaced);
        _parts.hooks.showTrail();
    }
    // Drawn afresh at every lighting, so one module may show another on colour each time.
    const Color color = dealer().OnColor(board().restColor());
    _symbol = HexOf(color);
    board().Light(index, color);
    Ref<LinkPeer> peer = board().PeerOf(index);
    ArmTarget(index, peer, board().SendTo(NetCode::ColorGame, 0, peer), now);
    _parts.hooks.armTimeOut();
}

void SingleTargetRounds::OnTouch(LinkPeer& peer, TouchJudge::Touch touch) {
    if (const LinkPeer* target = _peerPending.Get(); target && target->Id() == peer.Id())
        touch.SetArming(target->DeliveryOf(_armSend));
    Apply(_judge.OnTouch(touch), &peer);
}

void SingleTargetRounds::OnTimeOut(double /*now*/) {
    const LinkPeer* target = _peerPending.Get();
    const bool answered = !target || ModuleBoard::Answered(*target, _armSend);
    Apply(_judge.OnTimeOut(answered), nullptr);
}

void SingleTargetRounds::OnModuleLost(int number) {
    const auto& pending = _judge.Pending();
    if (!pending || pending->index != number)
        return;
    // Not the athlete's miss: the target's module went away while lit.
    Record(Secuencia(number, -1, Secuencia::FailReason::Disconnected));
    Clear();
    _parts.hooks.ended();
}

void SingleTargetRounds::Clear() {
    _judge.Clear();
    _pendingNoGo = false;
    _peerPending = nullptr;
    _armSend = 0;
}

void SingleTargetRounds::Apply(const TouchJudge::Verdict& given, LinkPeer* peer) {
    using Kind = TouchJudge::Verdict::Kind;
    const TouchJudge::Verdict verdict =
        _style.goNoGo ? GoNoGoJudge::Apply(given, _pendingNoGo) : given;
    if (verdict.kind == Kind::Ignored)
        return;
    if (verdict.kind == Kind::SwitchOff) {
        board().RestAll();  // nothing pending: just make sure every module is off
        return;
    }
    Record(*verdict.record);
    if (peer && verdict.feedback)
        board().SendTo(NetCode::Correct, *verdict.feedback, Ref<LinkPeer>(*peer));
    Clear();
    _parts.hooks.ended();
}

void SingleTargetRounds::Record(Secuencia secuencia) {
    ++_recorded;
    _parts.hooks.record(secuencia);
}

}  // namespace Brellix
