#include <gtest/gtest.h>

#include "coach/CoachDoor.h"

namespace Brellix {
namespace {

std::string Other(const std::string& code) {
    return code == "000000" ? "000001" : "000000";
}

TEST(CoachDoorTest, ClosedUntilOpenedAndTheCodeGivesTheToken) {
    CoachDoor door;
    EXPECT_EQ(door.TryCode("123456", "10.0.0.2", 0).answer, CoachDoor::Answer::Closed);
    EXPECT_FALSE(door.Admits(door.Token()));
    door.Open();
    const std::string code = door.Code();
    ASSERT_EQ(code.size(), 6u);
    const CoachDoor::Attempt right = door.TryCode(code, "10.0.0.2", 1);
    EXPECT_EQ(right.answer, CoachDoor::Answer::Right);
    EXPECT_EQ(right.token, door.Token());
    EXPECT_EQ(right.token.size(), 32u);
    EXPECT_TRUE(door.Admits(right.token));
    EXPECT_FALSE(door.Admits(std::string(32, 'f')));
}

TEST(CoachDoorTest, ANewCodeRefusesTheOldCodeAndToken) {
    CoachDoor door;
    door.Open();
    const std::string oldCode = door.Code(), oldToken = door.Token();
    const int generation = door.Generation();
    door.Renew();
    EXPECT_NE(door.Code(), oldCode);
    EXPECT_NE(door.Generation(), generation);
    EXPECT_FALSE(door.Admits(oldToken));
    EXPECT_EQ(door.TryCode(oldCode, "10.0.0.2", 0).answer, CoachDoor::Answer::Wrong);
    EXPECT_EQ(door.TryCode(door.Code(), "10.0.0.2", 0).answer, CoachDoor::Answer::Right);
}

TEST(CoachDoorTest, FiveWrongCodesAMinuteFromOneAddressShutItOutForTheRestOfTheMinute) {
    CoachDoor door;
    door.Open();
    const std::string wrong = Other(door.Code());
    for (int i = 0; i < CoachDoor::MaxWrongPerMinute; ++i)
        EXPECT_EQ(door.TryCode(wrong, "10.0.0.9", i).answer, CoachDoor::Answer::Wrong);
    EXPECT_EQ(door.TryCode(door.Code(), "10.0.0.9", 10).answer, CoachDoor::Answer::TooMany)
        << "even the right code";
    EXPECT_EQ(door.TryCode(door.Code(), "10.0.0.3", 10).answer, CoachDoor::Answer::Right)
        << "another address is not held back";
    EXPECT_EQ(door.TryCode(door.Code(), "10.0.0.9", 60.5).answer, CoachDoor::Answer::Right)
        << "once the first wrong code is a minute old";
    const CoachDoor::WrongTries tries = door.TakeWrongTries();
    EXPECT_EQ(tries.count, CoachDoor::MaxWrongPerMinute);
    EXPECT_EQ(tries.addresses, "10.0.0.9");
    EXPECT_EQ(door.TakeWrongTries().count, 0);
}

TEST(CoachDoorTest, CodesThatAreNotSixDigitsAreWrong) {
    CoachDoor door;
    door.Open();
    for (std::string code : {std::string(), door.Code().substr(0, 5), door.Code() + "0",
                             std::string("12345a"), door.Code() + std::string(1, '\0')})
        EXPECT_EQ(door.TryCode(code, "10.0.0.4", 0).answer, CoachDoor::Answer::Wrong) << code;
}

}  // namespace
}  // namespace Brellix
