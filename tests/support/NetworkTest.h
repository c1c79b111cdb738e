#pragma once

#include "platform/engine/EngineFixture.h"
#include "platform/net/LinkEndpointFactory.h"
#include "platform/net/MemoryNetwork.h"

namespace Brellix::Testing {

// An engine on the manual clock whose link runs on an in-memory network: the connections the
// components under test make get their endpoints from `network`, and so do the test's own ends.
// With no latency set, a packet arrives at the first poll after it was sent, even with the clock
// standing still.
class NetworkTest : public EngineTest {
  protected:
    NetworkTest() { engine.Provide<LinkEndpointFactory>(network); }

    MemoryNetwork network;
};

}  // namespace Brellix::Testing
