#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "platform/net/NetAddress.h"

namespace Brellix {

class LinkPeer;

// A pending connection request, valid during the listener call that reports it. A request that is
// neither accepted nor rejected in that call is left to expire (the requester is told after 3 s).
//
// Both endpoints hand the listener this one class: it keeps the request's answer (the first one
// counts) and leaves carrying it out to the endpoint that made it.
class ConnectionRequest {
  public:
    // What the endpoint does once the listener has answered; each is called at most once, and
    // only one of the two.
    struct Actions {
        std::function<void()> accept;
        std::function<void()> reject;
    };

    // `key` is the key the requester presented; it must outlive the request, as `peer` must.
    ConnectionRequest(LinkPeer& peer, std::span<const std::uint8_t> key, Actions actions);
    ConnectionRequest(const ConnectionRequest&) = delete;
    ConnectionRequest& operator=(const ConnectionRequest&) = delete;

    NetAddress RemoteEndPoint() const;
    // The key the requester presented, as it came.
    std::span<const std::uint8_t> Data() const { return _key; }
    // Accepts when the presented key is exactly `key`, byte for byte, and rejects otherwise.
    // Returns the new peer, or nullptr when rejected (or when the endpoint could not connect it).
    // Asked again, it answers as it did the first time.
    LinkPeer* AcceptIfKey(std::string_view key);
    // Does nothing once the request is answered.
    void Reject();

    bool Answered() const { return _answered; }

  private:
    bool Presented(std::string_view key) const;
    LinkPeer* Connected() const;

    LinkPeer& _peer;
    std::span<const std::uint8_t> _key;
    Actions _actions;
    bool _answered = false;
};

}  // namespace Brellix
