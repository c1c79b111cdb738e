/*
 * Checks the two things callers rely on in the peer table: the order of its entries, which depends
 * on how freed slots are reused, and the lookup by address, which depends on the live state of
 * each peer. The ordering tests store null peers, since ids alone decide the order. The lookup
 * test uses stub peers whose connected flag it flips after they are in the table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/PeerTable.h"
#include "platform/net/LinkPeer.h"

namespace Brellix {
namespace {

// A peer that is only an address and a connected flag.
class AddressPeer : public LinkPeer {
  public:
    AddressPeer(int id, NetAddress address) : _id(id), _address(address) {}
    int Id() const override { return _id; }
    NetAddress Address() const override { return _address; }
    bool IsConnected() const override { return connected; }
    std::uint64_t Send(std::span<const std::uint8_t>) override { return 0; }
    std::optional<double> SentAt(std::uint64_t) const override { return std::nullopt; }
    int RoundTripTime() const override { return 0; }
    // Public so that a test can drop the connection without telling the table, as happens before a
    // disconnect is processed.
    bool connected = true;

  private:
    int _id;
    NetAddress _address;
};

// The ids in table order.
std::vector<int> Order(const PeerTable& table) {
    std::vector<int> ids;
    for (const auto& entry : table)
        ids.push_back(entry.id);
    return ids;
}

// A freed slot is skipped when reading but remembered for the next Add. After 1, 2, 3, -2 the
// order reads 1, 3, yet 4 then lands between them. Frees are reused last in, first out: after -2,
// -1, peer 4 takes the place of 1 and peer 5 that of 2, giving 4, 5, 3.
TEST(PeerTableTest, SlotOrder) {
    // Steps: +id connects, -id disconnects. Ids stand for modules A=1, B=2, C=3, D=4, E=5.
    struct Case {
        const char* name;
        std::vector<int> steps;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"in connection order", {1, 2, 3}, {1, 2, 3}},
        {"a gap closes up", {1, 2, 3, -2}, {1, 3}},
        {"D takes B's slot", {1, 2, 3, -2, 4}, {1, 4, 3}},
        {"E goes to the end", {1, 2, 3, -2, 4, 5}, {1, 4, 3, 5}},
        {"the latest freed is reused first", {1, 2, 3, -2, -1, 4, 5}, {4, 5, 3}},
        {"the last one leaves and comes back", {1, 2, 3, -3, 3}, {1, 2, 3}},
        {"everyone leaves", {1, 2, -1, -2, 3}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PeerTable table;
        // The sign carries the action, so ids in the steps must be above 0.
        for (int step : c.steps) {
            if (step > 0)
                EXPECT_TRUE(table.Add(step, nullptr));
            else
                EXPECT_TRUE(table.Remove(-step));
        }
        EXPECT_EQ(Order(table), c.order);
        EXPECT_EQ(table.Count(), static_cast<int>(c.order.size()));
        // At counts occupied entries, not slots, so positions run from 0 to Count() - 1 without
        // holes. One past the end and -1 both give null.
        for (std::size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(table.At(static_cast<int>(i))->id, c.order[i]);
        EXPECT_EQ(table.At(static_cast<int>(c.order.size())), nullptr);
        EXPECT_EQ(table.At(-1), nullptr);
    }
}

TEST(PeerTableTest, DuplicatesAndUnknownIdsLeaveTheTableAlone) {
    PeerTable table;
    table.Add(7, nullptr);
    table.Add(2, nullptr);
    EXPECT_FALSE(table.Add(7, nullptr));
    EXPECT_FALSE(table.Remove(9));
    EXPECT_EQ(Order(table), (std::vector<int>{7, 2}));
    // Had the failed Remove(9) recorded a free slot, 5 could have landed somewhere other than the
    // end.
    table.Add(5, nullptr);
    EXPECT_EQ(Order(table), (std::vector<int>{7, 2, 5})) << "no slot was freed by the misses";
}

// A module that came back before its old connection timed out is found on its new one.
TEST(PeerTableTest, AnAddressFindsItsLatestConnectedEntry) {
    // Same host, different ports: the port is part of what identifies a module.
    const NetAddress a = *NetAddress::Parse("127.0.0.1", 5001);
    const NetAddress b = *NetAddress::Parse("127.0.0.1", 5002);
    // Declared before the table, so the peers outlive the references it holds.
    AddressPeer oldA(1, a), peerB(2, b), newA(3, a);
    PeerTable table;
    table.Add(1, Ref<LinkPeer>(oldA));
    table.Add(2, Ref<LinkPeer>(peerB));
    EXPECT_EQ(table.FindAddress(a)->id, 1);
    table.Remove(2);
    table.Add(3, Ref<LinkPeer>(newA));  // takes the freed slot, before the old one
    // Entries 1 and 3 are both connected at this address, and the newer wins. The flag is read at
    // each lookup: when 3 drops, 1 is found again, and when both are down the result is null
    // although both are still in the table.
    EXPECT_EQ(table.FindAddress(a)->id, 3);
    newA.connected = false;
    EXPECT_EQ(table.FindAddress(a)->id, 1);
    oldA.connected = false;
    EXPECT_EQ(table.FindAddress(a), nullptr);
    // Null because entry 2 was removed; peerB itself still says it is connected.
    EXPECT_EQ(table.FindAddress(b), nullptr);
}

}  // namespace
}  // namespace Brellix
