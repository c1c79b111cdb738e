#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/geometry/Color.h"
#include "platform/ui/Selectable.h"

namespace Brellix {

// A one-line text entry. The front end edits a copy while the field has the keyboard and hands
// over the result: `onValueChanged` on every change while typing, `onEndEdit` with the final text
// when editing ends (Return, Tab, a press anywhere else, or the keyboard moving elsewhere). Writing
// `text` from code raises nothing.
class InputField : public Selectable {
  public:
    enum class ContentType {
        Standard,       // any character
        IntegerNumber,  // digits, with an optional leading minus sign
        // Digits, a leading minus sign and decimal marks ('.' or ','): a form that wants whole
        // numbers can then refuse "1.5" with a message, where IntegerNumber would make it 15.
        DecimalNumber,
        EmailAddress,  // letters, digits, the characters an address may hold, one '@'
        Password,      // any character; shown as one '*' per character, never in the clear
    };

    std::string text;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;   // characters (not bytes); 0 for no limit
    std::string placeholder;  // shown greyed while the text is empty
    float fontSize = 40;      // reference pixels
    Color textColor{0.13f, 0.13f, 0.13f, 1};

    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;
    // Raised after onEndEdit when editing ended with Return: a form's "send".
    Event<> onSubmit;
    // Where Tab moves the keyboard; none: Tab does nothing.
    Ref<InputField> nextField;

    // What the field shows: the text, or for a password one '*' per character.
    std::string DisplayText() const;

    // Whether `c` may be typed into a field of `type` (position rules are applied by Sanitize).
    static bool AcceptsCharacter(ContentType type, char32_t c);
    // `typed` reduced to what this field accepts: its content type and its character limit.
    std::string Sanitize(std::string_view typed) const;

    // From the front end: the text while typing, and the text when editing ends.
    void Edit(std::string_view typed);
    void EndEdit(std::string_view typed);
    // Editing ended with Return.
    void Submit(std::string_view typed);
    // Tab: editing ends and the keyboard moves to nextField.
    void MoveToNext(std::string_view typed);
    // A press elsewhere while this field has the keyboard: editing ends now with what was typed,
    // before the press acts, so the button pressed uses it. The front end's own end of the edit
    // that follows, with the same text, is then not raised again.
    void EndEditNow();

    // A press asks the front end to give this field the keyboard.
    void OnPointerClick() override;
    bool TakeFocusRequest();
    bool isFocused() const { return _focused; }
    void SetFocused(bool focused) { _focused = focused; }

  private:
    bool _focusRequested = false;
    bool _focused = false;
    bool _endedEarly = false;  // by EndEditNow, with nothing typed since
};

}  // namespace Brellix
