/*
 * Drives the plain and the colour settings form through FormRig as a user would, and checks that
 * messages, outlines, error state and start button agree after a pass. A form needs one Step to
 * start before it is edited; an edit or a tap after that runs a validation over the whole form.
 * ValidationPass checks one pass per table row, while the FormTest cases follow state from one
 * pass, or one form, to the next. Form::main() is reached without a scene and is expected to be
 * empty when its test begins, so forms of earlier tests must be gone by then.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/EngineFixture.h"
#include "singleplayer/FormRig.h"

namespace Brellix::Testing {
namespace {

// How a pass leaves an input's outline: off, or on in the success or the error colour.
enum class Mark { Off, Ok, Bad };

// One row of the table: what is typed, then what a single pass must leave behind. `colours` picks
// the form with the sound switch; with the plain form, `sound` and `soundMark` are not used.
struct PassCase {
    const char* what;
    bool colours;
    std::string minutes, seconds, between;
    bool sound;
    std::vector<std::string> messages;
    Mark minutesMark, secondsMark, betweenMark, soundMark;
    friend void PrintTo(const PassCase& c, std::ostream* os) { *os << c.what; }
};

// These texts are compared whole, accents and punctuation included, so rewording a message in the
// form needs the same change here.
const std::string kMinutesNaN = "Los minutos de la duración no corresponde a un número";
const std::string kMinutesNeg = "Los minutos de la duración no pueden ser negativos";
const std::string kSecondsNaN = "Los segundos de la duración no corresponde a un número";
const std::string kSecondsNeg = "Los segundos de la duración no pueden ser negativos";
const std::string kSecondsRange = "Los segundos de la duración no pertencen al rango (0, 59)";
const std::string kZero = "La duración tiene que ser mayor a cero";
const std::string kBetweenNaN = "Los segundos del tiempo entre envios no corresponde a un número";
const std::string kBetweenNeg =
    "Los segundos del tiempo entre envios tiene que ser mayor igual que 0 (cero)";
const std::string kMinutesTooLong = "Los minutos de la duración son un número demasiado largo";
const std::string kSecondsFraction =
    "Los segundos de la duración tienen que ser un número entero, sin decimales";
const std::string kBetweenFraction =
    "Los segundos del tiempo entre envios tienen que ser un número entero, sin decimales";
// Taken from the form's own constant, so this one follows a change of wording by itself.
const std::string kAtLeastOne(FormSinglePlayerMode::AtLeastOneSecondText);
const std::string kSound =
    "No se reproducirá el sonido con un tiempo entre envios inferior a 2 (dos)";

constexpr Mark O = Mark::Off, G = Mark::Ok, R = Mark::Bad;

class ValidationPass : public EngineTest, public ::testing::WithParamInterface<PassCase> {
  protected:
    // Builds the form, lets its start step run, then ends one edit so that one full pass runs.
    template <class F>
    void RunPass(const PassCase& c) {
        FormRig<F> rig(scene(), c.minutes, c.seconds, c.between);
        if (rig.sound)
            rig.sound->SetIsOnWithoutNotify(c.sound);  // as the layout sets it up
        // The outlines exist only after the form's start step, and OutlineOf dereferences them
        // unchecked, so this has to come before a mark is read.
        Step();
        // The text is the one already in the field: ending the edit is what sets off the pass, not
        // a difference in the value.
        FormRig<F>::EndEdit(*rig.minutes, c.minutes);

        // Two messages are joined by one newline with none at the end, and no messages give an
        // empty text, so a pass without errors must also leave the label empty.
        std::string joined;
        for (std::size_t i = 0; i < c.messages.size(); ++i)
            joined += (i ? "\n" : "") + c.messages[i];
        EXPECT_EQ(rig.label->text, joined);
        EXPECT_EQ(rig.form->errores(), c.messages);
        EXPECT_EQ(rig.form->isError(), !c.messages.empty());
        EXPECT_EQ(rig.start->interactable, c.messages.empty());
        ExpectMark(rig, *rig.minutes, c.minutesMark, "minutes");
        ExpectMark(rig, *rig.seconds, c.secondsMark, "seconds");
        ExpectMark(rig, *rig.between, c.betweenMark, "betweenTime");
        if (rig.sound)
            ExpectMark(rig, *rig.sound, c.soundMark, "sound");
    }

    template <class F>
    void ExpectMark(FormRig<F>& rig, Component& control, Mark mark, const char* name) {
        Outline& outline = rig.OutlineOf(control);
        EXPECT_EQ(outline.enabled(), mark != Mark::Off) << name;
        // The colour of a disabled outline is not seen, so whatever it holds from an earlier pass
        // does not matter.
        if (mark != Mark::Off) {
            Color expected = mark == Mark::Ok ? rig.form->colorSuccess : rig.form->colorError;
            EXPECT_EQ(outline.effectColor, expected) << name;
        }
    }
};

TEST_P(ValidationPass, MessagesMarksAndStartButton) {
    if (GetParam().colours)
        RunPass<FormSinglePlayerModeColors>(GetParam());
    else
        RunPass<FormSinglePlayerMode>(GetParam());
}

// The duration gets at most one message, and a fault in one of its fields leaves the other
// unmarked: "abc" with "75" reports only the minutes. A zero total blames both fields, hence R, R.
// The time between is judged apart, so it can add a second message after the duration's. The sound
// is marked only when the time between reads as a number that is not negative: with "1" and sound
// on both turn bad, with "x" the sound stays unmarked. Rows at 59 and 60 seconds pin the upper
// limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidationPass,
    ::testing::Values(
        PassCase{"all good", false, "1", "30", "3", false, {}, G, G, G, O},
        PassCase{"zero duration", false, "0", "0", "2", false, {kZero}, R, R, G, O},
        PassCase{"59 s alone passes", false, "0", "59", "2", false, {}, G, G, G, O},
        PassCase{"0 s with minutes passes", false, "5", "0", "2", false, {}, G, G, G, O},
        PassCase{"sign and spaces read", false, " +2 ", "\t7", " 3 ", false, {}, G, G, G, O},
        PassCase{
            "minutes win over seconds", false, "abc", "75", "2", false, {kMinutesNaN}, R, O, G, O},
        PassCase{"negative minutes", false, "-1", "10", "2", false, {kMinutesNeg}, R, O, G, O},
        PassCase{"empty minutes", false, "", "10", "2", false, {kMinutesNaN}, R, O, G, O},
        PassCase{"minutes past 32 bits",
                 false,
                 "2147483648",
                 "0",
                 "2",
                 false,
                 {kMinutesTooLong},
                 R,
                 O,
                 G,
                 O},
        PassCase{"seconds out of range", false, "2", "75", "2", false, {kSecondsRange}, O, R, G, O},
        PassCase{"seconds 60", false, "2", "60", "2", false, {kSecondsRange}, O, R, G, O},
        PassCase{"negative seconds", false, "2", "-5", "2", false, {kSecondsNeg}, O, R, G, O},
        PassCase{"fraction seconds", false, "2", "1.5", "2", false, {kSecondsFraction}, O, R, G, O},
        PassCase{"comma fraction between",
                 false,
                 "2",
                 "0",
                 "2,5",
                 false,
                 {kBetweenFraction},
                 G,
                 G,
                 R,
                 O},
        PassCase{
            "two points are no number", false, "2", "1.2.3", "2", false, {kSecondsNaN}, O, R, G, O},
        // 60 x 2^30 wraps to 0 in 32 bits; the duration is far from zero.
        PassCase{"huge minutes", false, "1073741824", "0", "2", false, {}, G, G, G, O},
        PassCase{"between -1", false, "1", "0", "-1", false, {kBetweenNeg}, G, G, R, O},
        PassCase{"between 0: a strobe", false, "1", "0", "0", false, {kAtLeastOne}, G, G, R, O},
        PassCase{"between 1 plain", false, "1", "0", "1", false, {}, G, G, G, O},
        PassCase{"between letters", false, "1", "0", "x", false, {kBetweenNaN}, G, G, R, O},
        PassCase{"two messages, duration first",
                 false,
                 "0",
                 "0",
                 "-1",
                 false,
                 {kZero, kBetweenNeg},
                 R,
                 R,
                 R,
                 O},
        PassCase{"sound on, between 1", true, "1", "0", "1", true, {kSound}, G, G, R, R},
        PassCase{"sound on, between 2", true, "1", "0", "2", true, {}, G, G, G, G},
        PassCase{"sound off, between 1", true, "1", "0", "1", false, {}, G, G, G, G},
        PassCase{"sound on, between x", true, "1", "0", "x", true, {kBetweenNaN}, G, G, R, O},
        PassCase{"sound on, between -1", true, "1", "0", "-1", true, {kBetweenNeg}, G, G, R, O},
        PassCase{
            "colour form, two messages", true, "0", "0", "1", true, {kZero, kSound}, R, R, R, R}));

class FormTest : public EngineTest {};

TEST_F(FormTest, NothingIsMarkedBeforeTheFirstEdit) {
    // A zero duration would fail a pass, so an untouched screen here shows that starting the form
    // does not run one.
    FormRig<FormSinglePlayerModeColors> rig(scene(), "0", "0", "1");
    rig.start->interactable = false;
    rig.label->text = "texto de la pantalla";
    // Set before the Step that creates the outlines, so that they come out with this distance.
    rig.form->outlineDistance = {3, -3};
    Step();

    // An assertion, since the loop below would pass without checking anything on an empty list.
    ASSERT_EQ(rig.form->inputs().size(), 4u);
    for (auto& [name, input] : rig.form->inputs()) {
        EXPECT_FALSE(input.outline()->enabled()) << name;
        EXPECT_EQ(input.outline()->effectDistance, (Vector2{3, -3})) << name;
    }
    EXPECT_FALSE(rig.form->isError());
    EXPECT_FALSE(rig.start->interactable) << "the layout's state stands until the first edit";
    EXPECT_EQ(rig.label->text, "texto de la pantalla");
    std::map<std::string, std::string> expected{
        {"minutes", "0"}, {"seconds", "0"}, {"betweenTime", "1"}, {"sound", "False"}};
    // The values are filled by the start step, before any validation, and the switch is written as
    // the word False.
    EXPECT_EQ(rig.form->Values(), expected);
}

TEST_F(FormTest, AnInputNoCheckNamesThisPassKeepsNoStaleColour) {
    FormRig<FormSinglePlayerMode> rig(scene(), "2", "30", "2");
    rig.form->colorSuccess = {0, 0, 1, 1};
    Step();
    using Rig = FormRig<FormSinglePlayerMode>;
    Rig::EndEdit(*rig.seconds, "30");
    EXPECT_EQ(rig.OutlineOf(*rig.seconds).effectColor, (Color{0, 0, 1, 1}));

    // The minutes check now fails first, so the seconds are not looked at: their outline goes,
    // rather than keeping a colour from a pass that no longer holds.
    Rig::EndEdit(*rig.seconds, "75");
    EXPECT_EQ(rig.OutlineOf(*rig.seconds).effectColor, rig.form->colorError);
    Rig::EndEdit(*rig.minutes, "abc");
    // 30 would pass by itself, yet the minutes still hold abc, so the seconds stay unjudged and
    // their red from 75 must be gone.
    Rig::EndEdit(*rig.seconds, "30");
    EXPECT_FALSE(rig.OutlineOf(*rig.seconds).enabled()) << "right now: no red left on it";
    EXPECT_EQ(rig.OutlineOf(*rig.minutes).effectColor, rig.form->colorError);
    EXPECT_FALSE(rig.start->interactable);

    // The start button comes back with the next good pass.
    Rig::EndEdit(*rig.minutes, "1");
    EXPECT_TRUE(rig.start->interactable);
    EXPECT_EQ(rig.label->text, "");

    // The good pass above left all three outlines on, so this shows the reset switching them off.
    rig.form->ResetValidation();
    for (auto& [name, input] : rig.form->inputs())
        EXPECT_FALSE(input.outline()->enabled()) << name;
}

TEST_F(FormTest, ValuesHoldWhatWasTypedValidOrNot) {
    using Rig = FormRig<FormSinglePlayerModeColors>;
    Rig rig(scene(), "1", "0", "3");
    Step();
    // The fields are edited in the reverse order of their checks, so the label's order below comes
    // from the checks and not from the typing.
    Rig::EndEdit(*rig.between, "tres");
    Rig::EndEdit(*rig.seconds, " 75 ");
    EXPECT_EQ(rig.form->Values().at("betweenTime"), "tres");
    EXPECT_EQ(rig.form->Values().at("seconds"), " 75 ");
    EXPECT_EQ(rig.label->text, kSecondsRange + "\n" + kBetweenNaN);
    EXPECT_FALSE(rig.start->interactable);

    Rig::Flip(*rig.sound, true);
    EXPECT_EQ(rig.form->Values().at("sound"), "True");
    Rig::Flip(*rig.sound, false);
    EXPECT_EQ(rig.form->Values().at("sound"), "False");
}

TEST_F(FormTest, FlippingTheSoundRunsAFullPass) {
    using Rig = FormRig<FormSinglePlayerModeColors>;
    // One second between cards is allowed without sound and refused with it, so the switch alone
    // decides the result.
    Rig rig(scene(), "1", "0", "1");
    Step();
    Rig::Flip(*rig.sound, true);
    EXPECT_EQ(rig.label->text, kSound);
    EXPECT_FALSE(rig.start->interactable);
    // No field was edited, so the mark on the minutes can come only from the pass the tap set off.
    EXPECT_EQ(rig.OutlineOf(*rig.minutes).effectColor, rig.form->colorSuccess);
    Rig::Flip(*rig.sound, false);
    EXPECT_EQ(rig.label->text, "");
    EXPECT_TRUE(rig.start->interactable);
}

TEST_F(FormTest, WithoutALabelInputsAreStillMarked) {
    // With no label the rig's pointer is null, so the messages are read from errores() instead.
    FormRig<FormSinglePlayerMode> rig(scene(), "0", "0", "2", /*withLabel=*/false);
    Step();
    FormRig<FormSinglePlayerMode>::EndEdit(*rig.minutes, "0");
    EXPECT_EQ(rig.form->errores(), std::vector<std::string>{kZero});
    EXPECT_EQ(rig.OutlineOf(*rig.minutes).effectColor, rig.form->colorError);
    EXPECT_FALSE(rig.start->interactable);
}

TEST_F(FormTest, TheFirstLiveFormIsMainAndASecondOneStepsAside) {
    EXPECT_FALSE(Form::main());
    auto first = std::make_unique<FormRig<FormSinglePlayerMode>>(scene(), "1", "0", "2");
    EXPECT_TRUE(Form::main().Is(first->form));

    FormRig<FormSinglePlayerModeColors> second(scene(), "1", "0", "2");
    EXPECT_TRUE(Form::main().Is(first->form));
    // Asked through the root, because the rig's own form pointer must not be followed once the
    // component is gone.
    EXPECT_EQ(second.root->GetComponent<Form>(), nullptr) << "only its form component goes";
    EXPECT_TRUE(second.root);
    EXPECT_NE(second.minutes->GetComponent<InputField>(), nullptr);
    Step();
    EXPECT_EQ(second.minutes->GetComponent<Outline>(), nullptr) << "it never started";

    first->root->Destroy();
    // The place is free at once, without a Step, and the second form does not move up into it.
    EXPECT_FALSE(Form::main());
    FormRig<FormSinglePlayerModeColors> third(scene(), "1", "0", "2");
    EXPECT_TRUE(Form::main().Is(third.form));
}

}  // namespace
}  // namespace Brellix::Testing
