#include <gtest/gtest.h>

#include "platform/engine/EngineFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace Brellix {
namespace {

class ToggleTest : public Testing::EngineTest {
  protected:
    Object& root = scene().CreateRoot("root");

    Toggle& MakeToggle(const std::string& name, std::vector<std::string>* log = nullptr) {
        auto& t = root.AddChild(name).AddComponent<Toggle>();
        if (log)
            t.onValueChanged.AddListener(
                root, [log, name](bool on) { log->push_back(name + (on ? "=on" : "=off")); });
        return t;
    }
};

TEST_F(ToggleTest, ChangeEventFiresOnlyWhenTheValueChanges) {
    std::vector<std::string> log;
    Toggle& t = MakeToggle("a", &log);
    t.SetIsOn(false);
    t.SetIsOn(true);
    t.SetIsOn(true);
    t.SetIsOn(false);
    EXPECT_EQ(log, (std::vector<std::string>{"a=on", "a=off"}));
    t.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(t.isOn());
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ToggleTest, ClickFlipsOnlyWhenInteractable) {
    Toggle& t = MakeToggle("a");
    t.OnPointerClick();
    EXPECT_TRUE(t.isOn());
    t.interactable = false;
    t.OnPointerClick();
    EXPECT_TRUE(t.isOn());
    t.interactable = true;
    t.SetEnabled(false);
    t.OnPointerClick();
    EXPECT_TRUE(t.isOn());
}

TEST_F(ToggleTest, CheckMarkFollowsTheValue) {
    auto& mark = root.AddChild("mark").AddComponent<Image>();
    Toggle& t = MakeToggle("a");
    t.graphic = Ref<Graphic>(mark);
    t.SetIsOn(true);
    EXPECT_TRUE(mark.enabled());
    t.SetIsOn(false);
    EXPECT_FALSE(mark.enabled());
}

TEST_F(ToggleTest, GroupKeepsExactlyOneOn) {
    std::vector<std::string> log;
    auto& group = root.AddComponent<ToggleGroup>();
    Toggle& a = MakeToggle("a", &log);
    Toggle& b = MakeToggle("b", &log);
    Toggle& c = MakeToggle("c", &log);
    for (Toggle* t : {&a, &b, &c})
        t->SetGroup(&group);

    Step();  // the group starts: with none on, its first toggle goes on
    EXPECT_TRUE(a.isOn());
    EXPECT_EQ(log, (std::vector<std::string>{"a=on"}));

    log.clear();
    b.SetIsOn(true);
    // The one going off reports first, and by then the new one already reads on.
    EXPECT_EQ(log, (std::vector<std::string>{"a=off", "b=on"}));
    EXPECT_EQ(group.ActiveToggles(), (std::vector<Toggle*>{&b}));

    log.clear();
    b.SetIsOn(false);  // the last one on cannot be switched off by itself
    b.OnPointerClick();
    EXPECT_TRUE(b.isOn());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(group.GetFirstActiveToggle(), &b);
}

TEST_F(ToggleTest, GroupThatAllowsSwitchingOffCanBeEmpty) {
    auto& group = root.AddComponent<ToggleGroup>();
    group.allowSwitchOff = true;
    Toggle& a = MakeToggle("a");
    Toggle& b = MakeToggle("b");
    a.SetGroup(&group);
    b.SetGroup(&group);
    Step();
    EXPECT_FALSE(group.AnyTogglesOn());
    a.SetIsOn(true);
    a.SetIsOn(false);
    EXPECT_FALSE(group.AnyTogglesOn());
}

TEST_F(ToggleTest, JoiningWhileOnSwitchesTheOthersOffAndDestroyedMembersLeave) {
    auto& group = root.AddComponent<ToggleGroup>();
    Toggle& a = MakeToggle("a");
    Toggle& b = MakeToggle("b");
    a.SetIsOn(true);
    a.SetGroup(&group);
    b.SetIsOn(true);
    b.SetGroup(&group);
    EXPECT_FALSE(a.isOn());
    EXPECT_TRUE(b.isOn());

    b.GetObject().Destroy();
    EXPECT_EQ(group.Toggles(), (std::vector<Toggle*>{&a}));
    EXPECT_FALSE(group.AnyTogglesOn());
    a.SetIsOn(true);
    EXPECT_TRUE(a.isOn());
}

TEST_F(ToggleTest, HiddenGroupDoesNotRule) {
    Object& holder = root.AddChild("holder");
    auto& group = holder.AddComponent<ToggleGroup>();
    Toggle& a = MakeToggle("a");
    Toggle& b = MakeToggle("b");
    a.SetGroup(&group);
    b.SetGroup(&group);
    holder.SetActive(false);
    a.SetIsOn(true);
    b.SetIsOn(true);
    EXPECT_TRUE(a.isOn());
    EXPECT_TRUE(b.isOn());
}

}  // namespace
}  // namespace Brellix
