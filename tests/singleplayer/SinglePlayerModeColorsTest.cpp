#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "singleplayer/CardModeFixture.h"
#include "singleplayer/FormRig.h"
#include "singleplayer/SinglePlayerModeColors.h"

namespace Brellix::Testing {
namespace {

const Color kRed{1, 0, 0, 1}, kGreen{0, 0.6f, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1},
    kBlack{0, 0, 0, 1};

class ColoursTest : public CardModeTest {
  protected:
    void SetUp() override {
        for (const char* name : {"rojo.wav", "verde.wav", "azul.wav"})
            clips.push_back(RecordingAudioPlayer::SilentClip(name));
    }

    SinglePlayerModeColors& MakeMode(int deckSize = 3, int clipCount = 3) {
        auto screen = Object::Make("colours");
        screen->SetActive(false);
        Object& card = screen->AddChild("card");
        button = &card.AddComponent<Button>();
        background = &card.AddComponent<Image>();
        name = &card.AddChild("name").AddComponent<Text>();
        audio = &screen->AddComponent<AudioSource>();
        auto& mode = screen->AddComponent<SinglePlayerModeColors>();
        mode.cardButton = button;
        mode.cardBackgroundImage = background;
        mode.cardNameText = name;
        mode.audioSource = audio;
        std::vector<SinglePlayerModeColors::Card> deck{
            {"ROJO", kRed, kWhite}, {"VERDE", kGreen, kBlack}, {"AZUL", kBlue, kWhite}};
        deck.resize(deckSize);
        mode.cards = deck;
        for (int i = 0; i < clipCount; ++i)
            mode.audioClips.push_back(clips[i]);
        CountStops(mode);
        scene().Add(std::move(screen));
        return mode;
    }

    void Show(Component& mode) {
        mode.GetObject().SetActive(true);
        NoteNow();
    }
    // The card and the clip on screen, with the number of clips played, so a new clip counts as
    // a change.
    std::string Current() const {
        std::string clip = audio->clip ? audio->clip->name() : "-";
        return name->text + "|" + clip + "|" + std::to_string(player.plays());
    }
    void NoteNow() { Note(Current()); }
    void Run(double seconds) {
        RunFor(seconds, [this] { return Current(); });
    }
    static std::string CardOf(const Change& c) { return c.card.substr(0, c.card.find('|')); }
    static std::string ClipOf(const Change& c) {
        auto from = c.card.find('|') + 1;
        return c.card.substr(from, c.card.rfind('|') - from);
    }

