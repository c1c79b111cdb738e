#pragma once

#include <memory>
#include <string_view>

#include "platform/net/LinkEndpointFactory.h"
#include "platform/net/MemoryNetwork.h"
#include "support/LinkRecorder.h"

namespace Brellix::Testing {

// A recorder with an endpoint of its own, made by `network`: a module or a hub wherever the other
// end is under test.
class NetworkEnd final : public LinkRecorder {
  public:
    explicit NetworkEnd(LinkEndpointFactory& network)
        : _owned(network.Make(*this)), endpoint(*_owned) {
        answering = &endpoint;
    }
    // On another loopback address, so it may hold a port another end holds.
    NetworkEnd(MemoryNetwork& network, std::string_view host)
        : _owned(network.Make(*this, host)), endpoint(*_owned) {
        answering = &endpoint;
    }
    NetworkEnd(const NetworkEnd&) = delete;
    NetworkEnd& operator=(const NetworkEnd&) = delete;

  private:
    std::unique_ptr<LinkEndpoint> _owned;

  public:
    LinkEndpoint& endpoint;
};

}  // namespace Brellix::Testing
