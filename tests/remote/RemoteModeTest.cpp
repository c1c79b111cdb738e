#include <gtest/gtest.h>

#include "link/ColorWord.h"
#include "link/TouchReport.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/ui/Presentation.h"
#include "remote/RemoteFixture.h"

namespace Brellix::Testing {
namespace {

constexpr Color Blue{0, 0, 1, 1};

TEST_F(RemoteTest, AtStartTheButtonIsHiddenUnarmedAndTheStatusRed) {
    MakeRemote(false);
    Step();
    EXPECT_FALSE(button->IsShown());
    EXPECT_FALSE(button->IsArmed());
    EXPECT_FALSE(button->iconImg->enabled());
    EXPECT_FALSE(button->buttonText->enabled());
    EXPECT_EQ(statusIcon->color, RemoteMode::Red);
    EXPECT_EQ(statusText->text, "Sin conexión");
}

TEST_F(RemoteTest, PairingShowsTheNumberOnGreenAndRepliesHalfASecondLater) {
    MakeConnectedRemote();
    EXPECT_EQ(statusIcon->color, RemoteMode::Green);
    EXPECT_EQ(statusText->text, "Conectado\nEsperando a que la central empareje este módulo");

    hub->Send(NetCode::Pairing, 3);
    ASSERT_TRUE(RunUntil([&] { return button->IsShown(); }));
    EXPECT_EQ(text(), "3");
    EXPECT_EQ(iconColor(), RemoteMode::Green);
    EXPECT_EQ(textColor(), RemoteMode::Green);
    EXPECT_TRUE(statusText->text.empty()) << "the button covers the waiting text";
    EXPECT_FALSE(button->IsArmed()) << "pairing does not arm";

    RunFor(0.45);
    Settle();
    EXPECT_EQ(hub->Count(NetCode::Pairing), 0) << "nobody presses anything; the reply waits 0.5 s";
    EXPECT_EQ(iconColor(), RemoteMode::Green);

    RunFor(0.1);
    ASSERT_TRUE(RunUntil([&] { return hub->Count(NetCode::Pairing) == 1; }));
    EXPECT_EQ(hub->received(), (std::vector<Received>{{3, 0}}));
    EXPECT_EQ(iconColor(), RemoteMode::White);
    EXPECT_EQ(textColor(), RemoteMode::White);
    EXPECT_EQ(text(), "3");
    EXPECT_TRUE(button->IsShown());
}

TEST_F(RemoteTest, TwoRequestsLessThanHalfASecondApartGetTwoReplies) {
    MakeConnectedRemote();
    hub->Send(NetCode::Pairing, 3);
    ASSERT_TRUE(RunUntil([&] { return text() == "3"; }));
    RunFor(0.3);
    hub->Send(NetCode::Pairing, 4);
    ASSERT_TRUE(RunUntil([&] { return text() == "4"; }, 5.0, 0.0));
    RunFor(1.0);
    Settle();
    EXPECT_EQ(hub->Count(NetCode::Pairing), 2);
    EXPECT_EQ(iconColor(), RemoteMode::White);
}

TEST_F(RemoteTest, OnlyTheLowEightBitsOfAPairingRequestCount) {
    struct Case {
        std::uint64_t payload;
        bool shown;
        const char* text;
    };
    const Case cases[] = {
        {5, true, "5"},     {0, false, "5"},    {256, false, "5"},
        {0x103, true, "3"}, {255, true, "255"}, {0xFF00, false, "255"},
    };
    MakeConnectedRemote();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        hub->Send(NetCode::Pairing, c.payload);
        ASSERT_TRUE(RunUntil([&] { return button->IsShown() == c.shown && text() == c.text; }));
        RunFor(0.6);  // let any reply go out before the next request
    }
    Settle();
    EXPECT_EQ(hub->Count(NetCode::Pairing), 3) << "a reply for each request with a number";
}

TEST_F(RemoteTest, BlueTintArmsOnceAndAPressReportsOnce) {
    MakePairedRemote(3);
    hub->Send(NetCode::Tint, ColorWord::Encode(0, 0, 1, 1));
    ASSERT_TRUE(RunUntil([&] { return button->IsArmed(); }));
    EXPECT_EQ(iconColor(), Blue);
    EXPECT_EQ(textColor(), Blue);
    EXPECT_EQ(text(), "3") << "a tint leaves the text alone";

    Press();
    ASSERT_TRUE(RunUntil([&] { return hub->Count(NetCode::ColorGame) == 1; }));
    EXPECT_FALSE(button->IsArmed());
    EXPECT_TRUE(button->IsShown());
    Press();
    Settle();
    EXPECT_EQ(hub->Count(NetCode::ColorGame), 1) << "a second press sends nothing";
    EXPECT_EQ(hub->received().back(), (Received{6, 0}));
}

TEST_F(RemoteTest, ArmingTwiceStillReportsOnce) {
    MakePairedRemote();
    hub->Send(NetCode::Tint, ColorWord::Encode(1, 0, 0, 1));
    hub->Send(NetCode::ColorGame, 0);
    hub->Send(NetCode::LetterGame, 'B');
    ASSERT_TRUE(RunUntil([&] { return text() == "B"; }));
    Press();
    Press();
    Settle();
    EXPECT_EQ(hub->Count(NetCode::ColorGame), 0) << "the last arming replaced the earlier ones";
    EXPECT_EQ(hub->Count(NetCode::LetterGame), 1);
}

TEST_F(RemoteTest, EachGameShowsItsFaceAndAnswersWithItsOwnCode) {
    struct Case {
        NetCode code;
        std::uint64_t payload;
        const char* text;
        Color color;  // after a red tint
    };
    const Color red{1, 0, 0, 1};
    const Case cases[] = {
        {NetCode::ColorGame, 0, "", red},
        {NetCode::LetterGame, 65, "A", RemoteMode::White},
        {NetCode::LetterGame, 0xD1, "Ñ", RemoteMode::White},
        {NetCode::LetterGame, 0x10041, "A", RemoteMode::White},      // only bits 0 to 15
        {NetCode::LetterGame, 0xD800, "\uFFFD", RemoteMode::White},  // no character on its own
        {NetCode::NumberGame, 42, "42", RemoteMode::White},
        {NetCode::NumberGame, 1ull << 59, "576460752303423488", RemoteMode::White},
    };
    MakePairedRemote(7);
    int reports = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        hub->Send(NetCode::Tint, ColorWord::Encode(1, 0, 0, 1));
        hub->Send(c.code, c.payload);
        ASSERT_TRUE(RunUntil([&] { return button->IsArmed() && text() == c.text; }));
        // The tint and the game message come in one poll; what shows is the game's doing.
        EXPECT_EQ(iconColor(), c.color);
        EXPECT_EQ(textColor(), c.color);
        Press();
        ++reports;
        ASSERT_TRUE(RunUntil([&] {
            return static_cast<int>(hub->received().size()) == 1 + reports;  // + the pairing
        }));
        EXPECT_EQ(hub->received().back(), (Received{static_cast<int>(c.code), 0}));
    }
}

