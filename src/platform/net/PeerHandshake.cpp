#include "platform/net/PeerHandshake.h"

#include <array>

#include "platform/net/LinkProtocol.h"

namespace Brellix {

namespace {

namespace P = LinkProtocol;
using Side = PeerHandshake::Side;
using State = PeerHandshake::State;
using Event = PeerHandshake::Event;
using Action = PeerHandshake::Action;

struct Row {
    Side side;
    State state;
    Event event;
    State next;
    Action action;
    std::uint32_t code = 0;
};

// Every transition there is; an event a state has no row for changes nothing (a control packet
// out of place is dropped with a warning).
constexpr std::array Table = {
    // Our own request. The host presents the key as soon as ENet connects.
    Row{Side::Outgoing, State::Connecting, Event::EnetConnected, State::AwaitingAnswer,
        Action::None},
    Row{Side::Outgoing, State::AwaitingAnswer, Event::AcceptByte, State::Connected,
        Action::ReportConnected},
    Row{Side::Outgoing, State::Connecting, Event::DeadlinePassed, State::Closing, Action::GiveUp},
    Row{Side::Outgoing, State::AwaitingAnswer, Event::DeadlinePassed, State::Closing,
        Action::GiveUp},
    // A request to us.
    Row{Side::Incoming, State::Connecting, Event::EnetConnected, State::AwaitingKey, Action::None},
    Row{Side::Incoming, State::Connecting, Event::ForeignConnected, State::Closing,
        Action::Disconnect, P::DisconnectFailed},
    Row{Side::Incoming, State::AwaitingKey, Event::KeyPacket, State::AwaitingDecision,
        Action::AskListener},
    Row{Side::Incoming, State::AwaitingKey, Event::OversizedKey, State::Closing, Action::Disconnect,
        P::DisconnectRejected},
    Row{Side::Incoming, State::AwaitingDecision, Event::ListenerAccepted, State::Connected,
        Action::SendAccept},
    Row{Side::Incoming, State::AwaitingDecision, Event::ListenerRejected, State::Closing,
        Action::Disconnect, P::DisconnectRejected},
    Row{Side::Incoming, State::AwaitingKey, Event::DeadlinePassed, State::Closing,
        Action::Disconnect, P::DisconnectFailed},
    Row{Side::Incoming, State::AwaitingDecision, Event::DeadlinePassed, State::Closing,
        Action::Disconnect, P::DisconnectFailed},
};

bool IsControlPacket(Event event) {
    return event == Event::KeyPacket || event == Event::OversizedKey ||
           event == Event::AcceptByte || event == Event::OtherControl;
}

}  // namespace

PeerHandshake::Step PeerHandshake::Next(Side side, State state, Event event) {
    for (const Row& row : Table) {
        if (row.side == side && row.state == state && row.event == event)
            return {row.next, row.action, row.code};
    }
    return {state, IsControlPacket(event) ? Action::DropPacket : Action::None};
}

PeerHandshake::Event PeerHandshake::ControlEvent(Side side, std::span<const std::uint8_t> bytes) {
    if (side == Side::Incoming)
        return bytes.size() > P::MaxKeySize ? Event::OversizedKey : Event::KeyPacket;
    return bytes.size() == 1 && bytes[0] == P::AcceptByte ? Event::AcceptByte : Event::OtherControl;
}

std::optional<DisconnectReason> PeerHandshake::Report(Side side, State state, std::uint32_t data) {
    if (state == State::Connected)
        return data == 0 ? DisconnectReason::Timeout : DisconnectReason::RemoteConnectionClose;
    if (side == Side::Incoming || state == State::Closing)
        return std::nullopt;  // a request that never became a connection: nobody was told of it
    switch (data) {
        case P::DisconnectRejected:
            return DisconnectReason::ConnectionRejected;
        case P::DisconnectStopped:
            return DisconnectReason::RemoteConnectionClose;
        default:
            return DisconnectReason::ConnectionFailed;
    }
}

}  // namespace Brellix
