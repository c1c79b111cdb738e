#include <gtest/gtest.h>

#include "platform/engine/EngineFixture.h"
#include "platform/engine/Timer.h"

namespace Brellix::Testing {
namespace {

struct Speaker {
    const char* name;
};

class ServicesTest : public EngineTest {};

TEST_F(ServicesTest, AProvisionLastsAsLongAsItLivesAndPutsBackTheOneBefore) {
    Speaker desktop{"desktop"}, recorder{"recorder"};
    EXPECT_EQ(engine.Service<Speaker>(), nullptr);
    {
        Engine::Provision<Speaker> outer(engine, desktop);
        EXPECT_EQ(engine.Service<Speaker>(), &desktop);
        {
            Engine::Provision<Speaker> inner(engine, recorder);
            EXPECT_EQ(engine.Service<Speaker>(), &recorder);
        }
        EXPECT_EQ(engine.Service<Speaker>(), &desktop) << "the one before comes back";
    }
    EXPECT_EQ(engine.Service<Speaker>(), nullptr) << "none before: none after";
}

struct Single : Component {};
struct Other : Component {};

TEST_F(ServicesTest, TheFirstLiveInstanceOfAKindStaysInChargeUntilItIsDestroyed) {
    MainInstances& mains = engine.Mains();
    Object& a = scene().CreateRoot("a");
    Single& first = a.AddComponent<Single>();
    Single& second = a.AddComponent<Single>();
    Other& other = a.AddComponent<Other>();

    EXPECT_FALSE(mains.Of<Single>());
    EXPECT_TRUE(mains.Claim(first));
    EXPECT_TRUE(mains.Claim(first)) << "claiming again changes nothing";
    EXPECT_FALSE(mains.Claim(second)) << "one is alive";
    EXPECT_TRUE(mains.Claim(other)) << "each kind has its own";
    EXPECT_EQ(mains.Of<Single>().Get(), &first);
    EXPECT_EQ(mains.Of<Other>().Get(), &other);

    first.Destroy();
    EXPECT_FALSE(mains.Of<Single>()) << "a destroyed one is no instance";
    EXPECT_TRUE(mains.Of<Single>().Is(&first)) << "but it is still known for who it was";
    EXPECT_TRUE(mains.Claim(second));
    EXPECT_EQ(mains.Of<Single>().Get(), &second);
}

struct Port {
    int number = 7002;
};

TEST(EngineServices, SettingsStartAtTheirDefaultsAndGoWithTheirEngine) {
    ManualClock clock;
    {
        Engine first(clock);
        EXPECT_EQ(first.Own<Port>().number, 7002);
        first.Own<Port>().number = 7100;
        EXPECT_EQ(Engine::Current().Own<Port>().number, 7100) << "one value per engine";
    }
    Engine second(clock);
    EXPECT_EQ(second.Own<Port>().number, 7002) << "what one run set does not leak";
}

struct Counter : Component {
    int ran = 0;
    void Count() { ++ran; }
};

TEST(EngineServices, EachEngineHasItsOwnTimer) {
    ManualClock clock;
    Timer* earlier = nullptr;
    {
        Engine first(clock);
        earlier = &Timer::main();
        EXPECT_EQ(first.Mains().Of<Timer>().Get(), earlier);
    }
    Engine second(clock);
    EXPECT_FALSE(second.Mains().Of<Timer>()) << "nothing is left from the engine before";
    Counter& counter = second.GetScene().CreateRoot("c").AddComponent<Counter>();
    Timer::In(0.5, Callback::Of<&Counter::Count>(&counter));
    clock.Advance(1);
    second.RunFrame();
    EXPECT_EQ(counter.ran, 1) << "the new engine's timer runs it";
    EXPECT_TRUE(second.Mains().Of<Timer>());
}

}  // namespace
}  // namespace Brellix::Testing