TEST_F(RemoteTest, AnUnpairedRemoteIsArmedButReportsNothing) {
    MakeConnectedRemote();
    hub->Send(NetCode::Tint, ColorWord::Encode(0, 1, 0, 1));
    ASSERT_TRUE(RunUntil([&] { return button->IsArmed(); }));
    EXPECT_FALSE(button->IsShown()) << "arming does not show";
    Press();
    Settle();
    EXPECT_TRUE(hub->received().empty());

    // Pairing shows the button and leaves it armed: the same press now reports.
    hub->Send(NetCode::Pairing, 2);
    ASSERT_TRUE(RunUntil([&] { return button->IsShown(); }));
    EXPECT_TRUE(button->IsArmed());
    Press();
    ASSERT_TRUE(RunUntil([&] { return hub->Count(NetCode::ColorGame) == 1; }));
}

TEST_F(RemoteTest, TheVerdictLooksOnlyAtTheLowFourBits) {
    struct Case {
        std::uint64_t payload;
        const char* clip;
    };
    const Case cases[] = {
        {1, "correct"}, {0, "incorrect"}, {16, "incorrect"}, {17, "correct"}, {8, "correct"},
    };
    MakePairedRemote();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        std::size_t before = player.played.size();
        hub->Send(NetCode::Correct, c.payload);
        ASSERT_TRUE(RunUntil([&] { return player.played.size() == before + 1; }));
        EXPECT_EQ(player.played.back().clip, c.clip);
        EXPECT_EQ(player.played.back().volume, 1.0f);
    }
}

