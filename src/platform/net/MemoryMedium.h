#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/net/NetAddress.h"

namespace Brellix {

class MemoryEndpoint;

// The air between the endpoints of one MemoryNetwork: which endpoint holds which address, what
// each packet meets on its way (latency, jitter, loss) and the network's time, which is the latest
// time any endpoint was polled with. Nothing moves by itself: a packet is handed to its receiver
// with its arrival time and waits there until the receiver is polled at or after it.
// Single-threaded, like everything fed by the frame loop.
class MemoryMedium {
  public:
    struct Conditions {
        double latency = 0;  // one way, seconds
        double jitter = 0;   // each packet's latency varies by up to this much either way
        double loss = 0;     // probability that one transmission is lost
    };
    enum class Kind : std::uint8_t {
        Unconnected,
        Connect,
        Accept,
        Message,
        Disconnect,
        Ack,        // a message's acknowledgement, back to its sender
        Duplicate,  // a message sent again because its acknowledgement was lost: acknowledged only
    };
    struct Packet {
        Kind kind = Kind::Unconnected;
        NetAddress from;
        std::uint64_t link = 0;    // the connection it belongs to (all but unconnected)
        std::uint64_t sender = 0;  // the sending endpoint's serial
        std::uint8_t unconnectedKind = 0;
        std::uint32_t code = 0;  // a disconnection's code
        std::vector<std::uint8_t> bytes;
        // A message's send number at its sender, which its acknowledgement names; 0 for control
        // packets, which are not acknowledged to anyone.
        std::uint64_t sendNumber = 0;
        int transmissions = 1;  // how many times it was sent, counting this copy
        double leftAt = 0;      // when this copy left
        double timeout = 0;     // the sender's retransmission time-out after this copy
        // When it reaches its receiver, which acknowledges it then (as ENet does, whatever
        // waits before it), and when it is handed over: later, when an earlier packet of the
        // same connection and direction is still on its way (sent again after a loss).
        double reachesAt = 0;
        double arriveAt = 0;
        bool acknowledged = false;  // its receiver has acknowledged it already
        std::uint64_t order = 0;    // ties between equal arrival times go in sending order
    };

    explicit MemoryMedium(std::uint32_t seed) : _random(seed) {}

    // What every packet meets, unless its sender has conditions of its own.
    Conditions conditions;
    // What the packets sent from `sender` meet: one direction of a path, so that the two
    // directions between two endpoints may differ.
    void SetConditionsFrom(const NetAddress& sender, Conditions from);
    const Conditions& From(const NetAddress& sender) const;
    // The next reliable packet from `sender` loses its first transmission.
    void LoseNextFrom(const NetAddress& sender) {
        _loseNextFrom.insert({sender.host, sender.port});
    }

    // Binds `endpoint` on `host` and `port` (0: a free port of the medium's own). False when the
    // address is taken.
    bool Bind(MemoryEndpoint& endpoint, std::uint32_t host, int port, NetAddress& bound);
    void Unbind(const MemoryEndpoint& endpoint);

    // A datagram: lost with the loss probability, otherwise there after one flight.
    void SendUnreliable(Packet packet, const NetAddress& to);
    // A reliable packet of connection `link`, in order with the earlier ones `sender` sent on
    // it: every lost transmission costs a retransmission time-out, doubled each time, as on ENet,
    // and the packets behind it, which arrive meanwhile, are acknowledged but wait for it.
    void SendReliable(Packet packet, const NetAddress& to);
    // The endpoint at `by` took in `message` (a message or its duplicate) at `at`, on its own
    // clock, and acknowledges it. A lost acknowledgement makes the sender send the message
    // again after its time-out, which the receiver acknowledges in turn.
    void Acknowledge(const Packet& message, const NetAddress& by, double at);

    std::uint64_t NewLink() { return ++_lastLink; }
    std::uint64_t NewEndpointSerial() { return ++_lastSerial; }

    double Now() const { return _now; }
    // An endpoint was polled at `now`: the network's time moves on to it if it is later, and the
    // endpoint's peers hear it alive at the network's time.
    void Polled(std::uint64_t serial, double now);
    double LastPolled(std::uint64_t serial) const;
    // How many times the endpoint was polled so far.
    std::uint64_t PollCount(std::uint64_t serial) const;
    // Packets sent and not yet taken in by a poll of their receiver.
    std::size_t InFlight() const;
    // One round trip between two addresses as the network is set, in milliseconds.
    int RoundTripMs(const NetAddress& a, const NetAddress& b) const;

  private:
    struct Retry {
        Packet packet;
        NetAddress to;
        double leaves;  // when this transmission leaves
        double timeout;
        int transmissions;
        double giveUpAt;
    };
    std::vector<MemoryEndpoint*> Receivers(const NetAddress& to) const;
    double Flight(const Conditions& path);
    double RetransmitTimeout(const NetAddress& from, const NetAddress& to) const;
    void Transmit(Retry retry);
    bool Lost(const Conditions& path);

    std::map<std::pair<std::uint32_t, std::uint16_t>, Conditions> _from;  // by sender address
    std::set<std::pair<std::uint32_t, std::uint16_t>> _loseNextFrom;
    std::vector<MemoryEndpoint*> _bound;
    std::vector<Retry> _retries;  // reliable packets for an address nobody holds yet
    // The reliable packets of one connection and direction on their way.
    struct Flow {
        std::vector<std::pair<double, double>> reaching;  // (left, reaches) of recent copies
        double handedOver = 0;                            // when the last one is handed over
    };
    std::map<std::pair<std::uint64_t, std::uint64_t>, Flow> _flows;  // by (link, sender)
    // The datagram the last acknowledgements went in: sent by `by` on `link` in its poll at `at`.
    struct AckDatagram {
        std::uint64_t link = 0;
        NetAddress by;
        double at = -1;
        bool lost = false;
        double arriveAt = 0;
    };
    AckDatagram _ackDatagram;
    struct Liveness {
        double lastPolled = 0;
        std::uint64_t polls = 0;
    };
    std::unordered_map<std::uint64_t, Liveness> _liveness;  // by endpoint serial
    std::mt19937 _random;
    double _now = 0;
    std::uint64_t _lastLink = 0;
    std::uint64_t _lastSerial = 0;
    std::uint64_t _lastOrder = 0;
    int _nextEphemeral = 49152;
};

}  // namespace Brellix
