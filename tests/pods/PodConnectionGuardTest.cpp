#include "pods/PodConnectionGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Brellix {
namespace {

using Connection = PodConnectionGuard::Connection;

const int Tokens[8] = {};
Connection Nth(int n) {
    return &Tokens[n];
}
constexpr std::uint32_t A = 0x0100007f, B = 0x0200007f;

TEST(PodConnectionGuardTest, ARequestThatDoesNotComeWholeInTimeIsOverdueAndOneThatCameIsNot) {
    PodConnectionGuard guard({.requestSeconds = 4});
    ASSERT_TRUE(guard.Admit(Nth(0), A, 10).admitted);  // brings nothing
    ASSERT_TRUE(guard.Admit(Nth(1), A, 10).admitted);  // brings its request
    ASSERT_TRUE(guard.Admit(Nth(2), B, 12).admitted);  // answered, then kept open for another
    guard.RequestCame(Nth(1));
    guard.RequestCame(Nth(2));
    guard.Awaiting(Nth(2), 13);
    EXPECT_EQ(guard.Overdue(13.9), std::vector<Connection>{});
    EXPECT_EQ(guard.Overdue(14), std::vector<Connection>{Nth(0)});
    std::vector<Connection> late = guard.Overdue(17);
    std::sort(late.begin(), late.end());
    std::vector<Connection> expected{Nth(0), Nth(2)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(late, expected);
    guard.Closed(Nth(0));
    EXPECT_EQ(guard.Overdue(17), std::vector<Connection>{Nth(2)});
}

TEST(PodConnectionGuardTest, PastItsShareANewConnectionTakesThePlaceOfItsAddresssOldestIdleOne) {
    PodConnectionGuard guard({.perAddress = 3});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(guard.Admit(Nth(i), A, i).admitted) << i;
    guard.RequestCame(Nth(0));  // busy with its request: not taken
    const auto admission = guard.Admit(Nth(3), A, 5);
    EXPECT_TRUE(admission.admitted);
    EXPECT_EQ(admission.evicted, Nth(1)) << "the oldest still waiting";
    EXPECT_TRUE(guard.Admit(Nth(4), B, 5).admitted) << "another address is not held back";
    EXPECT_EQ(guard.Count(), 4u);
    guard.RequestCame(Nth(2));
    guard.RequestCame(Nth(3));
    const auto refused = guard.Admit(Nth(5), A, 6);
    EXPECT_FALSE(refused.admitted) << "all of its address's are busy";
    EXPECT_EQ(refused.evicted, nullptr);
    guard.Closed(Nth(5));  // never admitted: changes nothing
    guard.Closed(Nth(0));
    EXPECT_TRUE(guard.Admit(Nth(5), A, 7).admitted);
}

TEST(PodConnectionGuardTest, AnAddressThatShowedTheTokenIsHeldToNoShare) {
    PodConnectionGuard guard({.perAddress = 2, .trustSeconds = 60});
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(guard.Admit(Nth(i), A, 0).admitted);
        guard.RequestCame(Nth(i));  // busy: none to take the place of
    }
    EXPECT_FALSE(guard.Admit(Nth(2), A, 0).admitted);
    guard.RightToken(A, 1);  // phones behind that address
    EXPECT_TRUE(guard.Admit(Nth(2), A, 2).admitted);
    EXPECT_TRUE(guard.Admit(Nth(3), A, 2).admitted);
    for (int i = 4; i < 6; ++i) {
        ASSERT_TRUE(guard.Admit(Nth(i), B, 2).admitted);
        guard.RequestCame(Nth(i));
    }
    EXPECT_FALSE(guard.Admit(Nth(6), B, 2).admitted) << "only the address that showed it";
    EXPECT_FALSE(guard.Admit(Nth(7), A, 61).admitted) << "trusted for a while, then held again";
}

TEST(PodConnectionGuardTest, WrongTokensStopAnAddressForAWhileAndOnlyThatOne) {
    PodConnectionGuard guard({.wrongTokens = 3, .wrongTokenSeconds = 10});
    for (double at : {0.0, 1.0, 2.0}) {
        EXPECT_TRUE(guard.MayTryToken(A, at)) << at;
        guard.WrongToken(A, at);
    }
    EXPECT_FALSE(guard.MayTryToken(A, 2.5));
    EXPECT_TRUE(guard.MayTryToken(B, 2.5));
    EXPECT_FALSE(guard.MayTryToken(A, 9.9));
    EXPECT_TRUE(guard.MayTryToken(A, 10.0)) << "the first wrong one is ten seconds old";
}

}  // namespace
}  // namespace Brellix
