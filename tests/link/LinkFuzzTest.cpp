/*
 * Floods a running hub with malformed traffic and then checks that its connected modules keep
 * their places and can still report touches. The first test sends raw datagrams from outside and
 * odd messages through the modules' own connections; the second builds ENet datagrams by hand from
 * the state of a connected peer. Both follow the same course: connect the modules, start a
 * listener, send from a seeded generator with a frame every 50 sends, let the traffic settle, then
 * compare. The sends and the frames must alternate, since the hub handles its traffic during
 * frames.
 */
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "link/LinkMessage.h"
#include "link/LoopbackLinkFixture.h"
#include "link/UDPServer.h"
#include "platform/log/Log.h"
#include "platform/net/LinkProtocol.h"
#include "platform/net/RawEnetHost.h"

namespace Brellix::Testing {
namespace {

// Has no behaviour of its own; it gives AddListener a component to tie the callback to.
struct Listener : Component {};

// Garbage of every kind at a hub with modules connected: nothing may crash, no module may lose
// its connection or its position, and the log must stay readable.
TEST_F(LoopbackLinkTest, BadInputNeverStopsTheHub) {
    auto& server = scene().CreateRoot("hub").AddComponent<UDPServer>();
    Step();
    std::vector<TestEndpoint*> modules;
    for (int i = 0; i < 4; ++i) {
        TestEndpoint& m = ConnectModule();
        // Modules join one at a time, each waiting for its connection, before the next one starts.
        ASSERT_TRUE(RunUntil([&] { return !m.connected.empty(); }));
        modules.push_back(&m);
    }
    // The modules' positions before the flood, noted by port, to be compared in the same order
    // afterwards.
    std::vector<int> order;
    for (const auto& entry : server.clients())
        order.push_back(entry.peer->Address().port);

    auto& listener = scene().CreateRoot("game").AddComponent<Listener>();
    std::vector<int> touches;
    server.AddListener(NetCode::ColorGame, listener, [&](LinkPeer& peer, std::uint64_t) {
        touches.push_back(peer.Address().port);
    });

    // A fixed seed makes the generated data the same in each run, and the trace prints it with any
    // failure. Thread and network timing can still differ.
    const std::uint32_t seed = 20261223;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto byte = [&] { return static_cast<std::uint8_t>(random() & 0xFF); };
    auto bytes = [&](std::size_t n) {
        std::vector<std::uint8_t> v(n);
        for (auto& b : v)
            b = byte();
        return v;
    };
    RawSocket raw;
    // Capturing starts here, so warnings from connecting the modules are not counted against the
    // limit at the end.
    LogCapture log;
    // Real time is measured because the closing check allows a number of warnings per second.
    auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 3000; ++i) {
        switch (random() % 5) {
            case 0:  // noise of any length
                raw.SendTo(port, bytes(random() % 600));
                break;
            case 1: {  // our prefix with a truncated or odd tail
                std::vector<std::uint8_t> d{0xFF, 0xFF, 0x42, 0x58};
                for (std::uint8_t b : bytes(random() % 3))
                    d.push_back(b);
                raw.SendTo(port, d);
                break;
            }
            case 2: {  // short link messages, and long ones led by a word nobody listens to
                std::size_t n = random() % 40;
                auto packet = bytes(n);
                // A packet under 8 bytes cannot hold a whole word and stays random. From 8 bytes
                // on, the first 8 are overwritten with a word of code 9, so chance cannot produce
                // a touch report and upset the count at the end.
                if (n >= 8) {
                    auto word =
                        LinkMessage::ToBytes((static_cast<std::uint64_t>(random()) << 4) | 9);
                    std::copy(word.begin(), word.end(), packet.begin());
                }
                modules[random() % modules.size()]->connected[0]->Send(packet);
                break;
            }
            case 3: {  // well-formed words with codes nobody listens to
                std::uint64_t code = random() % 16;
                // Code 6 is swapped for 9 to keep to codes nobody listens to; the closing check
                // expects exactly four touches.
                if (code == 6)
                    code = 9;
                auto word =
                    LinkMessage::ToBytes((static_cast<std::uint64_t>(random()) << 4) | code);
                modules[random() % modules.size()]->connected[0]->Send(word);
                break;
            }
            case 4:  // discovery requests with every first byte
                raw.SendTo(port, {0xFF, 0xFF, 0x42, 0x58, 1, byte()});
                break;
        }
        // A frame every 50 sends lets the hub read as the flood goes on. Sending all 3000 first
        // could fill the socket's buffer, and the system would drop the rest unread.
        if (i % 50 == 0) {
            Step(0);
            PollEnds();
        }
    }
    Settle(0.3);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    ASSERT_EQ(server.clients().Count(), 4);
    std::vector<int> after;
    // An entry without a peer is noted as -1, so a lost module shows up as a mismatch instead of a
    // null access.
    for (const auto& entry : server.clients())
        after.push_back(entry.peer ? entry.peer->Address().port : -1);
    EXPECT_EQ(after, order) << "every module keeps its position";
    for (TestEndpoint* m : modules)
        EXPECT_TRUE(m->disconnects.empty());

