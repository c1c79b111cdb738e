#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/net/NetAddress.h"

namespace Brellix {

class LinkPeer;

// A pending connection request, valid during the listener call that reports it. A request that is
// neither accepted nor rejected in that call is left to expire (the requester is told after 3 s).
class ConnectionRequest {
  public:
    virtual ~ConnectionRequest() = default;

    virtual NetAddress RemoteEndPoint() const = 0;
    // The key the requester presented, as it came.
    virtual std::span<const std::uint8_t> Data() const = 0;
    // Accepts when the presented key is exactly `key` and rejects otherwise. Returns the new peer,
    // or nullptr when rejected.
    virtual LinkPeer* AcceptIfKey(std::string_view key) = 0;
    virtual void Reject() = 0;

  protected:
    // Whether the presented key is exactly `key`, byte for byte.
    bool Presented(std::string_view key) const {
        std::span<const std::uint8_t> given = Data();
        return given.size() == key.size() &&
               std::equal(given.begin(), given.end(), key.begin(), [](std::uint8_t a, char b) {
                   return a == static_cast<std::uint8_t>(b);
               });
    }
};

}  // namespace Brellix
