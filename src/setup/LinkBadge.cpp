#include "setup/LinkBadge.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace Brellix {

LinkBadge::Reading LinkBadge::Read(const LinkHealth& health, int limitMs) {
    const int roundTrip = health.roundTripP99Ms;
    const long lossPercent = std::lround(health.packetLoss * 100);
    return {std::to_string(roundTrip) + " ms · " + std::to_string(lossPercent) + " %",
            roundTrip > limitMs};
}

void LinkBadge::Watch(Ref<LinkPeer> peer) {
    _peer = std::move(peer);
    LinkPeer* watched = _peer.Get();
    GetObject().SetActive(watched != nullptr);
    if (watched)
        Show(*watched);
}

void LinkBadge::Update() {
    LinkPeer* peer = _peer.Get();
    if (!peer) {  // let go by its endpoint
        GetObject().SetActive(false);
        return;
    }
    if (Engine::Current().FrameTime() >= _nextRead)
        Show(*peer);
}

void LinkBadge::Show(const LinkPeer& peer) {
    _nextRead = Engine::Current().FrameTime() + RefreshPeriod;
    const Reading reading = peer.Unanswering(Engine::Current().GetClock().Now())
                                ? Reading{"sin respuesta", true}
                                : Read(peer.Health(), limitMs);
    _marked = reading.marked;
    if (Text* text = label.Get()) {
        text->text = reading.text;
        text->bold = reading.marked;
        text->color = reading.marked ? markedTextColor : plainTextColor;
    }
    if (Image* image = strap.Get())
        image->color = reading.marked ? markedColor : plainColor;
}

}  // namespace Brellix
