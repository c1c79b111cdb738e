#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/engine/Ref.h"
#include "platform/net/Delivery.h"
#include "platform/net/LinkHealth.h"
#include "platform/net/NetAddress.h"
#include "platform/net/RoundTrips.h"

namespace Brellix {

// One connection of an endpoint. Owned by the endpoint; everyone else holds a Ref<LinkPeer>, which
// reads as empty once the endpoint has let the peer go (after its disconnection was reported).
class LinkPeer : public Trackable {
  public:
    // Unique among the endpoint's peers.
    virtual int Id() const = 0;
    virtual NetAddress Address() const = 0;
    // Accepted and not yet disconnected.
    virtual bool IsConnected() const = 0;
    // One reliable, ordered link message; it leaves at once. Returns its send number (counting
    // from 1 per peer), or 0 when it was dropped because the peer is not connected.
    virtual std::uint64_t Send(std::span<const std::uint8_t> bytes) = 0;
    // When the message with that send number left, on the endpoint's clock, in seconds; empty
    // when it has not left yet or is too old to be remembered.
    virtual std::optional<double> SentAt(std::uint64_t sendNumber) const = 0;
    // What became of the message with that send number: when it left, when the peer
    // acknowledged it and after how many transmissions; empty as for SentAt. Endpoints that see
    // no acknowledgements report the send alone.
    virtual std::optional<Delivery> DeliveryOf(std::uint64_t sendNumber) const {
        auto sentAt = SentAt(sendNumber);
        return sentAt ? std::optional<Delivery>(
                            Delivery{*sentAt, std::nullopt, 1, std::nullopt, false})
                      : std::nullopt;
    }
    // The round trips of the recent messages the peer acknowledged at their first transmission,
    // each from its send stamp to its acknowledgement's receipt stamp.
    virtual RoundTrips RecentRoundTrips() const { return {}; }
    // When this end last heard anything from the peer (an acknowledgement, the answer to a
    // ping), on the endpoint's clock; none when the endpoint does not tell.
    virtual std::optional<double> LastHeard() const { return std::nullopt; }

    // How long a healthy peer may go unheard: the link pings a quiet peer every 0.1 s, so a
    // moment for that and a few of its own round trips, never more than 1 s.
    static constexpr double MinAnswerWait = 0.3, MaxAnswerWait = 1.0;
    // Whether the peer has been silent at `now` (the endpoint's clock) for longer than that: it
    // may be gone, or out of reach.
    bool Unanswering(double now) const {
        const std::optional<double> heard = LastHeard();
        if (!heard)
            return false;
        const double wait = std::clamp(MinAnswerWait + 4 * RecentRoundTrips().maxMs / 1000,
                                       MinAnswerWait, MaxAnswerWait);
        return now - *heard > wait;
    }
    // Round-trip time as last measured, in milliseconds.
    virtual int RoundTripTime() const = 0;
    // The link's health toward this peer (docs/link-protocol.md, "Link health"). Endpoints that
    // measure no more than the round-trip time report just that.
    virtual LinkHealth Health() const {
        const int rtt = RoundTripTime();
        return LinkHealth{rtt, rtt, rtt, 0, 0};
    }
};

}  // namespace Brellix
