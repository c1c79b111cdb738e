#pragma once

#include <cstdint>
#include <memory>

#include "platform/net/LinkPeer.h"
#include "platform/net/PeerHandshake.h"
#include "platform/net/PeerTelemetry.h"

namespace Brellix {

class EnetHostThread;

// A peer of an EnetEndpoint as the polling thread sees it: its handshake state, and the
// measures its host's thread keeps for it.
class EnetPeer final : public LinkPeer {
  public:
    using Side = PeerHandshake::Side;
    using State = PeerHandshake::State;

    EnetPeer(EnetHostThread* host, int connection, NetAddress address, Side side,
             std::shared_ptr<PeerTelemetry> telemetry);

    int Id() const override { return _connection; }
    NetAddress Address() const override { return _address; }
    bool IsConnected() const override { return _state == State::Connected; }
    std::uint64_t Send(std::span<const std::uint8_t> bytes) override;
    std::optional<double> SentAt(std::uint64_t sendNumber) const override {
        return _telemetry->SentAt(sendNumber);
    }
    std::optional<Delivery> DeliveryOf(std::uint64_t sendNumber) const override {
        return _telemetry->DeliveryOf(sendNumber);
    }
    RoundTrips RecentRoundTrips() const override { return _telemetry->RecentRoundTrips(); }
    std::optional<double> LastHeard() const override { return _telemetry->LastHeard(); }
    int RoundTripTime() const override { return _telemetry->RoundTripMs(); }
    LinkHealth Health() const override { return _telemetry->Health(); }

    Side GetSide() const { return _side; }
    State GetState() const { return _state; }
    void SetState(State state) { _state = state; }

    // When the handshake must be over, and when the next latency report is due (clock seconds).
    double deadline = 0;
    double nextLatencyReport = 0;

    // Makes every Ref to this peer read as empty and cuts it off its host (the endpoint lets it
    // go).
    void Retire();

  private:
    EnetHostThread* _host;
    int _connection;
    NetAddress _address;
    Side _side;
    State _state = PeerHandshake::Initial();
    std::shared_ptr<PeerTelemetry> _telemetry;
    std::uint64_t _lastSend = 0;
};

}  // namespace Brellix