TEST_F(RemoteTest, WithSoundOffTheVerdictIsSilentAndTheRestGoesOn) {
    MakePairedRemote();
    mode->MuteAudioSource(false);
    hub->Send(NetCode::NumberGame, 12);
    hub->Send(NetCode::Correct, 1);
    ASSERT_TRUE(RunUntil([&] { return !player.played.empty(); }));
    EXPECT_EQ(player.played.back().clip, "correct");
    EXPECT_EQ(player.played.back().volume, 0.0f);
    EXPECT_EQ(text(), RemoteButton::CorrectText) << "the verdict is seen with the sound off";
    RunFor(RemoteButton::VerdictSeconds + 0.1);
    EXPECT_EQ(text(), "12");
    Press();
    ASSERT_TRUE(RunUntil([&] { return hub->Count(NetCode::NumberGame) == 1; }));

    mode->MuteAudioSource(true);
    hub->Send(NetCode::Correct, 0);
    ASSERT_TRUE(RunUntil([&] { return player.played.size() == 2; }));
    EXPECT_EQ(player.played.back().clip, "incorrect");
    EXPECT_EQ(player.played.back().volume, 1.0f);
}

TEST_F(RemoteTest, EachVerdictShowsOnTheButtonForAMomentAndTheNextTargetEndsIt) {
    MakePairedRemote();
    hub->Send(NetCode::Tint, ColorWord::Encode(Blue.r, Blue.g, Blue.b, Blue.a));
    ASSERT_TRUE(RunUntil([&] { return button->IsArmed(); }));
    Press();
    hub->Send(NetCode::Correct, 1);
    ASSERT_TRUE(RunUntil([&] { return button->VerdictShown(); }));
    EXPECT_EQ(text(), RemoteButton::CorrectText);
    EXPECT_EQ(iconColor(), RemoteMode::Green);
    RunFor(RemoteButton::VerdictSeconds - 0.1);
    EXPECT_TRUE(button->VerdictShown()) << "long enough to be seen";
    RunFor(0.2);
    EXPECT_FALSE(button->VerdictShown());
    EXPECT_EQ(iconColor(), Blue) << "the face comes back as the hub left it";
    EXPECT_EQ(text(), "3") << "a tint keeps the pairing number";

    hub->Send(NetCode::Correct, 0);
    ASSERT_TRUE(RunUntil([&] { return button->VerdictShown(); }));
    EXPECT_EQ(text(), RemoteButton::WrongText);
    EXPECT_EQ(iconColor(), RemoteMode::Red);
    hub->Send(NetCode::NumberGame, 7);
    ASSERT_TRUE(RunUntil([&] { return button->IsArmed(); }, 5.0, 0.0));
    EXPECT_FALSE(button->VerdictShown()) << "a new target is shown at once";
    EXPECT_EQ(text(), "7");
    EXPECT_EQ(iconColor(), RemoteMode::White);
}

