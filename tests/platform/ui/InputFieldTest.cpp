#include <gtest/gtest.h>

#include "platform/engine/EngineFixture.h"
#include "platform/ui/InputField.h"
#include "support/MalformedUtf8.h"

namespace Brellix {
namespace {

using Type = InputField::ContentType;

std::string WithoutReplacements(std::string text) {
    for (std::size_t at; (at = text.find(Testing::Fffd)) != std::string::npos;)
        text.erase(at, Testing::Fffd.size());
    return text;
}

class InputFieldTest : public Testing::EngineTest {
  protected:
    Object& root = scene().CreateRoot("root");
    InputField& field = root.AddComponent<InputField>();
};

TEST_F(InputFieldTest, EndOfEditCarriesTheFinalText) {
    std::vector<std::string> ended, changed;
    field.onEndEdit.AddListener(root, [&](const std::string& t) { ended.push_back(t); });
    field.onValueChanged.AddListener(root, [&](const std::string& t) { changed.push_back(t); });

    field.Edit("1");
    field.Edit("12");
    field.Edit("12");  // no change, no event
    field.EndEdit("12ñ");
    EXPECT_EQ(changed, (std::vector<std::string>{"1", "12"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"12ñ"}));
    EXPECT_EQ(field.text, "12ñ");

    field.text = "from code";  // writing the text from code raises nothing
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_EQ(changed.size(), 2u);
}

TEST_F(InputFieldTest, AnEditEndedByAPressElsewhereIsRaisedOnceAndANewOneAgain) {
    std::vector<std::string> ended;
    field.onEndEdit.AddListener(root, [&](const std::string& t) { ended.push_back(t); });
    field.Edit("05");
    field.EndEditNow();   // the press on a button
    field.EndEdit("05");  // the front end's own end of that edit, a frame later
    EXPECT_EQ(ended, (std::vector<std::string>{"05"}));
    field.EndEdit("05");  // a later edit that typed nothing ends as before
    field.Edit("075");
    field.EndEditNow();
    field.EndEdit("0755");  // the front end ended with more than the press took: that counts
    EXPECT_EQ(ended, (std::vector<std::string>{"05", "05", "075", "0755"}));
}

TEST_F(InputFieldTest, ContentTypesKeepOnlyWhatTheyAccept) {
    struct Case {
        Type type;
        int limit;
        std::string typed;
        std::string kept;
    };
    const Case cases[] = {
        {Type::Standard, 0, "Descripción: 5 €", "Descripción: 5 €"},
        {Type::Standard, 0, "two\nlines\t", "twolines"},
        {Type::IntegerNumber, 0, "-12", "-12"},
        {Type::IntegerNumber, 0, "1-2a3.5", "1235"},
        {Type::IntegerNumber, 0, "--7", "-7"},
        {Type::IntegerNumber, 0, "", ""},
        {Type::EmailAddress, 0, "ana.pérez@correo.es", "ana.prez@correo.es"},
        {Type::EmailAddress, 0, "a@b@c d", "a@bcd"},
        {Type::Password, 0, "sé cret", "sé cret"},
        {Type::Standard, 3, "ñandú", "ñan"},
        {Type::IntegerNumber, 2, "x1234", "12"},
        {Type::Standard, 0,
         std::string("a\xFF"
                     "b",
                     3),
         "ab"},  // malformed bytes are dropped
    };
    for (const Case& c : cases) {
        field.contentType = c.type;
        field.characterLimit = c.limit;
        EXPECT_EQ(field.Sanitize(c.typed), c.kept) << "typed: " << c.typed;
    }
}

TEST_F(InputFieldTest, PasswordIsNeverShown) {
    field.contentType = Type::Password;
    field.EndEdit("contraseña");
    EXPECT_EQ(field.text, "contraseña");
    EXPECT_EQ(field.DisplayText(), "**********");  // one per character, not per byte
    field.contentType = Type::Standard;
    EXPECT_EQ(field.DisplayText(), "contraseña");
}

TEST_F(InputFieldTest, PressAsksForTheKeyboardOnlyWhenInteractable) {
    field.OnPointerClick();
    EXPECT_TRUE(field.TakeFocusRequest());
    EXPECT_FALSE(field.TakeFocusRequest());
    field.interactable = false;
    field.OnPointerClick();
    EXPECT_FALSE(field.TakeFocusRequest());
}

TEST_F(InputFieldTest, MalformedBytesNeverReachTheText) {
    for (const Testing::MalformedUtf8& m : Testing::MalformedUtf8Inputs) {
        SCOPED_TRACE(m.what);
        EXPECT_EQ(field.Sanitize(m.bytes), WithoutReplacements(m.valid));
    }
}

}  // namespace
}  // namespace Brellix
