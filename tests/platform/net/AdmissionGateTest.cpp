/*
 * Checks how connections that have yet to present a key are admitted and expired. Slot counts and
 * times are plain arguments, so no socket or clock is involved. Each test admits numbered peers,
 * then checks the answers of Admit and, where time matters, the list from Late.
 */
#include "platform/net/AdmissionGate.h"

#include <gtest/gtest.h>

#include <vector>

namespace Brellix {
namespace {

constexpr std::uint32_t A = 0x0200007F;  // 127.0.0.2
constexpr std::uint32_t B = 0x0100007F;  // 127.0.0.1

TEST(AdmissionGateTest, WhoMayWaitForAKey) {
    struct Case {
        const char* name;
        int waitingFromA;  // admitted from A before, none keyed
        int slotsInUse;
        std::uint32_t from;
        bool admitted;
    };
    // The cap of four applies from 16 slots in use: at 15 slots a sixteenth waiting peer passes,
    // at 16 a fifth is refused.
    const Case cases[] = {
        {"a quiet hub lets a burst from one address wait", 15, 15, A, true},
        {"a crowded hub caps each address", 4, 16, A, false},
        {"below the cap", 3, 16, A, true},
        {"another address is not held back", 20, 31, B, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdmissionGate gate;
        // Filling with 0 slots in use keeps the hub quiet, so even the 20 of the last case get in.
        for (int i = 0; i < c.waitingFromA; ++i)
            ASSERT_TRUE(gate.Admit(i + 1, A, 0, 0.0));
        EXPECT_EQ(gate.Admit(100, c.from, c.slotsInUse, 0.1), c.admitted);
    }
}

TEST(AdmissionGateTest, AKeyOrItsAbsence) {
    AdmissionGate gate;
    ASSERT_TRUE(gate.Admit(1, A, 20, 0.0));
    ASSERT_TRUE(gate.Admit(2, A, 20, 0.2));
    ASSERT_TRUE(gate.Admit(3, A, 20, 0.4));
    ASSERT_TRUE(gate.Admit(4, A, 20, 0.6));
    EXPECT_FALSE(gate.Admit(5, A, 20, 0.7)) << "four without a key already";
    gate.KeyArrived(2);
    EXPECT_TRUE(gate.Admit(6, A, 20, 0.8)) << "one presented its key: room for another";
    gate.Forget(3);
    EXPECT_EQ(gate.Late(0.99), std::vector<int>{});
    EXPECT_EQ(gate.Late(1.0), std::vector<int>{1}) << "a second without a key";
    // Peer 4 came at 0.6, so its second ended at 1.6; peer 6 came at 0.8 and has until 1.8.
    EXPECT_EQ(gate.Late(1.7), std::vector<int>{4}) << "2 keyed, 3 gone, 1 already dropped";
    EXPECT_EQ(gate.Late(5.0), std::vector<int>{6});
    EXPECT_EQ(gate.Late(9.0), std::vector<int>{});
}

TEST(AdmissionGateTest, LimitsCanBeChanged) {
    // One waiting peer per address, crowded from 0 slots in use, 0.25 s for the key.
    AdmissionGate gate(AdmissionLimits{1, 0, 0.25});
    ASSERT_TRUE(gate.Admit(1, A, 0, 0.0));
    EXPECT_FALSE(gate.Admit(2, A, 0, 0.0)) << "always crowded, one per address";
    EXPECT_EQ(gate.Late(0.25), std::vector<int>{1});
}

}  // namespace
}  // namespace Brellix
