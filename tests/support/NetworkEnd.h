#pragma once

#include <memory>

#include "platform/net/LinkEndpointFactory.h"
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
    NetworkEnd(const NetworkEnd&) = delete;
    NetworkEnd& operator=(const NetworkEnd&) = delete;

  private:
    std::unique_ptr<LinkEndpoint> _owned;

  public:
    LinkEndpoint& endpoint;
};

}  // namespace Brellix::Testing
