#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Clock.h"
#include "platform/net/LinkPeer.h"
#include "platform/net/SendStamps.h"

struct _ENetPeer;

namespace Brellix {

// A peer of an EnetEndpoint, with the handshake state that sits on top of ENet's own.
class EnetPeer final : public LinkPeer {
  public:
    enum class Side { Outgoing, Incoming };
    enum class State {
        Connecting,        // outgoing: ENet handshake under way
        AwaitingAnswer,    // outgoing: key sent, waiting for the accept byte
        AwaitingKey,       // incoming: ENet connected, key not yet received
        AwaitingDecision,  // incoming: key received, nobody answered yet
        Connected,
        Closing,  // we disconnected it; its end is not reported
    };

    // `raw` may be null for an attempt that never reached ENet (it is reported as failed).
    EnetPeer(_ENetPeer* raw, const Clock& clock, int id, NetAddress address, Side side);

    int Id() const override { return _id; }
    NetAddress Address() const override { return _address; }
    bool IsConnected() const override { return _state == State::Connected; }
    std::uint64_t Send(std::span<const std::uint8_t> bytes) override;
    std::optional<double> SentAt(std::uint64_t sendNumber) const override {
        return _sent.SentAt(sendNumber);
    }
    int RoundTripTime() const override;

    _ENetPeer* Raw() const { return _raw; }
    Side GetSide() const { return _side; }
    State GetState() const { return _state; }
    void SetState(State state) { _state = state; }
    bool Pending() const { return _state != State::Connected && _state != State::Closing; }

    // When the handshake must be over (ENet milliseconds).
    std::uint32_t deadline = 0;
    std::uint32_t nextLatencyReport = 0;
    std::string key;  // outgoing: what to present

    // Makes every Ref to this peer read as empty (the endpoint lets it go).
    void Retire() { RetireRefs(); }

  private:
    _ENetPeer* _raw;
    const Clock& _clock;
    SendStamps _sent;
    int _id;
    NetAddress _address;
    Side _side;
    State _state;
};

}  // namespace Brellix