// After its verdict the hub puts every module out: that tint arms the button but leaves the
// verdict showing; only the next target's arming ends it early.
TEST_F(RemoteTest, TheTintThatFollowsAVerdictDoesNotHideIt) {
    MakePairedRemote();
    hub->Send(NetCode::Tint, ColorWord::Encode(Blue.r, Blue.g, Blue.b, Blue.a));
    ASSERT_TRUE(RunUntil([&] { return button->IsArmed(); }));
    Press();
    hub->Send(NetCode::Correct, 1);
    hub->Send(NetCode::Tint, ColorWord::Encode(0, 0, 0, 1));
    ASSERT_TRUE(RunUntil([&] { return button->IsArmed(); }));
    EXPECT_TRUE(button->VerdictShown());
    EXPECT_EQ(text(), RemoteButton::CorrectText);
    RunFor(RemoteButton::VerdictSeconds + 0.1);
    EXPECT_FALSE(button->VerdictShown());
    EXPECT_EQ(iconColor(), (Color{0, 0, 0, 1})) << "then the face the hub left";
    hub->Send(NetCode::Correct, 0);
    ASSERT_TRUE(RunUntil([&] { return button->VerdictShown(); }));
    hub->Send(NetCode::ColorGame, 0);
    ASSERT_TRUE(RunUntil([&] { return !button->VerdictShown(); }));
}

TEST_F(RemoteTest, TheStatusLineSaysWhyTheRemoteCannotWork) {
    {
        NetworkEnd taken(network);  // another program holds the port
        ASSERT_TRUE(taken.endpoint.Start(Config::BindPort()));
        MakeRemote(true);
        Step();
        EXPECT_EQ(statusText->text, "Sin conexión\nEl puerto " +
                                        std::to_string(Config::BindPort()) +
                                        " lo usa otro programa");
        scene().FindRoot("-- UDP CONNECTION --")->Destroy();
        scene().FindRoot("remote screen")->Destroy();
        Step();
    }
    MakeRemote(false);
    Step();
    EXPECT_EQ(statusText->text, "Sin conexión");
    client->ManualConnect("central.invalid");
    Step();
    EXPECT_EQ(statusText->text, "Sin conexión\nNo se encuentra la dirección central.invalid");
    scene().FindRoot("-- UDP CONNECTION --")->Destroy();
    scene().FindRoot("remote screen")->Destroy();
    Step();

    Config::Current().keyConnection = "OtraClave12";
    MakeRemote(true);
    ASSERT_TRUE(RunUntil([&] { return client->GetProblem() == UDPClient::Problem::Refused; }));
    Step();
    EXPECT_EQ(statusText->text,
              "Sin conexión\nLa central rechazó la conexión: la clave no coincide o ya tiene 16 "
              "módulos");
}

// The module's own clock: from the first presented frame that showed the armed face to the press
// event's stamp. Whatever cannot be timed that way is left to the hub (payload 0).
TEST_F(RemoteTest, ATouchCarriesTheReactionFromTheFirstLitFrameOnScreenToThePress) {
    MakePairedRemote();
    auto touch = [&](const std::function<void()>& between) {
        Input::Reset();
        hub->Send(NetCode::ColorGame, 0);
        EXPECT_TRUE(RunUntil([&] { return button->IsArmed(); }));
        EXPECT_TRUE(Presentation::TakeRequest()) << "the armed frame is presented, changed or not";
        between();
        Input::BeginFrame();
        std::size_t before = hub->received().size();
        Press();
        EXPECT_TRUE(RunUntil([&] { return hub->received().size() > before; }));
        return hub->received().back().payload;
    };
    const Vector2 face{10, 10};
    EXPECT_EQ(touch([&] { Input::PointerPressed(face, clock.Now() + 0.2); }), 0u)
        << "no frame presented: hub-timed";
    EXPECT_EQ(touch([&] {
                  Presentation::Presented(clock.Now());
                  Input::PointerPressed(face);
              }),
              0u)
        << "a press without a stamp: hub-timed";
    EXPECT_EQ(touch([&] {
                  Input::PointerPressed(face, clock.Now() - 5);
                  Presentation::Presented(clock.Now());
              }),
              0u)
        << "a press from before the arming: hub-timed";

    std::uint64_t timed = touch([&] {
        double shown = clock.Now();
        Presentation::Presented(shown);
        Step();  // a later frame reaches the screen too; the first one counts
        Presentation::Presented(shown + 0.0167);
        Input::PointerPressed(face, shown + 0.4321);
    });
    auto measured = TouchReport::Decode(timed);
    ASSERT_TRUE(measured) << "timed by the module";
    EXPECT_EQ(measured->resolutionMicros, 1000u) << "SDL stamps presses in whole milliseconds";
    EXPECT_EQ(measured->reactionMicros, 432100u);

    std::uint64_t early = touch([&] {
        double shown = clock.Now() + 0.010;
        Input::PointerPressed(face, shown - 0.004);  // while the lit frame was being drawn
        Presentation::Presented(shown);
    });
    EXPECT_EQ(early, TouchReport::Encode(0, 1000)) << "an instant touch, not a negative one";
    Input::Reset();
}

