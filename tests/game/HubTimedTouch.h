#pragma once

#include <cstdint>

#include "game/TouchJudge.h"
#include "platform/net/LinkEndpoint.h"

namespace Brellix::Testing {

// A touch report from the module at `toModule` judged as a game judges it, with what the hub's
// endpoint knows of its arming (the send number `arming`) and of the module's link.
inline TouchJudge::Verdict JudgeLikeTheHub(const LinkPeer& toModule, const LinkEndpoint& hub,
                                           std::uint64_t arming, double receivedAt, double litAt,
                                           double frameTime) {
    TouchJudge::Touch touch;
    touch.peerId = toModule.Id();
    touch.receivedAt = receivedAt;
    touch.frameTime = frameTime;
    touch.SetArming(toModule.DeliveryOf(arming));
    touch.roundTrips = toModule.RecentRoundTrips();
    touch.rttMs = toModule.RoundTripTime();
    touch.stampResolutionMs = hub.StampResolution() * 1000;
    TouchJudge judge;
    judge.SetRules({3.0, 0.100});
    judge.Arm({1, toModule.Id(), litAt});
    return judge.OnTouch(touch);
}

}  // namespace Brellix::Testing
