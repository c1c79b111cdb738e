#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <list>
#include <vector>

#include "platform/ui/ToggleGroup.h"
#include "setup/SettingModules.h"
#include "services/RandomRange.h"
#include "setup/SetupFixture.h"

namespace Brellix::Testing {
namespace {

// Plays back the given draws; past the end it reports the overrun and draws the range's end.
class ScriptedRandom {
  public:
    explicit ScriptedRandom(std::vector<int> draws) : _draws(std::move(draws)) {}
    int operator()(int lo, int hi) {
        ranges.push_back({lo, hi});
        if (ranges.size() > _draws.size()) {
            ADD_FAILURE() << "more draws than scripted";
            return hi - 1;
        }
        return _draws[ranges.size() - 1];
    }
    std::vector<std::pair<int, int>> ranges;

  private:
    std::vector<int> _draws;
};

class SettingModulesTest : public SetupTest {
  protected:
    // The settings screen, built detached so that its fields are set before it wakes.
    SettingModules& MakeScreen(std::vector<Color> on, std::vector<Color> off,
                               ScriptedRandom* random) {
        auto root = Object::Make("Settings");
        auto& settings = root->AddComponent<SettingModules>();
        settings.colorOnPalette = MakePalette(*root, "On", std::move(on), true);
        settings.colorOffPalette = MakePalette(*root, "Off", std::move(off), false);
        if (random)
            settings.SetRandomRange([random](int lo, int hi) { return (*random)(lo, hi); });
        if (!preferencesFile.empty())
            settings.preferences.emplace(preferencesFile);
        auto& duration = root->AddChild("Duration").AddComponent<InputFieldTime>();
        duration.minutesField = duration.GetObject().AddChild("Min").AddComponent<InputField>();
        duration.secondsField = duration.GetObject().AddChild("Sec").AddComponent<InputField>();
        settings.durationField = duration;
        settings.cantEncendidoField = root->AddChild("Count").AddComponent<InputField>();

        for (Toggle* toggle : MakeFinishModes(*root, settings))
            modeToggles.push_back(toggle);
        MakeCanvas().AddChild(std::move(root));
        return settings;
    }

