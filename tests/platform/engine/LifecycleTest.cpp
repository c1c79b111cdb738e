#include <gtest/gtest.h>

#include "platform/engine/EngineFixture.h"
#include "platform/engine/ObjectTemplate.h"

namespace Brellix::Testing {
namespace {

using Steps = std::vector<std::string>;

using LifecycleTest = EngineTest;

TEST_F(LifecycleTest, CreatedThenStartedOnceBeforeFirstUpdateThenDestroyed) {
    auto root = Object::Make("root");
    root->AddComponent<Recorder>(journal);
    EXPECT_TRUE(journal.empty()) << "a detached tree is not awoken";

    Object& object = scene().Add(std::move(root));
    EXPECT_EQ(journal, (Steps{"r:Awake", "r:OnEnable"}));

    StepFrames(2);
    object.Destroy();
    EXPECT_EQ(journal, (Steps{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:Update",
                              "r:OnDisable", "r:OnDestroy"}));
}

TEST_F(LifecycleTest, ShowingAndHidingCallEnableAndDisableEachTime) {
    Object& parent = scene().CreateRoot("parent");
    Object& child = parent.AddChild("child");
    child.AddComponent<Recorder>(journal);
    journal.clear();

    parent.SetActive(false);
    Step();
    child.SetActive(false);  // already hidden through the parent: no second OnDisable
    parent.SetActive(true);
    child.SetActive(true);
    Step();
    EXPECT_EQ(journal, (Steps{"r:OnDisable", "r:OnEnable", "r:Start", "r:Update"}));
}

TEST_F(LifecycleTest, DisabledComponentIsNotStartedUntilEnabled) {
    Object& object = scene().CreateRoot("o");
    auto& r = object.AddComponent<Recorder>(journal);
    r.SetEnabled(false);
    StepFrames(3);
    EXPECT_EQ(journal, (Steps{"r:Awake", "r:OnEnable", "r:OnDisable"}));
    journal.clear();
    r.SetEnabled(true);
    StepFrames(2);
    EXPECT_EQ(journal, (Steps{"r:OnEnable", "r:Start", "r:Update", "r:Update"}));
}

TEST_F(LifecycleTest, ComponentsAddedDuringFrameStartNextFrame) {
    struct Spawner : Component {
        Steps& journal;
        explicit Spawner(Steps& j) : journal(j) {}
        void Update() override {
            if (!spawned)
                GetObject().AddChild("late").AddComponent<Recorder>(journal, "late");
            spawned = true;
        }
        bool spawned = false;
    };
    scene().CreateRoot("o").AddComponent<Spawner>(journal);
    Step();
    EXPECT_EQ(journal, (Steps{"late:Awake", "late:OnEnable"}));
    Step();
    EXPECT_EQ(journal, (Steps{"late:Awake", "late:OnEnable", "late:Start", "late:Update"}));
}

TEST_F(LifecycleTest, DestructionRunsChildrenFirstAndRefsEmptyAtOnce) {
    auto root = Object::Make("root");
    root->AddComponent<Recorder>(journal, "root");
    root->AddChild("a").AddComponent<Recorder>(journal, "a");
    root->AddChild("b").AddComponent<Recorder>(journal, "b");
    Object& object = scene().Add(std::move(root));
    Ref<Object> ref = object;
    Ref<Recorder> componentRef = object.GetComponent<Recorder>();
    journal.clear();

    object.Destroy();
    EXPECT_EQ(journal, (Steps{"b:OnDisable", "b:OnDestroy", "a:OnDisable", "a:OnDestroy",
                              "root:OnDisable", "root:OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(scene().FindRoot("root"), nullptr);
    object.Destroy();  // a second destroy is harmless
    Step();
    EXPECT_EQ(journal.size(), 6u) << "a destroyed component gets no more steps";
}

TEST_F(LifecycleTest, ComponentMayDestroyItsOwnObjectDuringUpdate) {
    struct SelfDestruct : Component {
        int updates = 0;
        void Update() override {
            ++updates;
            GetObject().Destroy();
            ++updates;  // still valid memory: freed at the end of the frame
        }
    };
    auto& c = scene().CreateRoot("o").AddComponent<SelfDestruct>();
    Ref<SelfDestruct> ref = c;
    Step();
    EXPECT_FALSE(ref);
    Step();  // the object is gone; nothing runs on it
    EXPECT_TRUE(scene().Roots().empty());
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
    Object& object = scene().CreateRoot("o");
    auto& a = object.AddComponent<Recorder>(journal, "a");
    object.AddComponent<Recorder>(journal, "b");
    journal.clear();
    a.Destroy();
    Step();
    EXPECT_EQ(journal, (Steps{"a:OnDisable", "a:OnDestroy", "b:Start", "b:Update"}));
    EXPECT_EQ(object.Components().size(), 1u);
}

TEST_F(LifecycleTest, ApplicationQuitReachesEveryComponentThenDestroys) {
    scene().CreateRoot("o").AddComponent<Recorder>(journal);
    journal.clear();
    engine.Quit();
    EXPECT_TRUE(engine.QuitRequested());
    engine.Shutdown();
    EXPECT_EQ(journal, (Steps{"r:OnApplicationQuit", "r:OnDisable", "r:OnDestroy"}));
}

TEST_F(LifecycleTest, TemplateInstancesAreAppendedAsLastChildAndAwoken) {
    ObjectTemplate tile("Tile", [this](Object& o) { o.AddComponent<Recorder>(journal, "tile"); });
    Object& board = scene().CreateRoot("board");
    board.AddChild("existing");
    Object& first = tile.Instantiate(board);
    Object& second = tile.Instantiate(board);
    EXPECT_EQ(first.SiblingIndex(), 1);
    EXPECT_EQ(second.SiblingIndex(), 2);
    EXPECT_NE(&first, &second);
    EXPECT_EQ(journal, (Steps{"tile:Awake", "tile:OnEnable", "tile:Awake", "tile:OnEnable"}));
    EXPECT_EQ(board.Find("Tile"), &first);
}

TEST_F(LifecycleTest, FindsComponentsUpAndDownTheTree) {
    struct Marker : Component {};
    Object& root = scene().CreateRoot("root");
    auto& marker = root.AddComponent<Marker>();
    Object& leaf = root.AddChild("a").AddChild("b");
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &marker);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &marker);
    EXPECT_EQ(root.Find("a/b"), &leaf);
    EXPECT_EQ(root.Find("a/x"), nullptr);
    EXPECT_EQ(leaf.GetComponent<Marker>(), nullptr);
}

}  // namespace
}  // namespace Brellix::Testing
