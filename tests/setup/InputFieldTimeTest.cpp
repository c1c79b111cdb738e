/*
 * Tests a time entry that reads a minutes and a seconds field as one number of seconds and tidies
 * the seconds when their edit ends. The first test writes the texts directly, so untidied values
 * reach time(); the second goes through EndEdit to set off the tidying.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/InputField.h"
#include "setup/InputFieldTime.h"
#include "setup/SetupFixture.h"

namespace Brellix::Testing {
namespace {

class InputFieldTimeTest : public SetupTest {
  protected:
    void SetUp() override {
        SetupTest::SetUp();
        auto object = Object::Make("Time");
        minutes = &object->AddChild("Minutes").AddComponent<InputField>();
        seconds = &object->AddChild("Seconds").AddComponent<InputField>();
        entry = &object->AddComponent<InputFieldTime>();
        // Both fields are wired before the object joins the canvas, so the entry already has them
        // there.
        entry->minutesField = *minutes;
        entry->secondsField = *seconds;
        MakeCanvas().AddChild(std::move(object));
    }
    InputField* minutes = nullptr;
    InputField* seconds = nullptr;
    InputFieldTime* entry = nullptr;
};

TEST_F(InputFieldTimeTest, TimeIsMinutesTimesSixtyPlusSeconds) {
    struct Case {
        const char* minutes;
        const char* seconds;
        float time;
    };
    // Minutes of -1 with 30 seconds give -60 + 30 = -30. Minutes too large for an int count as the
    // largest one: 2147483647 * 60 = 128849018820. Floats of that size lie 8192 apart, so both of
    // the largest rows compare as the same float.
    const Case cases[] = {
        {"2", "05", 125},
        {"00", "30", 30},
        {"abc", "30", 30},  // minutes that are no number count as none
        {"", "07", 7},
        {"-1", "30", -30},
        {"0", "59", 59},
        {"1", "75", 135},  // seconds left as typed are not carried
        {"30000000", "0", 1.8e9f},
        {"2147483647", "59", 128849018879.0f},  // no wrap-around
        {"99999999999", "0", 128849018820.0f},  // more minutes than an int holds
        {"3", "", 180},                         // seconds that are no number count as none
    };
    for (const Case& c : cases) {
        minutes->text = c.minutes;
        seconds->text = c.seconds;
        EXPECT_FLOAT_EQ(entry->time(), c.time) << c.minutes << ":" << c.seconds;
    }
}

TEST_F(InputFieldTimeTest, EndingTheSecondsEditTidiesThem) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    // The result is held within 0 to 59 and padded to two digits: 75 becomes 59, -3 becomes 00 and
    // 007 becomes 07.
    const Case cases[] = {
        {"7", "07"},  {"75", "59"},  {"-3", "00"}, {"", "00"},  {"0", "00"},
        {"59", "59"}, {"007", "07"}, {"-", "00"},  {"x", "00"}, {"99999999999", "59"},
    };
    minutes->text = std::string("4");  // a temporary: GCC 12 misreads the literal form (-Wrestrict)
    for (const Case& c : cases) {
        seconds->EndEdit(c.typed);
        EXPECT_EQ(seconds->text, c.shown) << '"' << c.typed << '"';
    }
    EXPECT_EQ(minutes->text, "4") << "the minutes are never touched";
}

}  // namespace
}  // namespace Brellix::Testing
