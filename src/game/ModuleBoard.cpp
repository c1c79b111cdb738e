#include "game/ModuleBoard.h"

#include <algorithm>

#include "link/ColorWord.h"
#include "platform/engine/Engine.h"

namespace Brellix {

namespace {

std::uint32_t WordOf(const Color& c) {
    return ColorWord::Encode(c.r, c.g, c.b, c.a);
}

}  // namespace

int ModuleBoard::TileCount() const {
    return _tiles ? static_cast<int>(_tiles->modulesItems().size()) : 0;
}

ModuleItem* ModuleBoard::TileAt(int index) const {
    if (index < 1 || index > TileCount())
        return nullptr;
    return _tiles->modulesItems()[static_cast<std::size_t>(index - 1)].Get();
}

Ref<LinkPeer> ModuleBoard::PeerOf(int index) const {
    const UDPServer* hub = _hub.Get();
    const ModuleItem* tile = TileAt(index);
    return hub && tile && tile->module ? hub->PeerOf(*tile->module) : Ref<LinkPeer>();
}

std::vector<int> ModuleBoard::ConnectedTiles() const {
    std::vector<int> tiles;
    for (int k = 1; k <= TileCount(); ++k) {
        if (Connected(k))
            tiles.push_back(k);
    }
    return tiles;
}

std::vector<int> ModuleBoard::MissingTiles() const {
    std::vector<int> tiles;
    for (int k = 1; k <= TileCount(); ++k) {
        if (!Connected(k))
            tiles.push_back(k);
    }
    return tiles;
}

int ModuleBoard::TileOf(const LinkPeer& peer) const {
    for (int k = 1; k <= TileCount(); ++k) {
        if (Ref<LinkPeer> at = PeerOf(k); at && at->Id() == peer.Id())
            return k;
    }
    return 0;
}

void ModuleBoard::BindTiles() {
    const UDPServer* hub = _hub.Get();
    if (!hub)
        return;
    for (int k = 1; k <= TileCount(); ++k) {
        ModuleItem* tile = TileAt(k);
        const PeerTable::Entry* at = hub->clients().At(k - 1);
        if (!tile || tile->module || !at || !at->peer)
            continue;
        const NetAddress address = at->peer->Address();
        if (_tiles->NumberOf(address) == 0)
            tile->StandFor(address);
    }
}

std::uint64_t ModuleBoard::SendTo(NetCode code, std::uint64_t payload,
                                  const Ref<LinkPeer>& peer) const {
    UDPServer* hub = _hub.Get();
    LinkPeer* to = peer.Get();
    if (!hub || !to)
        return 0;  // no module at that position: there is nobody to tell
    return hub->SendData(code, payload, *to);
}

std::uint64_t ModuleBoard::SendToAll(NetCode code, std::uint64_t payload,
                                     const LinkPeer* tracked) const {
    UDPServer* hub = _hub.Get();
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

std::uint64_t ModuleBoard::SendToTiles(NetCode code, std::uint64_t payload,
                                       const LinkPeer* tracked) const {
    std::uint64_t trackedSend = 0;
    for (int k : ConnectedTiles()) {
        const Ref<LinkPeer> peer = PeerOf(k);
        const std::uint64_t sent = SendTo(code, payload, peer);
        if (peer.Get() == tracked)
            trackedSend = sent;
    }
    return trackedSend;
}

void ModuleBoard::Light(int index, const Color& color) {
    if (ModuleItem* tile = TileAt(index))
        tile->Light(color);
    Ref<LinkPeer> peer = PeerOf(index);
    const std::uint64_t sent = SendTo(NetCode::Tint, WordOf(color), peer);
    if (const LinkPeer* p = peer.Get(); p && sent != 0)
        _litSends[p->Id()] = sent;
}

void ModuleBoard::PutOut(int index) {
    if (ModuleItem* tile = TileAt(index))
        tile->SetIsOn(false);
    SendTo(NetCode::Tint, WordOf(_restColor), PeerOf(index));
}

void ModuleBoard::RestAll() const {
    for (int k = 1; k <= TileCount(); ++k) {
        if (ModuleItem* tile = TileAt(k))
            tile->SetIsOn(false);
    }
    SendToAll(NetCode::Tint, WordOf(_restColor));
}

void ModuleBoard::ShowSymbol(int index, const std::string& symbol, bool target) const {
    if (ModuleItem* tile = TileAt(index))
        tile->ShowSymbol(symbol, target);
}

void ModuleBoard::Show(std::span<const ModuleLight> lit) {
    for (int k = 1; k <= TileCount(); ++k) {
        auto light = std::find_if(lit.begin(), lit.end(),
                                  [k](const ModuleLight& l) { return l.module == k; });
        if (light != lit.end())
            Light(k, light->color);
        else
            PutOut(k);
    }
}

std::uint64_t ModuleBoard::LitSend(const LinkPeer& peer) const {
    auto lit = _litSends.find(peer.Id());
    return lit == _litSends.end() ? 0 : lit->second;
}

void ModuleBoard::Arm(std::span<const int> indices) {
    _armSends.clear();
    for (int k : indices) {
        Ref<LinkPeer> peer = PeerOf(k);
        const std::uint64_t sent = SendTo(NetCode::ColorGame, 0, peer);
        if (const LinkPeer* p = peer.Get(); p && sent != 0)
            _armSends[p->Id()] = sent;
    }
}

std::uint64_t ModuleBoard::ArmSend(const LinkPeer& peer) const {
    auto armed = _armSends.find(peer.Id());
    return armed == _armSends.end() ? 0 : armed->second;
}

bool ModuleBoard::Answered(int index) const {
    const LinkPeer* peer = PeerOf(index).Get();
    return !peer || Answered(*peer, ArmSend(*peer));
}

bool ModuleBoard::Answered(const LinkPeer& peer, std::uint64_t sendNumber) {
    return Acknowledged(peer, sendNumber) && !peer.Unanswering(Engine::Current().GetClock().Now());
}

std::vector<int> ModuleBoard::AnsweringTiles() const {
    std::vector<int> tiles;
    const double now = Engine::Current().GetClock().Now();
    for (int k = 1; k <= TileCount(); ++k) {
        const LinkPeer* peer = PeerOf(k).Get();
        if (peer && !peer->Unanswering(now))
            tiles.push_back(k);
    }
    return tiles;
}

bool ModuleBoard::Acknowledged(const LinkPeer& peer, std::uint64_t sendNumber) {
    const std::optional<Delivery> delivery =
        sendNumber ? peer.DeliveryOf(sendNumber) : std::nullopt;
    if (!delivery || delivery->ackedAt)
        return true;
    const RoundTrips trips = peer.RecentRoundTrips();
    return trips.count == 0 && trips.resentShare == 0;
}

}  // namespace Brellix
