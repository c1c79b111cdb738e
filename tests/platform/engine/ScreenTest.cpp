#include <gtest/gtest.h>

#include "platform/engine/EngineFixture.h"

namespace Brellix::Testing {
namespace {

class ScreenTest : public EngineTest {
  protected:
    void SetUp() override {
        engine.Screens().Register("Inicio", [this](Scene& s) {
            ++builds["Inicio"];
            s.CreateRoot("inicio panel");
        });
        engine.Screens().Register("Central", [this](Scene& s) {
            ++builds["Central"];
            s.CreateRoot("central panel");
        });
    }
    std::map<std::string, int> builds;
};

TEST_F(ScreenTest, LoadHappensAtEndOfFrameAndKeepsOnlySurvivors) {
    ASSERT_TRUE(engine.Screens().Load("Inicio"));
    EXPECT_EQ(builds["Inicio"], 0) << "a load waits for the end of the frame";
    Step();
    Object& service = scene().CreateRoot("-- SERVICE --");
    service.DontDestroyOnLoad();
    Ref<Object> serviceRef = service;
    Ref<Object> panel = scene().FindRoot("inicio panel");
    ASSERT_TRUE(panel);

    ASSERT_TRUE(engine.Screens().Load(1));
    EXPECT_TRUE(panel);
    Step();
    EXPECT_FALSE(panel);
    EXPECT_TRUE(serviceRef);
    EXPECT_NE(scene().FindRoot("central panel"), nullptr);
    EXPECT_EQ(engine.Screens().CurrentIndex(), 1);
    EXPECT_EQ(engine.Screens().CurrentName(), "Central");
}

TEST_F(ScreenTest, ReloadingTheCurrentScreenRebuildsItFromScratch) {
    engine.Screens().Load("Central");
    Step();
    Ref<Object> before = scene().FindRoot("central panel");
    engine.Screens().Load(engine.Screens().CurrentIndex());
    Step();
    EXPECT_FALSE(before);
    EXPECT_NE(scene().FindRoot("central panel"), nullptr);
    EXPECT_EQ(builds["Central"], 2);
    EXPECT_EQ(scene().Roots().size(), 1u);
}

TEST_F(ScreenTest, UnknownScreensAreRefused) {
    EXPECT_FALSE(engine.Screens().Load("Nada"));
    EXPECT_FALSE(engine.Screens().Load(2));
    EXPECT_FALSE(engine.Screens().Load(-1));
    Step();
    EXPECT_EQ(engine.Screens().CurrentIndex(), -1);
}

}  // namespace
}  // namespace Brellix::Testing
