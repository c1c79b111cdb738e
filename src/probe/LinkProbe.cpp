#include "probe/LinkProbe.h"

#include <algorithm>

#include "link/Config.h"
#include "link/LinkMessage.h"
#include "platform/stats/Percentile.h"

namespace Brellix {

namespace {

bool IsTouchReport(NetCode code) {
    return code == NetCode::ColorGame || code == NetCode::LetterGame || code == NetCode::NumberGame;
}

}  // namespace

LinkProbe::LinkProbe(const Clock& clock, std::string key, int pingIntervalMs)
    : _key(std::move(key)), _endpoint(*this, clock) {
    _endpoint.SetPingInterval(static_cast<std::uint32_t>(pingIntervalMs));
}

Status LinkProbe::Start(int port) {
    return _endpoint.Start(port);
}

void LinkProbe::Poll(double now) {
    _endpoint.Poll(now);
}

int LinkProbe::ConnectedCount() const {
    return _endpoint.ConnectedPeersCount();
}

void LinkProbe::Sample() {
    for (Module& m : _modules) {
        if (LinkPeer* peer = m.peer.Get()) {
            LinkHealth health = peer->Health();
            m.roundTrips.push_back(health.roundTripMs);
            m.loss = health.packetLoss;
        }
    }
}

std::vector<LinkProbe::Row> LinkProbe::Rows() const {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < _modules.size(); ++i) {
        const Module& m = _modules[i];
        Row row;
        row.number = static_cast<int>(i) + 1;
        row.address = m.address;
        row.connected = static_cast<bool>(m.peer);
        row.samples = static_cast<int>(m.roundTrips.size());
        row.p50Ms = Percentile(m.roundTrips, 0.50);
        row.p99Ms = Percentile(m.roundTrips, 0.99);
        row.maxMs = Percentile(m.roundTrips, 1.0);
        row.loss = m.loss;
        row.clock = m.resolutionMicros ? "módulo (±" + std::to_string(*m.resolutionMicros) + " µs)"
                                       : "central";
        rows.push_back(row);
    }
    return rows;
}

void LinkProbe::OnConnectionRequest(ConnectionRequest& request) {
    if (_endpoint.ConnectedPeersCount() >= Config::MaxConnections)
        request.Reject();
    else
        request.AcceptIfKey(_key);
}

void LinkProbe::OnPeerConnected(LinkPeer& peer) {
    _modules.push_back({Ref<LinkPeer>(peer), peer.Address(), {}, 0, std::nullopt});
}

void LinkProbe::OnNetworkReceive(LinkPeer& peer, LinkReader& reader, DeliveryMethod, double) {
    std::uint64_t word = 0;
    if (!reader.TryGetULong(word) ||
        !IsTouchReport(static_cast<NetCode>(LinkMessage::CodeOf(word))))
        return;
    const std::uint64_t payload = LinkMessage::PayloadOf(word);
    if ((payload & 1) == 0)
        return;  // timed by the hub
    for (Module& m : _modules) {
        if (m.peer.Get() == &peer)
            m.resolutionMicros = std::max<int>(1, static_cast<int>((payload >> 1) & 0xFFF));
    }
}

}  // namespace Brellix
