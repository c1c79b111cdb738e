#pragma once

#include <cstdint>
#include <string>

#include "platform/net/LinkPeer.h"
#include "platform/net/SendStamps.h"

namespace Brellix {

class MemoryEndpoint;

// A peer of a MemoryEndpoint, with the same handshake states as on ENet.
class MemoryPeer final : public LinkPeer {
  public:
    enum class Side { Outgoing, Incoming };
    enum class State {
        Connecting,        // outgoing: request with the key sent, no answer yet
        AwaitingDecision,  // incoming: key received, nobody answered yet
        Connected,
        Closing,  // we disconnected it; its end is not reported
    };

    MemoryPeer(MemoryEndpoint& endpoint, int id, NetAddress address, Side side, std::uint64_t link)
        : _endpoint(endpoint), _id(id), _address(address), _side(side), _link(link) {}

    int Id() const override { return _id; }
    NetAddress Address() const override { return _address; }
    bool IsConnected() const override { return _state == State::Connected; }
    std::uint64_t Send(std::span<const std::uint8_t> bytes) override;
    std::optional<double> SentAt(std::uint64_t sendNumber) const override {
        return _sent.SentAt(sendNumber);
    }
    std::optional<Delivery> DeliveryOf(std::uint64_t sendNumber) const override {
        return _sent.Of(sendNumber);
    }
    RoundTrips RecentRoundTrips() const override { return _sent.RecentRoundTrips(); }
    std::optional<double> LastHeard() const override;
    int RoundTripTime() const override;
    // The other end acknowledged a message of ours (stamped with this end's poll).
    void Acknowledged(std::uint64_t sendNumber, double at, int transmissions) {
        _sent.Acknowledge(sendNumber, at, transmissions);
    }

    Side GetSide() const { return _side; }
    State GetState() const { return _state; }
    void SetState(State state) { _state = state; }
    bool Pending() const {
        return _state == State::Connecting || _state == State::AwaitingDecision;
    }
    std::uint64_t Link() const { return _link; }

    double deadline = 0;                 // when the handshake must be over
    double nextLatencyReport = 0;        // when the listener hears the round trip next
    std::uint64_t remote = 0;            // the other endpoint's serial, once it was heard
    bool silent = false;                 // found silent for the time-out at the last poll
    std::uint64_t silentSincePolls = 0;  // how often the other end had been polled then

    // Makes every Ref to this peer read as empty (the endpoint lets it go).
    void Retire() {
        _state = State::Closing;
        RetireRefs();
    }

  private:
    MemoryEndpoint& _endpoint;
    SendStamps _sent;
    int _id;
    NetAddress _address;
    Side _side;
    std::uint64_t _link;
    State _state = State::Connecting;
};

}  // namespace Brellix
