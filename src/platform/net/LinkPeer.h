#pragma once

#include <cstdint>
#include <span>

#include "platform/engine/Ref.h"
#include "platform/net/NetAddress.h"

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
    // One reliable, ordered link message; it leaves at once. Dropped when not connected.
    virtual void Send(std::span<const std::uint8_t> bytes) = 0;
    // Round-trip time as last measured, in milliseconds.
    virtual int RoundTripTime() const = 0;
};

}  // namespace Brellix
