#include "platform/ui/InputField.h"

#include <string_view>
#include <utility>

#include "platform/text/Utf8.h"

namespace Brellix {

namespace {

bool IsAsciiLetterOrDigit(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool InputField::AcceptsCharacter(ContentType type, char32_t c) {
    if (c < 0x20 || c == 0x7F || c == 0xFFFD)
        return false;  // a one-line field holds no control characters
    switch (type) {
        case ContentType::Standard:
        case ContentType::Password:
            return true;
        case ContentType::IntegerNumber:
            return (c >= '0' && c <= '9') || c == '-';
        case ContentType::DecimalNumber:
            return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ',';
        case ContentType::EmailAddress:
            return IsAsciiLetterOrDigit(c) ||
                   std::u32string_view(U"!#$%&'*+-/=?^_`{|}~.@").find(c) !=
                       std::u32string_view::npos;
    }
    return false;
}

std::string InputField::Sanitize(std::string_view typed) const {
    std::string out;
    int count = 0;
    bool seenAt = false;
    for (std::size_t i = 0; i < typed.size();) {
        const std::size_t start = i;
        const Utf8::Character read = Utf8::At(typed, i);
        i += read.size;
        const char32_t c = read.code;  // U+FFFD for a malformed byte, which no field accepts
        if (!AcceptsCharacter(contentType, c))
            continue;
        if ((contentType == ContentType::IntegerNumber ||
             contentType == ContentType::DecimalNumber) &&
            c == '-' && count > 0)
            continue;
        if (contentType == ContentType::EmailAddress && c == '@') {
            if (seenAt)
                continue;
            seenAt = true;
        }
        if (characterLimit > 0 && count >= characterLimit)
            break;
        out.append(typed.substr(start, i - start));
        ++count;
    }
    return out;
}

std::string InputField::DisplayText() const {
    if (contentType != ContentType::Password)
        return text;
    return std::string(Utf8::Length(text), '*');
}

void InputField::Edit(std::string_view typed) {
    std::string value = Sanitize(typed);
    if (value == text)
        return;
    _endedEarly = false;
    text = std::move(value);
    onValueChanged.Invoke(text);
}

void InputField::EndEdit(std::string_view typed) {
    std::string value = Sanitize(typed);
    if (std::exchange(_endedEarly, false) && value == text)
        return;  // the edit a press ended already
    text = std::move(value);
    onEndEdit.Invoke(text);
}

void InputField::EndEditNow() {
    EndEdit(text);
    _endedEarly = true;
}

void InputField::Submit(std::string_view typed) {
    EndEdit(typed);
    onSubmit.Invoke();
}

void InputField::MoveToNext(std::string_view typed) {
    if (InputField* next = nextField.Get()) {
        next->OnPointerClick();
        EndEdit(typed);
    }
}

void InputField::OnPointerClick() {
    if (IsInteractable())
        _focusRequested = true;
}

bool InputField::TakeFocusRequest() {
    return std::exchange(_focusRequested, false);
}

}  // namespace Brellix
