#include "platform/json/Json.h"

#include <gtest/gtest.h>
#include "support/MalformedUtf8.h"

namespace Brellix {
namespace {

TEST(Json, TextThatIsNotJsonIsAnErrorSayingWhere) {
    for (const char* text : {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}x", "\"\xFF\""}) {
        SCOPED_TRACE(text);
        ErrorOr<Json> parsed = Json::Parse(text);
        ASSERT_TRUE(parsed.IsError());
        EXPECT_NE(parsed.GetError().message.find("no es JSON válido"), std::string::npos);
    }
    EXPECT_NE(Json::Parse("[1,]").GetError().message.find("byte 4"), std::string::npos);
}

TEST(Json, TypedGettersReadOnlyTheirOwnKind) {
    auto parsed = Json::Parse(
        R"({"n": 7, "neg": -3, "big": 18446744073709551615, "x": 1.5, "s": "one", "b": true,
            "nil": null, "a": [1, "two"]})");
    ASSERT_FALSE(parsed.IsError());
    const Json& json = *parsed;
    EXPECT_EQ(json.Integer("n"), 7);
    EXPECT_EQ(json.Integer("neg"), -3);
    EXPECT_EQ(json.Integer("big"), std::nullopt);  // beyond 64 signed bits
    EXPECT_EQ(json.Integer("x"), std::nullopt);    // a fraction is no whole number
    EXPECT_EQ(json.Number("x"), 1.5);
    EXPECT_EQ(json.Number("n"), 7.0);
    EXPECT_EQ(json.Integer("s"), std::nullopt);
    EXPECT_EQ(json.String("s"), "one");
    EXPECT_EQ(json.String("n"), std::nullopt);
    EXPECT_EQ(json.Bool("b"), true);
    EXPECT_EQ(json.Bool("n"), std::nullopt);
    EXPECT_TRUE(json.Get("nil").IsNull());
    EXPECT_TRUE(json.Get("missing").IsNull());
    EXPECT_FALSE(json.Has("missing"));
    const std::vector<Json> items = json.Get("a").Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].AsInteger(), 1);
    EXPECT_EQ(items[1].AsString(), "two");
    // Members of something that is not an object read as nothing.
    EXPECT_EQ(json.Get("a").Integer("n"), std::nullopt);
    EXPECT_TRUE(json.Get("s").Items().empty());
    EXPECT_EQ(json.Get("s").Size(), 0u);
}

TEST(Json, DumpReplacesTextThatIsNotUtf8) {
    Json json = Json::Object({{"name", "Ana\xFF"}, {"k\xC0\xAF", 1}});
    const std::string text = json.Dump();
    EXPECT_EQ(text, "{\"k\xEF\xBF\xBD\xEF\xBF\xBD\":1,\"name\":\"Ana\xEF\xBF\xBD\"}");
    ASSERT_FALSE(Json::Parse(text).IsError());
}

TEST(Json, BuiltValuesRoundTrip) {
    Json json = Json::Object({{"t", "arm"}, {"n", 3u}, {"ok", false}, {"r", -0.25}});
    json.Set("list", Json::ArrayOf(std::vector<int>{1, 2}));
    json.Set("inner", Json::Object({{"q", "\"quoted\"\\"}}));
    json.Get("list").Append(3);  // a copy: the original stays
    auto back = Json::Parse(json.Dump(2));
    ASSERT_FALSE(back.IsError());
    EXPECT_EQ(*back, json);
    EXPECT_EQ(back->Get("list").Size(), 2u);
    EXPECT_EQ(back->Get("inner").String("q"), "\"quoted\"\\");
    EXPECT_TRUE(back->Erase("t"));
    EXPECT_FALSE(back->Erase("t"));
    EXPECT_EQ(back->Keys(), (std::vector<std::string>{"inner", "list", "n", "ok", "r"}));
}

TEST(Json, SettingAMemberOnAnythingButAnObjectMakesItOne) {
    Json value = 5;
    value.Set("a", 1);
    EXPECT_EQ(value.Dump(), R"({"a":1})");
    Json list;
    list.Append("x");
    EXPECT_EQ(list.Dump(), R"(["x"])");
}

TEST(Json, EveryMalformedTextDumpsAsItsReplacement) {
    for (const Testing::MalformedUtf8& m : Testing::MalformedUtf8Inputs) {
        SCOPED_TRACE(m.what);
        auto back = Json::Parse(Json::Object({{"name", m.bytes}}).Dump());
        ASSERT_FALSE(back.IsError()) << back.GetError().message;
        EXPECT_EQ(back->String("name"), m.valid);
        // Text that is not UTF-8 is not JSON either.
        EXPECT_TRUE(Json::Parse("\"" + m.bytes + "\"").IsError());
    }
}

}  // namespace
}  // namespace Brellix
