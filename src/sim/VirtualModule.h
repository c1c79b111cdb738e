#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <memory>
#include "link/NetCode.h"

#include "platform/net/LinkEndpointFactory.h"
#include "platform/net/LinkListener.h"
#include "sim/TouchRecord.h"

namespace Brellix {

// A simulated light-and-touch module. It speaks the real link from its own ENet host on an
// ephemeral port, exactly as hardware does: it connects to the hub with the key, answers a
// pairing request after a short delay, shows what the hub sends, and reports one touch per arming.
class VirtualModule final : public LinkListener {
  public:
    using Report = std::function<void(const std::string&)>;

    VirtualModule(LinkEndpointFactory& endpoints, int index, NetAddress hub, std::string key,
                  std::uint32_t seed, Report report);

    // Opens the module's socket and asks the hub for a connection.
    // `localPort` 0 takes any; a fixed one brings a restarted module back at its old address.
    Status Start(int localPort = 0);
    // Handles the link and whatever is due at `now` (seconds on the modules' clock).
    void Pump(double now);

    int Index() const { return _index; }
    bool Connected() const { return _hub && _hub->IsConnected(); }
    int LocalPort() const { return _endpoint->LocalPort(); }

    // What a person looking at the module sees.
    bool Armed() const { return _armed; }
    // Armed, and showing what it was armed with (not switched to another colour since): a letter,
    // a number, or a colour other than the rest colour.
    bool Lit() const;
    // The colour the hub shows between sequences, once it has been seen.
    std::optional<std::uint32_t> RestColor() const { return _restColor; }
    double ArmedAt() const { return _armedAt; }
    std::uint64_t ArmSerial() const { return _armSerial; }
    std::uint32_t Color() const { return _color; }
    double ColorChangedAt() const { return _colorChangedAt; }
    std::optional<std::uint16_t> Letter() const { return _letter; }
    std::optional<std::uint64_t> Number() const { return _number; }
    int PairingNumber() const { return _pairingNumber; }

    // A finger on the module: reports the touch if it is armed. `target` is what the player was
    // after and `litAt` when that target lit, and `player` who touched (in a duel), for the record.
    bool Touch(double now, int target, double litAt, int player = 0);
    const std::vector<TouchRecord>& Touches() const { return _touches; }

  private:
    void OnConnectionRequest(ConnectionRequest& request) override { request.Reject(); }
    void OnNetworkReceive(LinkPeer& peer, LinkReader& reader, DeliveryMethod method,
                          double receivedAt) override;
    void OnPeerConnected(LinkPeer& peer) override;
    void OnPeerDisconnected(LinkPeer& peer, const DisconnectInfo& info) override;

    void OnMessage(NetCode code, std::uint64_t payload);
    void HandleMessage(NetCode code, std::uint64_t payload);
    void Arm(NetCode code);
    void Send(NetCode code, std::uint64_t payload);
    void Say(const std::string& line) const;

    int _index;
    NetAddress _hubAddress;
    std::string _key;
    std::mt19937 _random;
    Report _report;
    std::unique_ptr<LinkEndpoint> _endpoint;
    Ref<LinkPeer> _hub;
    double _now = 0;
    double _messageAt = 0;  // when the message being handled crossed the module's socket
    double _reconnectAt = -1;

    bool _armed = false;
    bool _tintedSinceArmed = false;
    NetCode _armedWith = NetCode::None;
    double _armedAt = -1;
    std::uint64_t _armSerial = 0;
    std::uint32_t _color = 0;
    std::optional<std::uint32_t> _restColor;
    NetCode _lastCode = NetCode::None;
    double _colorChangedAt = -1;
    std::optional<std::uint16_t> _letter;
    std::optional<std::uint64_t> _number;
    int _pairingNumber = 0;
    double _pairingReplyAt = -1;
    std::vector<TouchRecord> _touches;
};

}  // namespace Brellix