    std::vector<Toggle*> modeToggles;
    std::filesystem::path preferencesFile;
};

const std::vector<Color> kThree = {Color::Red(), Color::Green(), Color::Blue()};
const std::vector<Color> kTwo = {Color::Black(), Color{0.3f, 0.3f, 0.3f, 1}};

TEST_F(SettingModulesTest, InitialColoursNeverShareAPosition) {
    ScriptedRandom random({1, 1, 1, 0});
    SettingModules& settings = MakeScreen(kThree, kTwo, &random);
    Step();
    EXPECT_EQ(random.ranges, (std::vector<std::pair<int, int>>{{0, 3}, {0, 2}, {0, 2}, {0, 2}}))
        << "the rest colour is drawn again while it sits where the lighting colour does";
    EXPECT_EQ(States(*settings.colorOnPalette), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(States(*settings.colorOffPalette), (std::vector<bool>{true, false}));

    Step();
    EXPECT_EQ(random.ranges.size(), 4u) << "drawn once, when the screen first shows";
}

// Without a scripted draw the run's seed chooses the first colours: one seed, the same colours.
TEST_F(SettingModulesTest, TheRunsSeedChoosesTheFirstColours) {
    const std::vector<Color> six = {Color::Red(),   Color::Green(), Color::Blue(),
                                    Color::Black(), Color::White(), Color{0.3f, 0.3f, 0.3f, 1}};
    std::list<RandomSource> sources;  // each outlives the screen it served
    auto chosen = [&](std::uint32_t seed) {
        engine.Provide<RandomSource>(sources.emplace_back(seed));
        SettingModules& settings = MakeScreen(six, six, nullptr);
        Step();
        auto states = std::make_pair(States(*settings.colorOnPalette),
                                     States(*settings.colorOffPalette));
        settings.GetObject().Destroy();
        Step();
        return states;
    };
    EXPECT_EQ(chosen(11), chosen(11));
    bool another = false;
    for (std::uint32_t seed = 12; seed < 20 && !another; ++seed)
        another = chosen(seed) != chosen(11);
    EXPECT_TRUE(another) << "the seed, not a constant, chooses";
}

TEST_F(SettingModulesTest, ASingleRestColourDoesNotHangTheDraw) {
    ScriptedRandom random({0, 0});
    SettingModules& settings = MakeScreen(kThree, {Color::Black()}, &random);
    Step();
    EXPECT_EQ(random.ranges.size(), 2u);
    EXPECT_EQ(States(*settings.colorOnPalette), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(States(*settings.colorOffPalette), (std::vector<bool>{true}));
}

TEST_F(SettingModulesTest, TheBuiltInDrawKeepsToThePalettes) {
    for (int run = 0; run < 20; ++run) {
        SettingModules& settings = MakeScreen(kThree, kTwo, nullptr);
        Step();
        std::vector<bool> on = States(*settings.colorOnPalette);
        std::vector<bool> off = States(*settings.colorOffPalette);
        ASSERT_EQ(std::count(on.begin(), on.end(), true), 1);
        ASSERT_EQ(std::count(off.begin(), off.end(), true), 1);
        int a = static_cast<int>(std::find(on.begin(), on.end(), true) - on.begin());
        int b = static_cast<int>(std::find(off.begin(), off.end(), true) - off.begin());
        EXPECT_NE(a, b);
        settings.GetObject().Parent()->Destroy();
        modeToggles.clear();
    }
}

TEST_F(SettingModulesTest, AHiddenPaletteGetsNoInitialColour) {
    ScriptedRandom random({2, 0});
    SettingModules& settings = MakeScreen(kThree, kTwo, &random);
    settings.colorOffPalette->GetObject().SetActive(false);
    Step();
    EXPECT_EQ(States(*settings.colorOnPalette), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(States(*settings.colorOffPalette), (std::vector<bool>{false, false}));
    EXPECT_TRUE(settings.colorOffPalette->selectColor().empty());
}

TEST_F(SettingModulesTest, TheEndModeFollowsTheChosenToggle) {
    ScriptedRandom random({0, 1});
    SettingModules& settings = MakeScreen(kThree, kTwo, &random);
    Step();  // the group switches its first toggle on
    EXPECT_EQ(settings.indexModoFinalizacion(), 0);

    modeToggles[1]->OnPointerClick();
    EXPECT_EQ(settings.indexModoFinalizacion(), 1);
    EXPECT_FALSE(settings.groupModoFinalizacion[0]->activeSelf());
    EXPECT_TRUE(settings.groupModoFinalizacion[1]->activeSelf());

    modeToggles[0]->OnPointerClick();
    EXPECT_EQ(settings.indexModoFinalizacion(), 0);
    EXPECT_TRUE(settings.groupModoFinalizacion[0]->activeSelf());
    EXPECT_FALSE(settings.groupModoFinalizacion[1]->activeSelf());
}

TEST_F(SettingModulesTest, NoChosenModeKeepsTheCurrentOne) {
    ScriptedRandom random({0, 1});
    SettingModules& settings = MakeScreen(kThree, kTwo, &random);
    Step();
    modeToggles[1]->OnPointerClick();
    settings.modoFinalizacionToggleGroup->SetAllTogglesOff();
    settings.ChangeFinishMode();
    EXPECT_EQ(settings.indexModoFinalizacion(), 1);
    EXPECT_TRUE(settings.groupModoFinalizacion[1]->activeSelf());
}

// The duel's two name fields, which a settings screen may have.
void AddNameFields(SettingModules& settings) {
    settings.jugadorAField = settings.GetObject().AddChild("A").AddComponent<InputField>();
    settings.jugadorBField = settings.GetObject().AddChild("B").AddComponent<InputField>();
}

// The settings of the last started game come back on the next screen; nothing is drawn then.
TEST_F(SettingModulesTest, TheLastUsedSettingsComeBackAtTheNextRun) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("brellix-settings-" + std::to_string(::getpid()));
    preferencesFile = folder / "preferences.json";
    {
        ScriptedRandom random({0, 1});
        SettingModules& settings = MakeScreen(kThree, kTwo, &random);
        AddNameFields(settings);
        Step();
        settings.colorOnPalette->items()[2]->SetIsOn(true);  // red and blue
        settings.jugadorAField->text = "Ana";
        settings.jugadorBField->text = "Íñigo";
        modeToggles[1]->OnPointerClick();
        settings.durationField->minutesField->text = "2";
        settings.durationField->secondsField->text = "05";
        settings.cantEncendidoField->text = "25";
        ASSERT_TRUE(settings.Remember());
        settings.GetObject().Destroy();
        modeToggles.clear();
        Step();
    }
    ScriptedRandom none({});
    SettingModules& again = MakeScreen(kThree, kTwo, &none);
    AddNameFields(again);
    Step();
    EXPECT_TRUE(none.ranges.empty()) << "remembered colours are not drawn";
    EXPECT_EQ(States(*again.colorOnPalette), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(States(*again.colorOffPalette), (std::vector<bool>{false, true}));
    EXPECT_EQ(again.indexModoFinalizacion(), 1);
    EXPECT_EQ(again.durationField->minutesField->text, "02");
    EXPECT_EQ(again.durationField->secondsField->text, "05");
    EXPECT_EQ(again.cantEncendidoField->text, "25");
    EXPECT_EQ(again.jugadorAField->text, "Ana");
    EXPECT_EQ(again.jugadorBField->text, "Íñigo");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Brellix::Testing