    // And the link still works.
    for (TestEndpoint* m : modules)
        m->connected[0]->Send(LinkMessage::Encode(NetCode::ColorGame, 0));
    ASSERT_TRUE(RunUntil([&] { return touches.size() == 4; }));
    // Each module's endpoint sends on a thread of its own, so across modules there is no order.
    std::sort(touches.begin(), touches.end());
    // Sorted in a copy, because `order` holds positions and not port order.
    std::vector<int> modulesPorts = order;
    std::sort(modulesPorts.begin(), modulesPorts.end());
    EXPECT_EQ(touches, modulesPorts) << "one touch from each module";

    int warnings = 0;
    for (auto& line : log.Lines())
        warnings += line.level == LogLevel::Warning ? 1 : 0;
    EXPECT_GE(warnings, 1) << "the garbage was noticed";
    // The cast rounds down and the 1 covers the warning at the very start: a run of 2.7 s may log
    // 3, at about 0, 1 and 2 s.
    EXPECT_LE(warnings, static_cast<int>(seconds) + 1) << "at most one warning a second";
}

// Malformed ENet commands inside an established session: datagrams from a connected peer's own
// address and port, with its peer number and session, so ENet parses every command against that
// peer. The hub keeps running and its other modules keep working.
TEST_F(LoopbackLinkTest, MalformedEnetCommandsInsideASessionNeverStopTheHub) {
    auto& server = scene().CreateRoot("hub").AddComponent<UDPServer>();
    Step();
    std::vector<TestEndpoint*> modules;
    for (int i = 0; i < 3; ++i) {
        TestEndpoint& m = ConnectModule();
        ASSERT_TRUE(RunUntil([&] { return !m.connected.empty(); }));
        modules.push_back(&m);
    }
    // A bare ENet host played by the test. It makes progress only when Service is called, so each
    // wait that depends on it calls Service in its condition.
    RawEnetHost firmware;
    auto now = [] { return WallClock().Now(); };
    ENetPeer* toHub = firmware.Connect(port);
    ASSERT_TRUE(RunUntil([&] {
        firmware.Service(now());
        return firmware.Connected(toHub);
    }));
    // Being connected at ENet level is not enough: the hub admits the peer after it receives the
    // key. Flush sends the queued packet at once, and the wait ends with 3 modules + this peer = 4
    // clients.
    RawEnetHost::Send(toHub, LinkProtocol::ControlChannel,
                      std::vector<std::uint8_t>(LoopbackKey.begin(), LoopbackKey.end()));
    firmware.Flush();
    ASSERT_TRUE(RunUntil([&] {
        firmware.Service(now());
        return firmware.Accepted(toHub) && server.clients().Count() == 4;
    }));

    auto& listener = scene().CreateRoot("game").AddComponent<Listener>();
    std::vector<int> touches;
    server.AddListener(NetCode::ColorGame, listener, [&](LinkPeer& peer, std::uint64_t) {
        touches.push_back(peer.Address().port);
    });

    const std::uint32_t seed = 20261225;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto byte = [&] { return static_cast<std::uint8_t>(random() & 0xFF); };
    // The peer's own header: its number at the hub and its session, maybe a sent time.
    auto header = [&](bool sentTime) {
        // ENet's header is 16 bits, high byte first: the peer number in the low 12 bits, the
        // session in the next two and flags on top. Peer 3 in session 1 with a sent time gives
        // 0x9003, sent as 0x90 0x03.
        std::uint16_t id = static_cast<std::uint16_t>(
            toHub->outgoingPeerID |
            (toHub->outgoingSessionID << ENET_PROTOCOL_HEADER_SESSION_SHIFT) |
            (sentTime ? ENET_PROTOCOL_HEADER_FLAG_SENT_TIME : 0));
        std::vector<std::uint8_t> d{static_cast<std::uint8_t>(id >> 8),
                                    static_cast<std::uint8_t>(id & 0xFF)};
        // The flag promises two more bytes before the first command, so they are added exactly
        // when it is set.
        if (sentTime) {
            d.push_back(byte());
            d.push_back(byte());
        }
        return d;
    };
    // A command of `type`, its fields random, cut at a random length or padded with junk. A
    // disconnection is left out: it would be a peer's proper goodbye, not a malformed one.
    auto command = [&](std::uint8_t type) {
        // The four bytes common to all ENet commands: type with flags, channel, and a 16-bit
        // sequence number.
        std::vector<std::uint8_t> c{
            static_cast<std::uint8_t>(type |
                                      (random() % 2 ? ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE : 0)),
            static_cast<std::uint8_t>(random() % 4), byte(), byte()};
        // Up to 47 bytes follow, whatever the type needs, so some commands end too early and
        // others carry extra bytes. One byte in three is forced to 0xFF, which makes very large
        // lengths, counts and offsets frequent.
        std::size_t fields = random() % 48;
        for (std::size_t i = 0; i < fields; ++i)
            c.push_back(random() % 3 == 0 ? 0xFF : byte());
        return c;
    };
    // The command type is a four-bit field. This list has all 16 values except the disconnection,
    // and 13 to 15 are beyond the commands ENet defines.
    const std::uint8_t types[] = {ENET_PROTOCOL_COMMAND_NONE,
                                  ENET_PROTOCOL_COMMAND_ACKNOWLEDGE,
                                  ENET_PROTOCOL_COMMAND_CONNECT,
                                  ENET_PROTOCOL_COMMAND_VERIFY_CONNECT,
                                  ENET_PROTOCOL_COMMAND_PING,
                                  ENET_PROTOCOL_COMMAND_SEND_RELIABLE,
                                  ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE,
                                  ENET_PROTOCOL_COMMAND_SEND_FRAGMENT,
                                  ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED,
                                  ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT,
                                  ENET_PROTOCOL_COMMAND_THROTTLE_CONFIGURE,
                                  ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT,
                                  13,
                                  14,
                                  15};
    // First, proof that datagrams built this way reach the session: a well-formed reliable
    // touch report, with the next sequence number of the peer's channel 0, is heard.
    ENetAddress hubAddress{};
    enet_address_set_host_ip(&hubAddress, "127.0.0.1");
    hubAddress.port = static_cast<enet_uint16>(port);
    const int firmwarePort = firmware.host->address.port;
    {
        std::vector<std::uint8_t> datagram = header(true);
        const std::uint16_t sequence =
            static_cast<std::uint16_t>(toHub->channels[0].outgoingReliableSequenceNumber + 1);
        // The peer's own counter moves along with the hand-made command. Otherwise ENet would use
        // the same number for its next reliable packet, and the hub would discard that one as a
        // repeat.
        ++toHub->channels[0].outgoingReliableSequenceNumber;
        const auto word = LinkMessage::Encode(NetCode::ColorGame, 0);
        // A reliable send on channel 0: type with the acknowledge flag, channel, sequence number
        // and data length, both numbers high byte first. The length fits in one byte, so its high
        // byte is 0.
        const std::uint8_t head[] = {
            ENET_PROTOCOL_COMMAND_SEND_RELIABLE | int{ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE},
            0,
            static_cast<std::uint8_t>(sequence >> 8),
            static_cast<std::uint8_t>(sequence & 0xFF),
            0,
            static_cast<std::uint8_t>(word.size())};
        datagram.insert(datagram.end(), std::begin(head), std::end(head));
        datagram.insert(datagram.end(), word.begin(), word.end());
        ENetBuffer buffer{datagram.data(), datagram.size()};
        // Sent through the peer's own socket, because ENet ignores a datagram whose source address
        // and port do not match the peer it names.
        enet_socket_send(firmware.host->socket, &hubAddress, &buffer, 1);
        ASSERT_TRUE(RunUntil([&] {
            firmware.Service(now());
            return std::count(touches.begin(), touches.end(), firmwarePort) == 1;
        }));
    }

    // The order must match kindNames, and KindCount serves as the range of the random choice and
    // the size of the counters.
    enum Kind { Commands, Junk, Stacked, OddHeader, KindCount };
    const char* kindNames[] = {"one malformed command", "junk after the header",
                               "many commands stacked", "odd header flags or session"};
    int counts[KindCount] = {};
    LogCapture log;
    for (int i = 0; i < 6000; ++i) {
        Kind kind = static_cast<Kind>(random() % KindCount);
        std::vector<std::uint8_t> datagram = header(random() % 2 == 0);
        switch (kind) {
            case Commands: {
                auto c = command(types[random() % std::size(types)]);
                datagram.insert(datagram.end(), c.begin(), c.end());
                break;
            }
            case Junk: {
                std::size_t n = random() % 200;
                for (std::size_t k = 0; k < n; ++k)
                    datagram.push_back(byte());
                if (datagram.size() > 4 &&
                    (datagram[4] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_DISCONNECT)
                    datagram[4] = ENET_PROTOCOL_COMMAND_PING;
                break;
            }
            case Stacked: {
                std::size_t n = 2 + random() % 30;
                for (std::size_t k = 0; k < n; ++k) {
                    auto c = command(types[random() % std::size(types)]);
                    datagram.insert(datagram.end(), c.begin(), c.end());
                }
                break;
            }
            case OddHeader: {
                // Flips header bits in the high byte: 0x40 is always included and toggles ENet's
                // compressed flag, while the random part toggles the two session bits. A draw of 2
                // gives 0x60.
                datagram[0] ^= static_cast<std::uint8_t>(0x40 | (random() % 4) << 4);
                auto c = command(types[random() % std::size(types)]);
                datagram.insert(datagram.end(), c.begin(), c.end());
                break;
            }
            case KindCount:
                break;
        }
        ++counts[kind];
        ENetBuffer buffer{datagram.data(), datagram.size()};
        enet_socket_send(firmware.host->socket, &hubAddress, &buffer, 1);
        if (i % 50 == 0) {
            Step(0);
            PollEnds();
            // The fuzzing peer is serviced as well, so it keeps reading and answering what the hub
            // sends it.
            firmware.Service(now());
        }
    }
    Settle(0.3);
    for (int k = 0; k < KindCount; ++k)
        std::printf("in-session fuzz: %-28s %d datagrams\n", kindNames[k], counts[k]);
    // Printed and not checked: the hub may keep this peer or drop it, and either outcome is
    // accepted.
    std::printf("in-session fuzz: the fuzzing peer %s\n",
                firmware.disconnects.empty() ? "is still connected" : "was disconnected");

    // The other modules are all there, and the link still works for them.
    for (TestEndpoint* m : modules)
        EXPECT_TRUE(m->disconnects.empty());
    std::vector<int> expected;
    for (TestEndpoint* m : modules)
        expected.push_back(m->endpoint.LocalPort());
    // The binary search and the comparison below both need sorted ports.
    std::sort(expected.begin(), expected.end());
    int connected = 0;
    for (const auto& entry : server.clients()) {
        // Counts only entries that belong to the three modules, so it does not matter whether the
        // fuzzing peer still has a place.
        connected += entry.peer && std::binary_search(expected.begin(), expected.end(),
                                                      entry.peer->Address().port);
    }
    EXPECT_EQ(connected, 3) << "every module keeps its place";
    // Discards the first proof touch and whatever the random commands may have produced.
    touches.clear();
    for (TestEndpoint* m : modules)
        m->connected[0]->Send(LinkMessage::Encode(NetCode::ColorGame, 0));
    ASSERT_TRUE(RunUntil([&] {
        std::vector<int> real;
        // Touches from the fuzzing peer are filtered out, since a late one could still arrive.
        // Comparing sorted lists then asks for exactly one touch from each module, in any order.
        for (int t : touches)
            if (std::find(expected.begin(), expected.end(), t) != expected.end())
                real.push_back(t);
        std::sort(real.begin(), real.end());
        return real == expected;
    }));
    // And a module that joins now is admitted as usual.
    TestEndpoint& late = ConnectModule();
    EXPECT_TRUE(RunUntil([&] { return !late.connected.empty(); }));
}

}  // namespace
}  // namespace Brellix::Testing