TEST_F(RemoteTest, AVerdictDoesNotArmAgain) {
    MakePairedRemote();
    hub->Send(NetCode::ColorGame, 0);
    ASSERT_TRUE(RunUntil([&] { return button->IsArmed(); }));
    Press();
    ASSERT_TRUE(RunUntil([&] { return hub->Count(NetCode::ColorGame) == 1; }));
    hub->Send(NetCode::Correct, 1);
    ASSERT_TRUE(RunUntil([&] { return !player.played.empty(); }));
    EXPECT_FALSE(button->IsArmed());
    Press();
    Settle();
    EXPECT_EQ(hub->Count(NetCode::ColorGame), 1);
}

TEST_F(RemoteTest, ALostHubHidesTheButtonAndAReconnectLeavesItHiddenUntilPaired) {
    LogCapture log;
    MakePairedRemote(3);
    hub->Send(NetCode::ColorGame, 0);
    ASSERT_TRUE(RunUntil([&] { return button->IsArmed(); }));

    hub->Stop();
    ASSERT_TRUE(RunUntil([&] { return !Connected(); }));
    EXPECT_EQ(statusIcon->color, RemoteMode::Red);
    EXPECT_FALSE(button->IsShown());
    EXPECT_EQ(statusText->text, "Sin conexión\nBuscando la central…");
    Press();  // a touch while the link is down goes nowhere

    hub->Start();
    ASSERT_TRUE(hub->WaitUntilReady(2));
    RunFor(3.1);  // the remote searches again 3 s after the loss
    ASSERT_TRUE(RunUntil([&] { return Connected() && hub->peers() == 1; }));
    EXPECT_EQ(statusIcon->color, RemoteMode::Green);
    EXPECT_FALSE(button->IsShown()) << "hidden until the hub pairs it again";
    Settle();
    EXPECT_EQ(hub->Count(NetCode::ColorGame), 0) << "the press while down was dropped";

    hub->Send(NetCode::Pairing, 1);
    ASSERT_TRUE(RunUntil([&] { return button->IsShown(); }));
    EXPECT_EQ(text(), "1");
    EXPECT_TRUE(log.Contains("Desconectado del servidor: "));
}

TEST_F(RemoteTest, ATouchAfterANetworkErrorIsDroppedAndShownAsNotConnected) {
    MakePairedRemote();
    hub->Send(NetCode::ColorGame, 0);
    ASSERT_TRUE(RunUntil([&] { return button->IsArmed(); }));
    // Port 0 is refused by the socket: a real error from the remote's own socket, after which
    // the client no longer sends although the link itself stays up.
    const std::uint8_t data[] = {0};
    client->Manager()->SendUnconnectedMessage(data, Loopback(0));
    Step();
    ASSERT_FALSE(Connected());
    EXPECT_TRUE(button->IsShown()) << "a network error alone says nothing to the screen";

    Press();
    Settle();
    EXPECT_EQ(hub->Count(NetCode::ColorGame), 0);
    EXPECT_FALSE(button->IsShown());
    EXPECT_EQ(statusIcon->color, RemoteMode::Red);
    EXPECT_EQ(statusText->text, "Sin conexión");
}

}  // namespace
}  // namespace Brellix::Testing
