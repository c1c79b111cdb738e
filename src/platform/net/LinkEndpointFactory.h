#pragma once

#include <memory>

#include "platform/net/LinkEndpoint.h"
#include "platform/net/LinkListener.h"

namespace Brellix {

// Makes the endpoints of the link, so that code using the link never names an implementation:
// the application makes ENet endpoints, tests may make endpoints on another network.
class LinkEndpointFactory {
  public:
    virtual ~LinkEndpointFactory() = default;
    virtual std::unique_ptr<LinkEndpoint> Make(LinkListener& listener) = 0;
};

}  // namespace Brellix
