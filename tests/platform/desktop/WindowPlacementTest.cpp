#include <gtest/gtest.h>

#include "platform/desktop/WindowPlacement.h"

namespace Brellix {
namespace {

using Box = WindowPlacement::Box;

TEST(WindowPlacementTest, TheFirstWindowAndItsFrameFitTheUsableArea) {
    struct Case {
        const char* name;
        Box usable;
        WindowPlacement::Frame frame;
        Box expected;
    };
    const Case cases[] = {
        // A 1366×768 laptop with a 32 px panel at the top: 800 px cannot fit, the shape stays.
        {"laptop", {0, 32, 1366, 736}, {37, 1, 1, 1}, {487, 69, 392, 698}},
        {"full HD with room", {0, 0, 1920, 1040}, {30, 0, 0, 0}, {735, 135, 450, 800}},
        {"second display to the right",
         {1920, 0, 1280, 1024},
         {30, 0, 0, 0},
         {2335, 127, 450, 800}},
        {"no usable area known", {0, 0, 0, 0}, {30, 0, 0, 0}, {0, 0, 450, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Box box = WindowPlacement::Fit(450, 800, c.usable, c.frame);
        EXPECT_EQ(box, c.expected)
            << box.x << "," << box.y << " " << box.width << "x" << box.height;
        if (c.usable.width == 0)
            continue;
        // Frame included, the window is inside the usable area.
        EXPECT_GE(box.x - c.frame.left, c.usable.x);
        EXPECT_GE(box.y - c.frame.top, c.usable.y);
        EXPECT_LE(box.x + box.width + c.frame.right, c.usable.x + c.usable.width);
        EXPECT_LE(box.y + box.height + c.frame.bottom, c.usable.y + c.usable.height);
        EXPECT_NEAR(static_cast<double>(box.width) / box.height, 450.0 / 800, 0.005);
    }
}

}  // namespace
}  // namespace Brellix
