#include <gtest/gtest.h>

#include "coach/CoachMessage.h"

namespace Brellix {
namespace {

TEST(CoachMessageTest, OnlyTheListedCommandsWithTheirFieldsAreRead) {
    struct Case {
        std::string text;
        const char* type;  // the command read; nullptr: refused
    };
    const std::vector<Case> cases = {
        {R"({"t":"take"})", "take"},
        {R"({"t":"end"})", "end"},
        {R"({"t":"end","x":1})", nullptr},
        {R"({"t":"pause"})", "pause"},
        {R"({"t":"resume"})", "resume"},
        {R"({"t":"trend"})", "trend"},
        {R"({"t":"report"})", "report"},
        {R"({"t":"report","name":"x"})", nullptr},
        {R"({"t":"give","yes":true})", "give"},
        {R"({"t":"give","yes":1})", nullptr},
        {R"({"t":"athlete","name":"Ana Pérez"})", "athlete"},
        {R"({"t":"athlete","name":""})", "athlete"},
        {R"({"t":"athlete","name":"a\u0000b"})", nullptr},
        {R"({"t":"athlete","name":"a\nb"})", nullptr},
        {R"({"t":"athlete","name":7})", nullptr},
        {R"({"t":"athlete","name":")" + std::string(121, 'x') + R"("})", nullptr},
        {R"({"t":"start","drill":"colores"})", "start"},
        {R"({"t":"start","drill":"ir-no-ir","settings":{"noGoPercent":30}})", "start"},
        {R"({"t":"start","drill":"../etc"})", nullptr},
        {R"({"t":"start","drill":"Colores"})", nullptr},
        {R"({"t":"start","drill":"colores","settings":{"timeout":"3"}})", nullptr},
        {R"({"t":"start","drill":"colores","settings":{"timeout":2.5}})", nullptr},
        {R"({"t":"start","drill":"colores","settings":{"timeout":-1}})", nullptr},
        {R"({"t":"start","drill":"colores","settings":{"timeout":6000}})", nullptr},
        {R"({"t":"start","drill":"colores","settings":{"count":10000}})", nullptr},
        {R"({"t":"start","drill":"colores","settings":{"byCount":"yes"}})", nullptr},
        {R"({"t":"start","drill":"colores","settings":{"path":"/tmp/x"}})", nullptr},
        {R"({"t":"start","drill":"colores","settings":[]})", nullptr},
        {R"({"t":"start","drill":"colores","other":{}})", nullptr},
        {R"({"t":"borrar"})", nullptr},
        {R"({"t":7})", nullptr},
        {R"([{"t":"end"}])", nullptr},
        {R"({"t":"end")", nullptr},
        {"", nullptr},
        {R"({"t":"athlete","name":")" + std::string(1100, 'x') + R"("})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        auto read = CoachMessage::Parse(c.text);
        if (c.type) {
            ASSERT_FALSE(read.IsError()) << read.GetError().message;
            EXPECT_EQ(CoachMessage::TypeOf(read.Value()), c.type);
        } else {
            EXPECT_TRUE(read.IsError());
        }
    }
}

TEST(CoachMessageTest, AStartCarriesTheSettingsAsSent) {
    auto read = CoachMessage::Parse(
        R"({"t":"start","drill":"colores","settings":{"byCount":true,"count":8,"timeout":2,"between":0}})");
    ASSERT_FALSE(read.IsError());
    const auto& start = std::get<CoachMessage::Start>(read.Value());
    EXPECT_EQ(start.drill, "colores");
    EXPECT_EQ(start.settings.byCount, true);
    EXPECT_EQ(start.settings.count, 8);
    EXPECT_EQ(start.settings.timeout, 2);
    EXPECT_EQ(start.settings.between, 0);
    EXPECT_FALSE(start.settings.duration) << "what is not sent stays as the hub has it";
}

}  // namespace
}  // namespace Brellix
