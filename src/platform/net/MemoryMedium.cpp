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

void MemoryMedium::SetConditionsFrom(const NetAddress& sender, Conditions from) {
    _from[{sender.host, sender.port}] = from;
}

const MemoryMedium::Conditions& MemoryMedium::From(const NetAddress& sender) const {
    auto it = _from.find({sender.host, sender.port});
    return it == _from.end() ? conditions : it->second;
}

double MemoryMedium::Flight(const Conditions& path) {
    double flight = path.latency;
    if (path.jitter > 0)
        flight += std::uniform_real_distribution<double>(-path.jitter, path.jitter)(_random);
    return std::max(0.0, flight);
}

bool MemoryMedium::Lost(const Conditions& path) {
    return path.loss > 0 && std::uniform_real_distribution<double>(0, 1)(_random) < path.loss;
}

void MemoryMedium::SendUnreliable(Packet packet, const NetAddress& to) {
    const Conditions& path = From(packet.from);
    for (MemoryEndpoint* receiver : Receivers(to)) {
        if (Lost(path))
            continue;
        Packet copy = packet;
        copy.arriveAt = _now + Flight(path);
        copy.order = ++_lastOrder;
        receiver->Arrive(std::move(copy));
    }
}

// As ENet's: a round trip and four times its variation, here both ways' latency and jitter.
double MemoryMedium::RetransmitTimeout(const NetAddress& from, const NetAddress& to) const {
    const Conditions& out = From(from);
    const Conditions& back = From(to);
    return std::max(MinRetransmit, out.latency + back.latency + 2 * (out.jitter + back.jitter));
}

void MemoryMedium::SendReliable(Packet packet, const NetAddress& to) {
    const double timeout = RetransmitTimeout(packet.from, to);
    Transmit(Retry{std::move(packet), to, _now, timeout, 1, _now + GiveUpAfter});
}

void MemoryMedium::Acknowledge(const Packet& message, const NetAddress& by, double at) {
    if (message.sendNumber == 0)
        return;
    std::vector<MemoryEndpoint*> senders = Receivers(message.from);
    if (senders.empty())
        return;  // its sender is gone
    // As ENet does, the acknowledgements one poll sends on one connection share a datagram:
    // they are lost, or arrive, together.
    if (_ackDatagram.link != message.link || _ackDatagram.by != by || _ackDatagram.at != at) {
        _ackDatagram = {message.link, by, at, Lost(From(by)), 0};
        _ackDatagram.arriveAt = std::max(at, _now) + Flight(From(by));
    }
    if (!_ackDatagram.lost) {
        Packet ack;
        ack.kind = Kind::Ack;
        ack.from = by;
        ack.link = message.link;
        ack.sendNumber = message.sendNumber;
        ack.transmissions = message.transmissions;
        ack.arriveAt = _ackDatagram.arriveAt;
        ack.order = ++_lastOrder;
        senders.front()->Arrive(std::move(ack));
        return;
    }
    // No acknowledgement comes: the sender sends the message again at its time-out, and again
    // until a copy gets through.
    std::vector<MemoryEndpoint*> receivers = Receivers(by);
    if (receivers.empty())
        return;
    const Conditions& forward = From(message.from);
    Packet again = message;
    again.kind = Kind::Duplicate;
    double leaves = message.leftAt + message.timeout;
    double timeout = message.timeout * 2;
    ++again.transmissions;
    while (Lost(forward)) {
        if (++again.transmissions > MaxTransmissions)
            return;
        leaves += timeout;
        timeout *= 2;
    }
    again.leftAt = leaves;
    again.timeout = timeout;
    again.arriveAt = std::max(leaves + Flight(forward), at);
    again.reachesAt = again.arriveAt;
    again.acknowledged = false;
    again.order = ++_lastOrder;
    receivers.front()->Arrive(std::move(again));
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
    const Conditions& path = From(packet.from);
    bool lost = _loseNextFrom.erase({packet.from.host, packet.from.port}) > 0 || Lost(path);
    for (; lost; lost = Lost(path)) {
        if (++transmissions > MaxTransmissions)
            return;
        leaves += timeout;
        timeout *= 2;
    }
    packet.transmissions = transmissions;
    packet.leftAt = leaves;
    packet.timeout = timeout;
    // The path keeps its datagrams in the order they left; and later packets of one sender on
    // one connection are never handed over before earlier ones, which may have left again later.
    Flow& flow = _flows[{packet.link, packet.sender}];
    packet.reachesAt = leaves + Flight(path);
    std::erase_if(flow.reaching, [&](const auto& copy) { return copy.second <= _now; });
    for (const auto& [left, reaches] : flow.reaching) {
        if (left <= leaves)
            packet.reachesAt = std::max(packet.reachesAt, reaches);
    }
    flow.reaching.emplace_back(leaves, packet.reachesAt);
    packet.arriveAt = std::max(packet.reachesAt, flow.handedOver);
    flow.handedOver = packet.arriveAt;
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

int MemoryMedium::RoundTripMs(const NetAddress& a, const NetAddress& b) const {
    return static_cast<int>(std::lround((From(a).latency + From(b).latency) * 1000));
}

}  // namespace Brellix
