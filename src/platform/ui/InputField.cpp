#include "platform/ui/InputField.h"

#include <string_view>
#include <utility>

namespace Brellix {

namespace {

// Decodes one UTF-8 sequence at `i`, advancing `i`; malformed bytes decode as U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    int length = b0 < 0x80           ? 1
                 : (b0 >> 5) == 0x6  ? 2
                 : (b0 >> 4) == 0xE  ? 3
                 : (b0 >> 3) == 0x1E ? 4
                                     : 0;
    if (length == 0 || i + length > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t c = length == 1 ? b0 : b0 & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += length;
    return c;
}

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
        std::size_t start = i;
        char32_t c = NextCodePoint(typed, i);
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
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        NextCodePoint(text, i);
        ++count;
    }
    return std::string(count, '*');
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
