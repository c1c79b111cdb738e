#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/PeerTable.h"

namespace Brellix {
namespace {

// The ids in table order.
std::vector<int> Order(const PeerTable& table) {
    std::vector<int> ids;
    for (const auto& entry : table)
        ids.push_back(entry.id);
    return ids;
}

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
        for (int step : c.steps) {
            if (step > 0)
                EXPECT_TRUE(table.Add(step, nullptr));
            else
                EXPECT_TRUE(table.Remove(-step));
        }
        EXPECT_EQ(Order(table), c.order);
        EXPECT_EQ(table.Count(), static_cast<int>(c.order.size()));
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
    table.Add(5, nullptr);
    EXPECT_EQ(Order(table), (std::vector<int>{7, 2, 5})) << "no slot was freed by the misses";
}

}  // namespace
}  // namespace Brellix
