#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/net/EnetEndpoint.h"
#include "platform/net/LinkListener.h"

namespace Brellix {

// Admits the modules that join the hub's port and measures the link to each: ENet's round-trip
// time, sampled once per ping, and its loss; and which clock each can time a touch by. What
// `brellix probe` prints, a coach's timing certificate for a set of modules.
class LinkProbe final : public LinkListener {
  public:
    struct Row {
        int number = 0;  // in the order the modules joined, from 1
        NetAddress address;
        bool connected = false;
        int samples = 0;
        // Nearest-rank percentiles of the round trips; none without a sample.
        std::optional<int> p50Ms, p99Ms, maxMs;
        double loss = 0;    // 0 to 1
        std::string clock;  // "central", or the module's own with its resolution
    };

    LinkProbe(const Clock& clock, std::string key, int pingIntervalMs);

    Status Start(int port);
    void Poll(double now);
    int ConnectedCount() const;
    // Takes one round-trip sample of every connected module; call once per ping interval.
    void Sample();
    std::vector<Row> Rows() const;

  private:
    struct Module {
        Ref<LinkPeer> peer;
        NetAddress address;
        std::vector<int> roundTrips;
        double loss = 0;
        std::optional<int> resolutionMicros;  // set once it reports a touch by its own clock
    };

    void OnConnectionRequest(ConnectionRequest& request) override;
    void OnNetworkReceive(LinkPeer& peer, LinkReader& reader, DeliveryMethod,
                          double receivedAt) override;
    void OnPeerConnected(LinkPeer& peer) override;

    std::string _key;
    EnetEndpoint _endpoint;
    std::vector<Module> _modules;
};

}  // namespace Brellix
