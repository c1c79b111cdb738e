/*
 * Drives timed card screens frame by frame and checks when cards change, which card may follow
 * which, and when the run ends. A test makes a form with its values as text, builds a hidden
 * screen, then activates it; the activation reads the form and puts up the first card. Most tests
 * use the letter screen, whose text is sampled at the showing and during Run, so that `changes`,
 * `stops` and `stoppedAt` can be compared with times counted from the showing. The last tests
 * cover the number and picture screens.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "singleplayer/CardModeFixture.h"
#include "singleplayer/FormRig.h"
#include "singleplayer/SinglePlayerModeLetters.h"
#include "singleplayer/SinglePlayerModeNumbers.h"
#include "singleplayer/SinglePlayerModePictures.h"

namespace Brellix::Testing {
namespace {

// A run of 60 + 30 = 90 s, which at 3 s a card makes 90 / 3 = 30 cards.
const std::map<std::string, std::string> kNinetySecondsEveryThree{
    {"minutes", "1"}, {"seconds", "30"}, {"betweenTime", "3"}};

// The helpers share `text`: MakeLetters sets it, Show and Run read it, so MakeLetters has to come
// first. It points into the screen handed to the scene, and a second MakeLetters turns it to the
// newer screen.
class SinglePlayerModeTest : public CardModeTest {
  protected:
    // A letter screen, hidden until the test shows it.
    SinglePlayerModeLetters& MakeLetters(std::vector<std::string> letters) {
        auto screen = Object::Make("letters");
        // Inactive before the mode is added, so that it first becomes active in Show, with its
        // deck and text in place.
        screen->SetActive(false);
        text = &screen->AddChild("letter").AddComponent<Text>();
        auto& mode = screen->AddComponent<SinglePlayerModeLetters>();
        std::vector<SinglePlayerMode::Card> deck;
        for (auto& l : letters)
            deck.push_back({l});
        mode.SetCards(std::move(deck));
        mode.letterText = text;
        CountStops(mode);
        scene().Add(std::move(screen));
        return mode;
    }

    void Show(Component& mode) {
        mode.GetObject().SetActive(true);
        // The first card is up by the time SetActive returns; noting it here records it at the
        // time of the showing, before a frame has passed.
        Note(text->text);
    }
    void Hide(Component& mode) { mode.GetObject().SetActive(false); }
    void Run(double seconds) {
        // Passes a reader, not a value, so that the text is looked up afresh as cards change.
        RunFor(seconds, [this] { return text->text; });
    }

    Text* text = nullptr;
};

TEST_F(SinglePlayerModeTest, CardsComeAtOnceThenEveryBetweenTimeUntilTheEnd) {
    MakeForm(kNinetySecondsEveryThree);
    auto& mode = MakeLetters({"A", "B", "C", "D", "E"});
    const double shownAt = clock.Now();
    Show(mode);
    ASSERT_EQ(changes.size(), 1u) << "the first card is shown at once";
    EXPECT_EQ(changes[0].at, shownAt);

    // Goes 30 s past the end, so a second end or a late card would be caught too.
    Run(120);
    EXPECT_EQ(stops, 1);
    EXPECT_NEAR(stoppedAt, shownAt + 90, kFrame + 1e-6);
    // A card at 0, 3, ..., 87 s, each in the first frame of its time; none after the end.
    ASSERT_EQ(changes.size(), 30u);
    // The window for card k is counted from the showing, not from the card before, so lateness
    // cannot add up: card 2 is due from 6 s to 6 s plus one frame.
    for (std::size_t k = 1; k < changes.size(); ++k) {
        EXPECT_GE(changes[k].at, shownAt + 3.0 * k - 1e-4) << k;
        EXPECT_LE(changes[k].at, shownAt + 3.0 * k + kFrame + 1e-4) << k;
        EXPECT_NE(changes[k].card, changes[k - 1].card) << k;
    }
    EXPECT_LT(changes.back().at, stoppedAt);
    EXPECT_EQ(mode.minutes, 1);
    EXPECT_EQ(mode.seconds, 30);
    EXPECT_EQ(mode.betweenTime, 3);
}

TEST_F(SinglePlayerModeTest, UnevenFramesDoNotMakeTheCardsDrift) {
    MakeForm({{"minutes", "5"}, {"seconds", "0"}, {"betweenTime", "1"}});
    auto& mode = MakeLetters({"A", "B", "C", "D"});
    const double shownAt = clock.Now();
    Show(mode);
    // Frames of 10, 25 and 15 ms in turn: most cards are seen a little late.
    const double lengths[] = {0.010, 0.025, 0.015};
    // Loops on the clock because the frames differ in length; 310 s outlasts the 300 s run.
    for (int frame = 0; clock.Now() < shownAt + 310; ++frame) {
        Step(lengths[frame % 3]);
        Note(text->text);
    }
    ASSERT_EQ(changes.size(), 300u) << "a card at 0, 1, ..., 299 s";
    for (std::size_t k = 1; k < changes.size(); ++k) {
        ASSERT_GE(changes[k].at, shownAt + k - 1e-4) << k;
        // The allowance is the longest frame, 25 ms, and is the same for card 299 as for card 1.
        ASSERT_LE(changes[k].at, shownAt + k + 0.025 + 1e-4) << k;
    }
    EXPECT_EQ(stops, 1);
}

TEST_F(SinglePlayerModeTest, ATwoCardDeckAlternates) {
    MakeForm({{"minutes", "1"}, {"seconds", "0"}, {"betweenTime", "1"}});
    auto& mode = MakeLetters({"X", "O"});
    Show(mode);
    Run(30);
    // Cards at 0 to 29 s make 30; the one due at 30 s may fall just inside or outside the run.
    ASSERT_GE(changes.size(), 30u);
    for (std::size_t k = 1; k < changes.size(); ++k)
        ASSERT_NE(changes[k].card, changes[k - 1].card) << k;
}

TEST_F(SinglePlayerModeTest, TheFirstCardOfAShowingDiffersFromTheLastOfThePrevious) {
    // With 100 s between cards a showing of one frame has a single card, so `last` is both its
    // first and its last. Picking among three without regard to the previous showing would repeat
    // about one time in three, which 60 showings would hardly miss.
    MakeForm({{"minutes", "5"}, {"seconds", "0"}, {"betweenTime", "100"}});
    auto& mode = MakeLetters({"A", "B", "C"});
    std::string last;
    for (int showing = 0; showing < 60; ++showing) {
        Show(mode);
        ASSERT_NE(text->text, last) << "showing " << showing;
        last = text->text;
        Step();
        Hide(mode);
        Step();
    }
}

TEST_F(SinglePlayerModeTest, HidingStopsTheCardsAndTheEndAtOnce) {
    MakeForm({{"minutes", "0"}, {"seconds", "10"}, {"betweenTime", "1"}});
    auto& mode = MakeLetters({"A", "B", "C"});
    Show(mode);
    // Stops halfway between the cards due at 3 and 4 s, so frame rounding cannot change what is on
    // screen.
    Run(3.5);
    const std::string onScreen = text->text;
    const std::size_t seen = changes.size();
    Hide(mode);
    // Long enough to pass both the next card at 4 s and the end at 10 s.
    Run(30);
    EXPECT_EQ(text->text, onScreen) << "the card on screen stays";
    EXPECT_EQ(changes.size(), seen);
    EXPECT_EQ(stops, 0) << "no end is raised behind another screen";
}

TEST_F(SinglePlayerModeTest, StopCardsReachesTheNextCardOfWhicheverModeRuns) {
    MakeForm({{"minutes", "1"}, {"seconds", "0"}, {"betweenTime", "1"}});
    auto& letters = MakeLetters({"A", "B", "C"});
    auto hidden = Object::Make("numbers");
    hidden->SetActive(false);
    auto& numbers = hidden->AddComponent<SinglePlayerModeNumbers>();
    scene().Add(std::move(hidden));
    Show(letters);
    numbers.StopCards();  // the three modes share the key of NextCard
    Run(5);
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(SinglePlayerModeTest, UnreadableValuesAreLoggedAndTheRunGoesOnWithWhatWasRead) {
    auto& form = MakeForm({{"minutes", "0"}, {"seconds", "20"}, {"betweenTime", "2"}});
    auto& mode = MakeLetters({"A", "B", "C"});
    Show(mode);
    Step();
    Hide(mode);

    form.Set("minutes", "1");
    form.Set("seconds", "5");
    // Only this value is unreadable. Minutes and seconds are taken over as 1 and 5, while
    // betweenTime keeps the 2 from the first showing.
    form.Set("betweenTime", "abc");
    LogCapture log;
    // Drops the card of the first showing, so that the count below covers the second alone.
    changes.clear();
    Show(mode);
    EXPECT_EQ(log.Count("No se pudo convertir alguno de los valores: "), 1);
    EXPECT_TRUE(log.Contains("abc"));
    EXPECT_EQ(mode.minutes, 1);
    EXPECT_EQ(mode.seconds, 5);
    EXPECT_EQ(mode.betweenTime, 2) << "kept from the showing before";
    Run(5);
    EXPECT_EQ(changes.size(), 3u) << "cards at 0, 2 and 4 s";
}

TEST_F(SinglePlayerModeTest, AMissingKeyStopsTheReadingThere) {
    // The values are read in the order minutes, seconds, betweenTime. The missing seconds ends the
    // reading, so the 4 is not taken: betweenTime is still 0 and is raised to 1.
    MakeForm({{"minutes", "2"}, {"betweenTime", "4"}});
    auto& mode = MakeLetters({"A", "B"});
    LogCapture log;
    Show(mode);
    EXPECT_EQ(log.Count("No se pudo convertir alguno de los valores: "), 1);
    EXPECT_TRUE(log.Contains("seconds"));
    EXPECT_EQ(mode.minutes, 2);
    EXPECT_EQ(mode.seconds, 0);
    EXPECT_EQ(mode.betweenTime, 1) << "never read, and never below the 1 s minimum";
    EXPECT_EQ(log.Count("Tiempo entre cartas de 0 s: se usa el mínimo de 1 s"), 1);
}

TEST_F(SinglePlayerModeTest, DegenerateSetupsNeitherHangNorRun) {
    struct Case {
        const char* what;
        bool withForm;
        std::vector<std::string> deck;
        const char* warning;
    };
    for (const Case& c : {Case{"no form", false, {"A", "B"}, "No hay un formulario de ajustes"},
                          Case{"empty deck", true, {}, "no tiene cartas"}}) {
        SCOPED_TRACE(c.what);
        // Stays empty in the case without a form, which the check before the form's Destroy relies
        // on.
        Ref<Object> formObject;
        if (c.withForm)
            formObject = MakeForm(kNinetySecondsEveryThree).GetObject();
        auto& mode = MakeLetters(c.deck);
        LogCapture log;
        Show(mode);
        Run(100);
        // One line for 100 s of frames: the warning comes with the showing and is not repeated.
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(c.warning));
        EXPECT_EQ(text->text, "");
        EXPECT_EQ(stops, 0);
        // The next case must not find this screen or its form.
        mode.GetObject().Destroy();
        if (formObject)
            formObject->Destroy();
        Step();
    }
}

TEST_F(SinglePlayerModeTest, ASingleCardIsShownAgainAndTheRunStillEnds) {
    MakeForm({{"minutes", "0"}, {"seconds", "5"}, {"betweenTime", "1"}});
    // One card cannot satisfy the rule against repeats, so the mode has to show it again instead
    // of looking for another.
    auto& mode = MakeLetters({"Ñ"});
    Show(mode);
    Run(10);
    EXPECT_EQ(text->text, "Ñ");
    EXPECT_EQ(stops, 1);
}

TEST_F(SinglePlayerModeTest, AHugeDurationDoesNotWrapToZero) {
    // 60 x 2^30 is 0 in 32-bit arithmetic.
    MakeForm({{"minutes", "1073741824"}, {"seconds", "0"}, {"betweenTime", "1"}});
    auto& mode = MakeLetters({"A", "B"});
    Show(mode);
    // A duration wrapped to 0 would end the run within these 10 s and leave fewer cards.
    Run(10);
    EXPECT_EQ(stops, 0);
    EXPECT_GE(changes.size(), 10u);
}

TEST_F(SinglePlayerModeTest, ReadsTheRealFormsValuesAsTyped) {
    // The spaces, the plus sign and the tab must not spoil the reading: 0 min 4 s, with a card
    // every 2 s.
    FormRig<FormSinglePlayerMode> rig(scene(), " 0", "+4 ", "\t2");
    Step();
    auto& mode = MakeLetters({"A", "B", "C"});
    Show(mode);
    Run(10);
    EXPECT_EQ(stops, 1);
    // The Step before Show accounts for the extra frame in the expected time.
    EXPECT_NEAR(stoppedAt, 4 + kFrame, kFrame + 1e-6);
    EXPECT_EQ(changes.size(), 2u) << "cards at 0 and 2 s";
}

// `names` holds the expected cards in order, with both ends of the range included.
struct Bounds {
    std::int32_t min, max;
    std::vector<std::string> names;
};

TEST_F(SinglePlayerModeTest, TheNumberDeckRunsFromMinToMaxBuiltOnce) {
    // A minimum above the maximum gives an empty deck. With INT32_MAX as the maximum, a 32-bit
    // counter stepped past the last number would overflow.
    for (const Bounds& b :
         {Bounds{1, 9, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}}, Bounds{0, 1, {"0", "1"}},
          Bounds{-2, 0, {"-2", "-1", "0"}}, Bounds{5, 5, {"5"}}, Bounds{3, 2, {}},
          Bounds{INT32_MAX - 1, INT32_MAX, {"2147483646", "2147483647"}}}) {
        auto screen = Object::Make("numbers");
        auto& numbers = screen->AddComponent<SinglePlayerModeNumbers>();
        numbers.minNumber = b.min;
        numbers.maxNumber = b.max;
        screen->SetActive(false);
        // The deck has to be settled by the end of this call, since the bounds are changed right
        // after it.
        scene().Add(std::move(screen));
        numbers.minNumber = 50;  // later changes do not rebuild the deck
        numbers.maxNumber = 60;
        std::vector<std::string> names;
        for (const SinglePlayerMode::Card* card : numbers.cards())
            names.push_back(card->name);
        EXPECT_EQ(names, b.names) << b.min << ".." << b.max;
        numbers.GetObject().Destroy();
    }
}

TEST_F(SinglePlayerModeTest, TheNumberModeWritesEveryNumberOfItsDeck) {
    MakeForm({{"minutes", "2"}, {"seconds", "0"}, {"betweenTime", "1"}});
    auto screen = Object::Make("numbers");
    screen->SetActive(false);
    auto& label = screen->AddChild("number").AddComponent<Text>();
    screen->AddComponent<SinglePlayerModeNumbers>().numberText = &label;
    Object& shown = scene().Add(std::move(screen));
    shown.SetActive(true);
    // Starts with the card put up by the activation; a set, because order and repeats do not
    // matter here.
    std::set<std::string> seen{label.text};
    for (int i = 0; i < 60 * 100; ++i) {
        Step(kFrame);
        seen.insert(label.text);
    }
    // The test leaves minNumber and maxNumber alone, so 1 to 9 is the mode's default range.
    std::set<std::string> all{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    EXPECT_EQ(seen, all);
}

TEST_F(SinglePlayerModeTest, ThePictureModeShowsTheCardsPicture) {
    MakeForm({{"minutes", "1"}, {"seconds", "0"}, {"betweenTime", "1"}});
    auto screen = Object::Make("pictures");
    screen->SetActive(false);
    auto& image = screen->AddChild("picture").AddComponent<Image>();
    auto& pictures = screen->AddComponent<SinglePlayerModePictures>();
    pictures.pictureImage = &image;
    std::vector<SinglePlayerModePictures::CardPicture> deck(2);
    // Both sprites get the same pixel, so the checks tell them apart by pointer, not by content.
    const std::vector<std::uint8_t> onePixel{0, 0, 0, 255};
    deck[0].name = "circulo";
    deck[0].sprite = std::make_shared<const Sprite>(1, 1, onePixel, "circulo");
    deck[1].name = "cruz";
    deck[1].sprite = std::make_shared<const Sprite>(1, 1, onePixel, "cruz");
    pictures.SetCards(deck);
    Object& shown = scene().Add(std::move(screen));
    shown.SetActive(true);
    std::shared_ptr<const Sprite> first = image.sprite;
    EXPECT_TRUE(first == deck[0].sprite || first == deck[1].sprite);
    // Enough frames to reach the second card at 1 s but not the third at 2 s, which would bring
    // the first picture back.
    StepFrames(61);
    EXPECT_TRUE(image.sprite == deck[0].sprite || image.sprite == deck[1].sprite);
    EXPECT_FALSE(image.sprite == first) << "two pictures alternate";
}

}  // namespace
}  // namespace Brellix::Testing
