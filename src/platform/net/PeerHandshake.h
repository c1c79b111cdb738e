#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/net/DisconnectInfo.h"

namespace Brellix {

// The link's handshake on top of ENet's (docs/link-protocol.md, "Connecting"), as one table:
// state × event → next state and what the endpoint does. Pure: the endpoint feeds it events and
// carries out the actions.
class PeerHandshake {
  public:
    enum class Side { Outgoing, Incoming };
    enum class State {
        Connecting,        // ENet's own handshake under way
        AwaitingAnswer,    // outgoing: key presented, waiting for the accept byte
        AwaitingKey,       // incoming: ENet connected, no key yet
        AwaitingDecision,  // incoming: key received, the listener has not answered
        Connected,
        Closing,  // we disconnected it; its end is not reported
    };
    enum class Event {
        EnetConnected,     // ENet's handshake is over, with our connect data
        ForeignConnected,  // ENet's handshake is over, with another protocol's connect data
        KeyPacket,         // a control packet from a requester: its key
        OversizedKey,      // a control packet from a requester, longer than any key
        AcceptByte,        // a control packet from the hub: the accept byte
        OtherControl,      // any other control packet
        ListenerAccepted,
        ListenerRejected,
        DeadlinePassed,
    };
    enum class Action {
        None,
        AskListener,  // hand the key to the listener as a connection request
        SendAccept,   // send the accept byte, then report the connection
        ReportConnected,
        Disconnect,  // disconnect with `code`; nothing is reported
        GiveUp,      // drop our own attempt at once and report it failed
        DropPacket,  // a control packet out of place: dropped with a warning
    };
    struct Step {
        State next;
        Action action;
        std::uint32_t code = 0;  // for Disconnect: the data sent with it
    };

    static State Initial() { return State::Connecting; }
    static Step Next(Side side, State state, Event event);
    // What a control packet means, coming to `side`.
    static Event ControlEvent(Side side, std::span<const std::uint8_t> bytes);
    // Whether ENet's disconnection of a peer in `state` is reported to the listener, and why.
    static std::optional<DisconnectReason> Report(Side side, State state, std::uint32_t data);
    // Waiting for something that has a deadline.
    static bool Pending(State state) {
        return state != State::Connected && state != State::Closing;
    }
};

}  // namespace Brellix