    RecordingAudioPlayer player;
    Engine::Provision<AudioPlayer> provided{engine, player};
    std::vector<std::shared_ptr<const AudioClip>> clips;
    Button* button = nullptr;
    Image* background = nullptr;
    Text* name = nullptr;
    AudioSource* audio = nullptr;
};

TEST_F(ColoursTest, WithSoundEveryCardComesWithANewClipUntilTheEnd) {
    MakeForm({{"minutes", "0"}, {"seconds", "20"}, {"betweenTime", "2"}, {"sound", "True"}});
    auto& mode = MakeMode();
    const double shownAt = clock.Now();
    Show(mode);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(player.plays(), 1) << "a clip with the first card, at once";
    Run(40);

    EXPECT_EQ(stops, 1);
    EXPECT_NEAR(stoppedAt, shownAt + 20, kFrame + 1e-6);
    ASSERT_EQ(changes.size(), 10u) << "cards at 0, 2, ..., 18 s";
    ASSERT_EQ(player.plays(), 10);
    for (std::size_t k = 0; k < changes.size(); ++k)
        EXPECT_EQ(player.played[k].clip, ClipOf(changes[k])) << "what played is the source's clip";
    for (std::size_t k = 1; k < changes.size(); ++k) {
        EXPECT_NEAR(changes[k].at - changes[k - 1].at, 2, kFrame + 1e-6) << k;
        EXPECT_NE(CardOf(changes[k]), CardOf(changes[k - 1])) << k;
        EXPECT_NE(ClipOf(changes[k]), ClipOf(changes[k - 1])) << k;
    }
    EXPECT_EQ(player.playing.size(), 1u) << "each new clip cuts off the one before";
    EXPECT_TRUE(audio->isPlaying()) << "the end leaves the last clip playing";
    EXPECT_TRUE(mode.configuration().sound);
    EXPECT_EQ(mode.configuration().betweenTime, 2);
}

TEST_F(ColoursTest, ACardTakesItsColoursAndName) {
    MakeForm({{"minutes", "1"}, {"seconds", "0"}, {"betweenTime", "5"}, {"sound", "False"}});
    auto& mode = MakeMode();
    Show(mode);
    bool matched = false;
    for (const auto& card : mode.cards) {
        if (card.name == name->text) {
            matched = true;
            EXPECT_EQ(background->color, card.backgroundColor);
            EXPECT_EQ(name->color, card.textColor);
        }
    }
    EXPECT_TRUE(matched) << name->text;
}

TEST_F(ColoursTest, WithSoundOffNoClipIsDrawnOrPlayed) {
    MakeForm({{"minutes", "0"}, {"seconds", "10"}, {"betweenTime", "1"}, {"sound", "false"}});
    auto& mode = MakeMode(3, 0);  // no clips at all: with sound off none is needed
    Show(mode);
    Run(12);
    EXPECT_GE(changes.size(), 10u);
    EXPECT_EQ(player.plays(), 0);
    EXPECT_FALSE(audio->clip);
    EXPECT_FALSE(mode.configuration().sound);
}

TEST_F(ColoursTest, ATapShowsTheNextCardAtOnceAndRestartsTheWait) {
    MakeForm({{"minutes", "1"}, {"seconds", "0"}, {"betweenTime", "3"}, {"sound", "True"}});
    auto& mode = MakeMode();
    Show(mode);
    Run(3);  // the first automatic change has just happened
    ASSERT_EQ(changes.size(), 2u);
    const double tappedAt = clock.Now();
    button->OnPointerClick();
    NoteNow();
    ASSERT_EQ(changes.size(), 3u) << "a new card at once";
    EXPECT_NE(CardOf(changes[2]), CardOf(changes[1]));
    EXPECT_EQ(player.plays(), 3);

    Run(2.9);
    EXPECT_EQ(changes.size(), 3u) << "the old wait was cancelled";
    Run(0.2);
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_NEAR(changes[3].at - tappedAt, 3, kFrame + 1e-6);
}

TEST_F(ColoursTest, SettingsThatDoNotReadStartNothing) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> values;
        const char* failure;
    };
    const std::vector<Case> cases{
        {"plain form's values, no sound key",
         {{"minutes", "1"}, {"seconds", "0"}, {"betweenTime", "2"}},
         "sound"},
        {"sound not a boolean",
         {{"minutes", "1"}, {"seconds", "0"}, {"betweenTime", "2"}, {"sound", "sí"}},
         "sí"},
        {"between-time not a number",
         {{"minutes", "1"}, {"seconds", "0"}, {"betweenTime", "dos"}, {"sound", "True"}},
         "dos"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<Object> form = MakeForm(c.values).GetObject();
        auto& mode = MakeMode();
        LogCapture log;
        Show(mode);
        Run(80);
        EXPECT_EQ(log.Count("No se pudo convertir alguno de los valores: "), 1);
        EXPECT_TRUE(log.Contains(c.failure));
        EXPECT_EQ(name->text, "");
        EXPECT_EQ(player.plays(), 0);
        EXPECT_EQ(stops, 0);
        mode.GetObject().Destroy();
        form->Destroy();
        Step();
    }
}

TEST_F(ColoursTest, TheLastCardAndClipCarryOverToTheNextRun) {
    MakeForm({{"minutes", "5"}, {"seconds", "0"}, {"betweenTime", "100"}, {"sound", "True"}});
    auto& mode = MakeMode(2, 2);
    std::string lastCard, lastClip;
    for (int run = 0; run < 20; ++run) {
        mode.OnEnable();  // the public shown step starts a new run
        ASSERT_NE(name->text, lastCard) << run;
        ASSERT_NE(audio->clip->name(), lastClip) << run;
        lastCard = name->text;
        lastClip = audio->clip->name();
        Step();
    }
}

TEST_F(ColoursTest, ANewRunReplacesTheOneGoing) {
    MakeForm({{"minutes", "0"}, {"seconds", "10"}, {"betweenTime", "2"}, {"sound", "False"}});
    auto& mode = MakeMode();
    Show(mode);
    Run(1);
    const double restartedAt = clock.Now();
    mode.OnEnable();
    NoteNow();
    Run(15);
    EXPECT_EQ(stops, 1) << "the first run's end was cancelled";
    EXPECT_NEAR(stoppedAt, restartedAt + 10, kFrame + 1e-6);
    // One card at 0 s, then the new run's cards every 2 s: never two chains at once.
    for (std::size_t k = 2; k < changes.size(); ++k)
        EXPECT_NEAR(changes[k].at - changes[k - 1].at, 2, kFrame + 1e-6) << k;
}

TEST_F(ColoursTest, LeavingTheScreenStopsTheCardsAndTheEnd) {
    MakeForm({{"minutes", "0"}, {"seconds", "6"}, {"betweenTime", "2"}, {"sound", "True"}});
    auto& mode = MakeMode();
    Show(mode);
    Run(2.5);
    const std::string onScreen = Current();
    mode.GetObject().SetActive(false);
    Run(20);
    EXPECT_EQ(Current(), onScreen);
    EXPECT_EQ(stops, 0);
}

TEST_F(ColoursTest, DegenerateDecksAndClipListsNeitherHangNorFail) {
    MakeForm({{"minutes", "0"}, {"seconds", "5"}, {"betweenTime", "2"}, {"sound", "True"}});
    auto& one = MakeMode(1, 1);
    Show(one);
    Run(6);
    EXPECT_EQ(name->text, "ROJO");
    EXPECT_EQ(player.plays(), 3) << "the only clip again with each card";
    EXPECT_EQ(stops, 1);
    one.GetObject().Destroy();

    auto& empty = MakeMode(0, 3);
    LogCapture log;
    Show(empty);
    Run(6);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("no tiene cartas"));
    EXPECT_EQ(name->text, "");
    button->OnPointerClick();  // a tap on an empty deck shows nothing either
    EXPECT_EQ(name->text, "");
}

TEST_F(ColoursTest, WithoutAFormTheModeWarnsOnce) {
    auto& mode = MakeMode();
    LogCapture log;
    Show(mode);
    Run(5);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("No hay un formulario de ajustes"));
    EXPECT_EQ(name->text, "");
}

TEST_F(ColoursTest, RunsFromTheRealColourForm) {
    using Rig = FormRig<FormSinglePlayerModeColors>;
    Rig rig(scene(), "0", "8", "1");
    Step();
    Rig::EndEdit(*rig.between, "2");
    Rig::Flip(*rig.sound, true);
    ASSERT_TRUE(rig.start->interactable);
    auto& mode = MakeMode();
    Show(mode);
    Run(10);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(changes.size(), 4u) << "cards at 0, 2, 4 and 6 s";
    EXPECT_EQ(player.plays(), 4);
}

}  // namespace
}  // namespace Brellix::Testing
