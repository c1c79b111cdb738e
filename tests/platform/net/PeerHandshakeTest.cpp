/*
 * Checks the handshake rules as plain functions, without sockets, threads or a clock. Next takes a
 * side, a state and an event and returns the next state, an action and a code; the test carries
 * the state from step to step. ControlEvent turns a control packet into one of those events, and
 * Report decides which reason, if any, the end of a peer is reported with. Time enters only as the
 * DeadlinePassed event, so every path can be tested at once.
 */
#include "platform/net/PeerHandshake.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/net/LinkProtocol.h"

namespace Brellix {
namespace {

namespace P = LinkProtocol;
using Side = PeerHandshake::Side;
using State = PeerHandshake::State;
using Event = PeerHandshake::Event;
using Action = PeerHandshake::Action;

// One handshake as a table row: the events fed in, the action expected after each, and where it
// must end.
struct Walk {
    const char* name;
    Side side;
    std::vector<Event> events;
    std::vector<Action> actions;  // one per event
    State end;
    // Only the last step's code is compared. Rows that leave it out expect 0 there, as in the
    // foreign protocol row, whose last step merely drops a packet.
    std::uint32_t lastCode = 0;  // the code of the last step
};

// Whole handshakes, event by event, as docs/link-protocol.md describes them.
TEST(PeerHandshakeTest, Walks) {
    // The incoming rows are the hub's side: it waits for a key, asks the listener and accepts or
    // disconnects. The outgoing rows are the module's: it waits for ENet and then for the accept
    // byte. The rest are events out of turn, which must leave the state alone: a second key is
    // dropped and the peer stays Connected, and an answer before any key leaves it in AwaitingKey.
    const Walk walks[] = {
        {"a module is admitted",
         Side::Incoming,
         {Event::EnetConnected, Event::KeyPacket, Event::ListenerAccepted},
         {Action::None, Action::AskListener, Action::SendAccept},
         State::Connected},
        {"a module is refused",
         Side::Incoming,
         {Event::EnetConnected, Event::KeyPacket, Event::ListenerRejected},
         {Action::None, Action::AskListener, Action::Disconnect},
         State::Closing,
         P::DisconnectRejected},
        {"a key too long is refused without asking",
         Side::Incoming,
         {Event::EnetConnected, Event::OversizedKey},
         {Action::None, Action::Disconnect},
         State::Closing,
         P::DisconnectRejected},
        {"another protocol fails",
         Side::Incoming,
         {Event::ForeignConnected, Event::KeyPacket},
         {Action::Disconnect, Action::DropPacket},
         State::Closing},
        {"no key in time",
         Side::Incoming,
         {Event::EnetConnected, Event::DeadlinePassed},
         {Action::None, Action::Disconnect},
         State::Closing,
         P::DisconnectFailed},
        {"no decision in time",
         Side::Incoming,
         {Event::EnetConnected, Event::KeyPacket, Event::DeadlinePassed},
         {Action::None, Action::AskListener, Action::Disconnect},
         State::Closing,
         P::DisconnectFailed},
        {"a second key is out of place",
         Side::Incoming,
         {Event::EnetConnected, Event::KeyPacket, Event::ListenerAccepted, Event::KeyPacket},
         {Action::None, Action::AskListener, Action::SendAccept, Action::DropPacket},
         State::Connected},
        {"an answer before any key changes nothing",
         Side::Incoming,
         {Event::EnetConnected, Event::ListenerAccepted},
         {Action::None, Action::None},
         State::AwaitingKey},
        {"our request is accepted",
         Side::Outgoing,
         {Event::EnetConnected, Event::AcceptByte},
         {Action::None, Action::ReportConnected},
         State::Connected},
        {"an accept byte before ENet connected is out of place",
         Side::Outgoing,
         {Event::AcceptByte, Event::EnetConnected, Event::OtherControl},
         {Action::DropPacket, Action::None, Action::DropPacket},
         State::AwaitingAnswer},
        {"no answer in time",
         Side::Outgoing,
         {Event::EnetConnected, Event::DeadlinePassed},
         {Action::None, Action::GiveUp},
         State::Closing},
        {"no ENet connection in time",
         Side::Outgoing,
         {Event::DeadlinePassed},
         {Action::GiveUp},
         State::Closing},
        {"a late accept after giving up",
         Side::Outgoing,
         {Event::DeadlinePassed, Event::AcceptByte},
         {Action::GiveUp, Action::DropPacket},
         State::Closing},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        // The loop uses one index for both lists, so a row with fewer actions than events would
        // read past the end.
        ASSERT_EQ(walk.events.size(), walk.actions.size());
        State state = PeerHandshake::Initial();
        // Declared outside the loop because the code of the last step is checked after it.
        PeerHandshake::Step step{state, Action::None};
        for (std::size_t i = 0; i < walk.events.size(); ++i) {
            // The walk goes on after an unexpected action, so one run shows every step that
            // differs, each with its index.
            step = PeerHandshake::Next(walk.side, state, walk.events[i]);
            EXPECT_EQ(step.action, walk.actions[i]) << "step " << i;
            // Feeds the returned state into the next call. In the admitted row the key leads to
            // the listener being asked, and its acceptance then leads to Connected.
            state = step.next;
        }
        EXPECT_EQ(state, walk.end);
        EXPECT_EQ(step.code, walk.lastCode);
    }
}

// A packet's meaning depends on the side that receives it: the same single byte is an acceptance
// to a module and a key to a hub.
TEST(PeerHandshakeTest, ControlPacketsMeanWhatTheSideExpects) {
    const std::vector<std::uint8_t> accept{P::AcceptByte};
    const std::vector<std::uint8_t> key{'B', 'r', 'e', 'l', 'l', 'i', 'x', 'L', 'i', 'n', 'k'};
    EXPECT_EQ(PeerHandshake::ControlEvent(Side::Outgoing, accept), Event::AcceptByte);
    // A module expects nothing but the accept byte, so even the right key counts as other control,
    // and so does an empty packet.
    EXPECT_EQ(PeerHandshake::ControlEvent(Side::Outgoing, key), Event::OtherControl);
    EXPECT_EQ(PeerHandshake::ControlEvent(Side::Outgoing, {}), Event::OtherControl);
    EXPECT_EQ(PeerHandshake::ControlEvent(Side::Incoming, accept), Event::KeyPacket)
        << "to a hub, one byte is a (short) key";
    // An empty packet is still a key, so it goes to the listener to be refused there and is not
    // dropped beforehand.
    EXPECT_EQ(PeerHandshake::ControlEvent(Side::Incoming, {}), Event::KeyPacket);
    // The limit is inclusive: MaxKeySize bytes are still a key, and one more byte makes it
    // oversized. The walk above then refuses such a key without asking the listener.
    EXPECT_EQ(
        PeerHandshake::ControlEvent(Side::Incoming, std::vector<std::uint8_t>(P::MaxKeySize, 'k')),
        Event::KeyPacket);
    EXPECT_EQ(PeerHandshake::ControlEvent(Side::Incoming,
                                          std::vector<std::uint8_t>(P::MaxKeySize + 1, 'k')),
              Event::OversizedKey);
}

TEST(PeerHandshakeTest, WhichEndsAreReported) {
    struct Case {
        Side side;
        State state;
        std::uint32_t data;
        // Empty when the end of the peer must not be reported at all.
        std::optional<DisconnectReason> reason;
    };
    // For a connected peer, data 0 means a time-out and any other value tried, even 7, means the
    // other side closed. An outgoing request still waiting for its answer takes its reason from
    // the code: rejected, failed or stopped. An incoming peer that was never admitted ends without
    // a report, since its listener was never told of a connection. Closing is silent on both
    // sides.
    const Case cases[] = {
        {Side::Incoming, State::Connected, 0, DisconnectReason::Timeout},
        {Side::Outgoing, State::Connected, 0, DisconnectReason::Timeout},
        {Side::Outgoing, State::Connected, P::DisconnectStopped,
         DisconnectReason::RemoteConnectionClose},
        {Side::Incoming, State::Connected, 7, DisconnectReason::RemoteConnectionClose},
        {Side::Outgoing, State::AwaitingAnswer, P::DisconnectRejected,
         DisconnectReason::ConnectionRejected},
        {Side::Outgoing, State::AwaitingAnswer, P::DisconnectFailed,
         DisconnectReason::ConnectionFailed},
        {Side::Outgoing, State::AwaitingAnswer, P::DisconnectStopped,
         DisconnectReason::RemoteConnectionClose},
        {Side::Outgoing, State::Connecting, 0, DisconnectReason::ConnectionFailed},
        {Side::Outgoing, State::Closing, 0, std::nullopt},
        {Side::Incoming, State::AwaitingKey, 0, std::nullopt},
        {Side::Incoming, State::AwaitingDecision, P::DisconnectStopped, std::nullopt},
        {Side::Incoming, State::Closing, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        // The rows have no names, so a failure is traced by the state's number and the data.
        SCOPED_TRACE(testing::Message()
                     << "state " << static_cast<int>(c.state) << ", data " << c.data);
        EXPECT_EQ(PeerHandshake::Report(c.side, c.state, c.data), c.reason);
    }
}

}  // namespace
}  // namespace Brellix
