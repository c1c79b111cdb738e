/*
 * Plays the hub's part by hand against virtual modules and checks what their simulated player
 * touches, when, and what is reported back. Make connects the modules, Send shows or arms them,
 * and Run or Advance moves the simulated clock while both ends are polled, so delays cost no real
 * time. A test that expects silence has to advance well past the usual reaction time, or it would
 * pass before the player could act.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "link/TouchReport.h"
#include "sim/SimFixture.h"

namespace Brellix::Testing {
namespace {

constexpr std::uint32_t Off = 0x202020FF;
constexpr std::uint32_t Red = 0xFF0000FF;

TEST_F(SimTest, APairingRequestIsAnsweredAfterAShortDelay) {
    Make(2);
    Send(1, NetCode::Pairing, 2);
    double asked = now;
    // A step finer than the default frame gives a closer measure of the reply delay.
    ASSERT_TRUE(Run([&] { return !From(1).empty(); }, 0.01));
    EXPECT_EQ(From(1)[0], std::make_pair(NetCode::Pairing, std::uint64_t{0}));
    EXPECT_EQ(modules->Module(1).PairingNumber(), 2);
    EXPECT_LT(now - asked, 1.0) << "well inside the hub's 5 s";
    EXPECT_TRUE(From(0).empty());

    // Cancelled before the reply is due: no reply.
    Send(0, NetCode::Pairing, 1);
    Send(0, NetCode::Pairing, 0);
    Advance(1.0, 0.01);
    EXPECT_TRUE(From(0).empty());
    EXPECT_EQ(modules->Module(0).PairingNumber(), 0);
}

TEST_F(SimTest, ThePlayerFindsTheTargetAsAPersonWould) {
    struct Case {
        const char* name;
        std::vector<std::pair<NetCode, std::uint64_t>> shown;  // what each module is sent
        int target;
        NetCode touch;
    };
    const Case cases[] = {
        {"the colour nobody else shows",
         {{NetCode::Tint, Off}, {NetCode::Tint, Off}, {NetCode::Tint, Red}},
         2,
         NetCode::ColorGame},
        {"the latest letter",
         {{NetCode::LetterGame, 'C'}, {NetCode::LetterGame, 'X'}, {NetCode::LetterGame, 'M'}},
         1,
         NetCode::LetterGame},
        {"the greatest number",
         {{NetCode::NumberGame, 42}, {NetCode::NumberGame, 7}, {NetCode::NumberGame, 99}},
         2,
         NetCode::NumberGame},
    };
    Make(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty list, so the message read at index 0 belongs to this
        // case.
        hub.messages.clear();
        for (int i = 0; i < 3; ++i) {
            Send(i, c.shown[i].first, c.shown[i].second);
            if (c.shown[i].first == NetCode::Tint)
                Send(i, NetCode::ColorGame, 0);  // a colour sequence arms every module
        }
        ASSERT_TRUE(Run([&] { return !hub.messages.empty(); }, 0.005));
        // Judge and switch everything off at once, as the hub does.
        std::uint64_t word =
            LinkMessage::FromBytes(std::span<const std::uint8_t, 8>(hub.messages.at(0).bytes));
        // The verdict goes out before the lights do and ends up in the touch record, where it is
        // checked below.
        Send(c.target, NetCode::Correct, 1);
        for (int i = 0; i < 3; ++i)
            Send(i, NetCode::Tint, 0);
        // Leaves time for a second touch to show up, which the count of one then rules out.
        Advance(1.0, 0.01);
        ASSERT_EQ(hub.messages.size(), 1u) << "one touch, on one module";
        // The report carries the module's own measurement of the touch, to the microsecond.
        const double reaction = modules->Touches().back().ReactionTime();
        // The second argument is the resolution in microseconds, the same value the decoded report
        // must return.
        const std::uint64_t report = TouchReport::Encode(reaction, 1);
        EXPECT_EQ(From(c.target),
                  (std::vector<std::pair<NetCode, std::uint64_t>>{{c.touch, report}}));
        EXPECT_EQ(word, LinkMessage::Pack(c.touch, report));
        auto timing = TouchReport::Decode(LinkMessage::PayloadOf(word));
        ASSERT_TRUE(timing);
        EXPECT_EQ(timing->resolutionMicros, 1u);
        // Rounding to whole microseconds moves the time by at most half of one, hence 0.5e-6.
        EXPECT_NEAR(timing->ReactionSeconds(), reaction, 0.5e-6);
        EXPECT_EQ(modules->Touches().back().verdict, 1);
    }
    auto touches = modules->Touches();
    ASSERT_EQ(touches.size(), 3u);
    for (const TouchRecord& t : touches) {
        EXPECT_FALSE(t.Wrong());
        EXPECT_GE(t.ReactionTime(), 0.150);
        EXPECT_LT(t.ReactionTime(), 1.0);
    }
}

TEST_F(SimTest, ALoneModuleShowingTheRestColourIsNotTheTarget) {
    // Another module, not one of these, is the target: this one is armed but shows the colour
    // every module was switched to at the game's start.
    Make(1);
    Send(0, NetCode::Tint, Off);
    Send(0, NetCode::Tint, Off);
    Send(0, NetCode::Tint, Off);
    Send(0, NetCode::ColorGame, 0);
    Advance(2.0);
    EXPECT_TRUE(hub.messages.empty()) << "a module at rest is not touched";
    EXPECT_EQ(modules->Module(0).RestColor(), Off);

    // The same module, armed the same way, is touched once its colour differs from the rest
    // colour.
    Send(0, NetCode::Tint, Red);
    Send(0, NetCode::ColorGame, 0);
    ASSERT_TRUE(Run([&] { return !hub.messages.empty(); }));
    EXPECT_EQ(From(0).at(0).first, NetCode::ColorGame);
}

TEST_F(SimTest, WithOneModuleThatModuleIsTheTarget) {
    Make(1);
    // No rest colour has been shown before, so the first colour this module gets is taken as a lit
    // one.
    Send(0, NetCode::Tint, Red);
    Send(0, NetCode::ColorGame, 0);
    ASSERT_TRUE(Run([&] { return !hub.messages.empty(); }));
    Send(0, NetCode::Tint, Off);  // switched off: the player does not touch it again
    Advance(2.0);
    EXPECT_EQ(hub.messages.size(), 1u);

    // Armed while showing a dark rest colour (another module, elsewhere, is the target): a
    // person would not touch it.
    Send(0, NetCode::Tint, 0x595959FF);
    Send(0, NetCode::ColorGame, 0);
    Advance(2.0);
    // The total is still the one touch from the first sequence.
    EXPECT_EQ(hub.messages.size(), 1u);
}

TEST_F(SimTest, MissesAndWrongTouches) {
    {
        SCOPED_TRACE("never touches");
        VirtualPlayer::Settings lazy;
        lazy.missProbability = 1.0;
        Make(2, lazy);
        Send(0, NetCode::Tint, Red);
        Send(1, NetCode::Tint, Off);
        Send(0, NetCode::ColorGame, 0);
        Send(1, NetCode::ColorGame, 0);
        Advance(2.0);
        EXPECT_TRUE(hub.messages.empty());
        // Two modules were armed, but they make up one sequence and so count as one miss.
        EXPECT_EQ(modules->Player().Misses(), 1);
    }
    // Make waits until the hub's list holds exactly the new count, so peers of the first group
    // must be dropped before three more join.
    hub.connected.clear();
    hub.messages.clear();
    {
        SCOPED_TRACE("always wrong");
        VirtualPlayer::Settings clumsy;
        clumsy.wrongProbability = 1.0;
        Make(3, clumsy);
        for (int i = 0; i < 3; ++i)
            Send(i, NetCode::LetterGame, 'A' + static_cast<std::uint64_t>(i));
        ASSERT_TRUE(Run([&] { return !hub.messages.empty(); }));
        Advance(1.0);
        ASSERT_EQ(modules->Touches().size(), 1u);
        const TouchRecord t = modules->Touches()[0];
        EXPECT_EQ(t.target, 2) << "C is the latest letter";
        EXPECT_TRUE(t.Wrong());
        // Module 2 was the target, so the single wrong touch must have come from module 0 or 1.
        EXPECT_TRUE(From(2).empty());
    }
}

TEST_F(SimTest, ReactionTimesFollowTheConfiguredDistribution) {
    Make(1);
    std::vector<double> reactions;
    for (int sequence = 0; sequence < 150; ++sequence) {
        // A number arms the module by itself, with no separate start message as colours need.
        Send(0, NetCode::NumberGame, 5);
        std::size_t before = hub.messages.size();
        // Touches are noticed only at a step, so 2 ms keeps that error small beside the 25 ms
        // tolerance.
        ASSERT_TRUE(Run([&] { return hub.messages.size() > before; }, 0.002));
        reactions.push_back(modules->Touches().back().ReactionTime());
    }
    double mean = std::accumulate(reactions.begin(), reactions.end(), 0.0) / reactions.size();
    double var = 0;
    for (double r : reactions)
        var += (r - mean) * (r - mean);
    // Sample deviation, divided by n - 1.
    double sd = std::sqrt(var / (reactions.size() - 1));
    // With 150 samples the mean strays by about 0.080 / sqrt(150) = 0.0065, so the tolerance is
    // nearly four times that; Make's fixed seed also makes the run repeatable.
    EXPECT_NEAR(mean, 0.450, 0.025);
    EXPECT_NEAR(sd, 0.080, 0.025);
    EXPECT_GE(*std::min_element(reactions.begin(), reactions.end()), 0.150);
}

TEST_F(SimTest, ALostHubIsAskedAgain) {
    Make(2);
    // Read before Stop, because the hub must return on the port the modules keep asking.
    int hubPort = hub.endpoint.LocalPort();
    hub.endpoint.Stop();
    Advance(0.1);
    EXPECT_EQ(modules->ConnectedCount(), 0);
    // Drops the old peers, so the two counted below are new connections.
    hub.connected.clear();
    ASSERT_TRUE(hub.endpoint.Start(hubPort));
    ASSERT_TRUE(Run([&] { return hub.connected.size() == 2; }));
    EXPECT_EQ(modules->ConnectedCount(), 2);
}

}  // namespace
}  // namespace Brellix::Testing
