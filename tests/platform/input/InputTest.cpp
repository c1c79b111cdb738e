#include <gtest/gtest.h>

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace Brellix {
namespace {

// The input belongs to the running engine; each test's engine starts with nothing pressed.
class InputTest : public ::testing::Test {
  protected:
    ManualClock clock;
    Engine engine{clock};
};

TEST_F(InputTest, Fire1GoesDownIsHeldAndComesUp) {
    struct Frame {
        std::vector<char> events;  // p press, r release
        bool down, held, up;
    };
    const Frame frames[] = {
        {{}, false, false, false},
        {{'p'}, true, true, false},
        {{}, false, true, false},
        {{'r'}, false, false, true},
        {{}, false, false, false},
        {{'p', 'r'}, true, false, true},  // a quick tap inside one frame still counts
        {{'p', 'r', 'p'}, true, true, true},
        {{'r'}, false, false, true},
    };
    int n = 0;
    for (const Frame& f : frames) {
        for (char e : f.events)
            e == 'p' ? Input::PointerPressed({1, 2}) : Input::PointerReleased({1, 2});
        Input::BeginFrame();
        EXPECT_EQ(Input::GetButtonDown(Input::Fire1), f.down) << "frame " << n;
        EXPECT_EQ(Input::GetButton(Input::Fire1), f.held) << "frame " << n;
        EXPECT_EQ(Input::GetButtonUp(Input::Fire1), f.up) << "frame " << n;
        ++n;
    }
    EXPECT_FALSE(Input::GetButton("Fire2"));
}

TEST_F(InputTest, EscapeGivesOneDownPerPressHoweverLongItIsHeld) {
    int downs = 0;
    Input::KeyPressed(KeyCode::Escape);
    for (int frame = 0; frame < 30; ++frame) {
        if (frame > 0)
            Input::KeyPressed(KeyCode::Escape);  // key repeat while held
        Input::BeginFrame();
        downs += Input::GetKeyDown(KeyCode::Escape);
        EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    }
    EXPECT_EQ(downs, 1);
    Input::KeyReleased(KeyCode::Escape);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    Input::KeyPressed(KeyCode::Escape);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
}

TEST_F(InputTest, PointerPositionAndWheelAreThoseOfTheFrame) {
    Input::PointerMoved({10, 20});
    Input::Scrolled(1);
    Input::Scrolled(2);
    Input::PointerMoved({30, 40});
    Input::BeginFrame();
    EXPECT_EQ(Input::mousePosition(), (Vector2{30, 40}));
    EXPECT_EQ(Input::mouseScrollDelta().y, 3);
    Input::BeginFrame();
    EXPECT_EQ(Input::mouseScrollDelta().y, 0);
    EXPECT_EQ(Input::mousePosition(), (Vector2{30, 40}));
}

}  // namespace
}  // namespace Brellix
