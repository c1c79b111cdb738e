#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/net/LinkEndpointFactory.h"
#include "platform/net/MemoryMedium.h"

namespace Brellix {

// A network that lives in memory, for tests: its endpoints speak the link to each other as ENet
// endpoints do over UDP, with the latency, jitter and loss it is set to. Nothing happens between
// polls, so the time fed into Poll is all that drives it: the network's time is the latest time
// fed to any of its endpoints. The same seed and the same calls give the same run. Endpoints may
// outlive the network object; they share its medium. Single-threaded, like the frame loop.
class MemoryNetwork final : public LinkEndpointFactory {
  public:
    explicit MemoryNetwork(std::uint32_t seed = 1);

    // Endpoints on 127.0.0.1.
    std::unique_ptr<LinkEndpoint> Make(LinkListener& listener) override;
    // Endpoints on another address of the network ("10.0.0.2"), as another device would be.
    std::unique_ptr<LinkEndpoint> Make(LinkListener& listener, std::string_view host);

    // One-way latency and its variation either way, in seconds, for every packet.
    void SetLatency(double latency, double jitter = 0);
    // What the packets sent from `sender` meet instead (one direction of its paths): so the way
    // from a hub to its modules may be slower, or less steady, than the way back.
    void SetConditionsFrom(const NetAddress& sender, MemoryMedium::Conditions from);
    // The probability that one transmission is lost. A lost reliable packet (or its lost
    // acknowledgement) makes it be sent again after a retransmission time-out, so on the link the
    // loss shows as delay and as more than one transmission; discovery datagrams are simply lost.
    void SetLoss(double probability);
    // The first transmission of the next reliable packet `sender` sends is lost, whatever the
    // loss is set to: a loss placed where a test wants it.
    void LoseNextFrom(const NetAddress& sender) { _medium->LoseNextFrom(sender); }
    const MemoryMedium::Conditions& Conditions() const { return _medium->conditions; }
    // Packets on their way or waiting for their receiver's poll: 0 when the network is quiet.
    std::size_t InFlight() const { return _medium->InFlight(); }

  private:
    std::shared_ptr<MemoryMedium> _medium;
};

}  // namespace Brellix
