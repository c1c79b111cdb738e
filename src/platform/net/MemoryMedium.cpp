#include "platform/net/MemoryMedium.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cmath>

#include "platform/net/MemoryEndpoint.h"

namespace Brellix {

namespace {

// ENet gives a packet up, and its peer soon after, once it was sent this many times.
constexpr int MaxTransmissions = 32;
// How long a packet is sent again to an address nobody holds (ENet's peer gives up by then).
constexpr double GiveUpAfter = 5.0;
// The shortest retransmission time-out, seconds (ENet's clock counts milliseconds).
constexpr double MinRetransmit = 0.001;

std::uint32_t HostOrder(std::uint32_t host) {
    return ntohl(host);
}
bool IsLoopback(std::uint32_t host) {
    return (HostOrder(host) >> 24) == 127;
}
// 255.255.255.255, or a subnet's broadcast address such as 127.255.255.255.
bool IsBroadcast(std::uint32_t host) {
    return (HostOrder(host) & 0xFF) == 0xFF;
}

}  // namespace

bool MemoryMedium::Bind(MemoryEndpoint& endpoint, std::uint32_t host, int port, NetAddress& bound) {
    auto taken = [&](int p) {
        return std::any_of(_bound.begin(), _bound.end(), [&](const MemoryEndpoint* e) {
            return e->Address().port == p && e->Address().host == host;
        });
    };
    if (port == 0) {
        for (int tries = 0; tries < 16384 && taken(_nextEphemeral); ++tries)
            _nextEphemeral = _nextEphemeral >= 65535 ? 49152 : _nextEphemeral + 1;
        port = _nextEphemeral;
        _nextEphemeral = _nextEphemeral >= 65535 ? 49152 : _nextEphemeral + 1;
    }
    if (taken(port))
        return false;
    bound = NetAddress{host, static_cast<std::uint16_t>(port)};
    _bound.push_back(&endpoint);
    _liveness[endpoint.Serial()].lastPolled = _now;  // alive from the moment it holds its port
    return true;
}

void MemoryMedium::Unbind(const MemoryEndpoint& endpoint) {
    std::erase(_bound, &endpoint);
}

std::vector<MemoryEndpoint*> MemoryMedium::Receivers(const NetAddress& to) const {
    std::vector<MemoryEndpoint*> receivers;
    for (MemoryEndpoint* e : _bound) {
        NetAddress at = e->Address();
        if (at.port != to.port)
            continue;
        bool reaches = at.host == to.host || IsBroadcast(to.host) ||
                       (IsLoopback(to.host) && IsLoopback(at.host));
        if (reaches)
            receivers.push_back(e);
    }
    return receivers;
}

double MemoryMedium::Flight() {
    double flight = conditions.latency;
    if (conditions.jitter > 0)
        flight +=
            std::uniform_real_distribution<double>(-conditions.jitter, conditions.jitter)(_random);
    return std::max(0.0, flight);
}

bool MemoryMedium::Lost() {
    return conditions.loss > 0 &&
           std::uniform_real_distribution<double>(0, 1)(_random) < conditions.loss;
}

void MemoryMedium::SendUnreliable(Packet packet, const NetAddress& to) {
    for (MemoryEndpoint* receiver : Receivers(to)) {
        if (Lost())
            continue;
        Packet copy = packet;
        copy.arriveAt = _now + Flight();
        copy.order = ++_lastOrder;
        receiver->Arrive(std::move(copy));
    }
}

double MemoryMedium::RetransmitTimeout() const {
    return std::max(MinRetransmit, 2 * conditions.latency + 4 * conditions.jitter);
}

void MemoryMedium::SendReliable(Packet packet, const NetAddress& to) {
    Transmit(Retry{std::move(packet), to, _now, RetransmitTimeout(), 1, _now + GiveUpAfter});
}

void MemoryMedium::Transmit(Retry retry) {
    std::vector<MemoryEndpoint*> receivers = Receivers(retry.to);
    if (receivers.empty()) {
        // Nobody there yet: sent again at each time-out, as ENet does, until the sender gives up.
        if (retry.transmissions < MaxTransmissions &&
            retry.leaves + retry.timeout <= retry.giveUpAt) {
            retry.leaves += retry.timeout;
            retry.timeout *= 2;
            ++retry.transmissions;
            _retries.push_back(std::move(retry));
        }
        return;
    }
    // Retransmitted until one copy gets through, each time-out twice the last.
    Packet packet = std::move(retry.packet);
    double leaves = retry.leaves;
    double timeout = retry.timeout;
    int transmissions = retry.transmissions;
    while (Lost()) {
        if (++transmissions > MaxTransmissions)
            return;
        leaves += timeout;
        timeout *= 2;
    }
    // Later packets of one sender on one connection never overtake earlier ones.
    double& last = _lastArrival[{packet.link, packet.sender}];
    packet.arriveAt = std::max(leaves + Flight(), last);
    last = packet.arriveAt;
    packet.order = ++_lastOrder;
    receivers.front()->Arrive(std::move(packet));
}

void MemoryMedium::Polled(std::uint64_t serial, double now) {
    _now = std::max(_now, now);
    if (!_retries.empty()) {
        auto due = std::stable_partition(_retries.begin(), _retries.end(),
                                         [&](const Retry& r) { return r.leaves > _now; });
        std::vector<Retry> sending(std::make_move_iterator(due),
                                   std::make_move_iterator(_retries.end()));
        _retries.erase(due, _retries.end());
        for (Retry& r : sending)
            Transmit(std::move(r));
    }
    Liveness& l = _liveness[serial];
    l.lastPolled = _now;
    ++l.polls;
}

double MemoryMedium::LastPolled(std::uint64_t serial) const {
    auto it = _liveness.find(serial);
    return it == _liveness.end() ? -1e300 : it->second.lastPolled;
}

std::uint64_t MemoryMedium::PollCount(std::uint64_t serial) const {
    auto it = _liveness.find(serial);
    return it == _liveness.end() ? 0 : it->second.polls;
}

std::size_t MemoryMedium::InFlight() const {
    std::size_t n = 0;
    for (const MemoryEndpoint* e : _bound)
        n += e->Queued();
    return n;
}

int MemoryMedium::RoundTripMs() const {
    return static_cast<int>(std::lround(2 * conditions.latency * 1000));
}

}  // namespace Brellix
