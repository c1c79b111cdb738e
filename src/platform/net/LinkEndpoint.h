#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/ErrorOr.h"
#include "platform/net/LinkPeer.h"
#include "platform/net/NetAddress.h"

namespace Brellix {

// One endpoint of the module link: a UDP socket with its peers, bound to one listener.
class LinkEndpoint {
  public:
    virtual ~LinkEndpoint() = default;

    // How often the library does its own housekeeping, in milliseconds (the ENet adapter does
    // it on every poll and does not use the value).
    virtual void SetUpdateTime(int milliseconds) = 0;

    // Binds every local IPv4 address on `port` (0: any free port). Fails, in a line a person can
    // read, when the port is taken, not allowed or not a port; starting a running endpoint
    // changes nothing and fails too.
    virtual Status Start(int port) = 0;
    // Sends each peer a disconnect notice and closes the socket. Nothing queued is reported.
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    // The bound port, 0 when not running.
    virtual int LocalPort() const = 0;

    // Whether incoming discovery requests reach the listener (responses always do).
    virtual void SetDiscoveryEnabled(bool enabled) = 0;
    virtual bool DiscoveryEnabled() const = 0;
    // Where discovery requests are broadcast.
    virtual void SetBroadcastAddress(std::string address) = 0;

    virtual void SendDiscoveryRequest(std::span<const std::uint8_t> data, int port) = 0;
    virtual void SendDiscoveryResponse(std::span<const std::uint8_t> data,
                                       const NetAddress& remote) = 0;
    virtual void SendUnconnectedMessage(std::span<const std::uint8_t> data,
                                        const NetAddress& remote) = 0;

    // Connects presenting `key`. An address already connecting or connected returns that peer.
    // A failed attempt (unknown host, no hub, refused) is reported as a disconnection.
    virtual LinkPeer* Connect(std::string_view host, int port, std::string_view key) = 0;
    virtual LinkPeer* Connect(const NetAddress& address, std::string_view key) = 0;

    // Peers accepted and not disconnected.
    virtual int ConnectedPeersCount() const = 0;

    // Delivers every queued event to the listener, one after another, before returning. `now` is
    // the time on the clock the endpoint was made with (the engine's), in seconds.
    virtual void Poll(double now) = 0;
    // How far a receipt or send stamp may be from the moment the packet crossed the socket, in
    // seconds: the bound a time measured between two stamps carries on top of the network's.
    virtual double StampResolution() const = 0;
};

}  // namespace Brellix
