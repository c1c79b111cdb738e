#include <gtest/gtest.h>

#include "coach/CoachChannel.h"

namespace Brellix {
namespace {

CoachChannel::Event Command(int console) {
    return {console, CoachMessage::Command{CoachMessage::End{}}};
}

TEST(CoachChannelTest, TheCommandQueueIsBoundedButOpeningsAndClosingsAlwaysPass) {
    CoachChannel channel;
    for (std::size_t i = 0; i < CoachChannel::MaxCommands; ++i)
        EXPECT_TRUE(channel.Push(Command(1)));
    EXPECT_FALSE(channel.Push(Command(1)));
    EXPECT_TRUE(channel.Push({2, CoachChannel::Closed{}}));
    EXPECT_EQ(channel.Take().size(), CoachChannel::MaxCommands + 1);
    EXPECT_TRUE(channel.Push(Command(1)));
}

TEST(CoachChannelTest, AConsoleGetsTheStateOnceAndCatchesUpOnTheGamesTrialsInBatches) {
    CoachChannel channel;
    channel.SetState(R"({"t":"state","n":1})");
    channel.BeginGame(3);
    const std::size_t total = CoachChannel::TrialsPerFrame + 5;
    for (std::size_t i = 0; i < total; ++i)
        channel.AddTrial("{\"i\":" + std::to_string(i + 1) + "}");
    channel.SendTo(7, R"({"t":"hello"})");

    CoachChannel::Sent sent;
    std::vector<std::string> first = channel.Collect(7, sent);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], R"({"t":"state","n":1})");
    EXPECT_TRUE(first[1].starts_with(R"({"t":"trials","game":3,"from":1,"list":[{"i":1},)"));
    EXPECT_EQ(first[2], R"({"t":"hello"})");
    std::vector<std::string> rest = channel.Collect(7, sent);
    ASSERT_EQ(rest.size(), 1u) << "the same state is not sent twice";
    EXPECT_TRUE(rest[0].starts_with("{\"t\":\"trials\",\"game\":3,\"from\":" +
                                    std::to_string(CoachChannel::TrialsPerFrame + 1)));
    EXPECT_TRUE(channel.Collect(7, sent).empty());

    // A console that comes later, and a new game.
    CoachChannel::Sent late;
    EXPECT_EQ(channel.Collect(8, late).size(), 2u) << "the whole state and the first trials";
    channel.BeginGame(4);
    channel.AddTrial(R"({"i":1})");
    EXPECT_EQ(channel.Collect(7, sent),
              std::vector<std::string>{R"({"t":"trials","game":4,"from":1,"list":[{"i":1}]})"});
}

TEST(CoachChannelTest, AnswersForAConsoleThatLeftAreDropped) {
    CoachChannel channel;
    channel.SendTo(5, R"({"t":"ask"})");
    channel.Push({5, CoachChannel::Closed{}});
    CoachChannel::Sent sent;
    EXPECT_TRUE(channel.Collect(5, sent).empty());
}

}  // namespace
}  // namespace Brellix
