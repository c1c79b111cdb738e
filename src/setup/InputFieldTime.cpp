#include "setup/InputFieldTime.h"

#include <algorithm>
#include <cstdint>

#include "platform/text/ValueReading.h"
#include "setup/WholeNumber.h"

namespace Brellix {

namespace {
int NumberIn(const Ref<InputField>& field) {
    return field ? ValueReading::Int32Nearest(field->text).value_or(0) : 0;
}
}  // namespace

void InputFieldTime::Awake() {
    // The seconds are tidied whenever the user leaves the field.
    if (InputField* seconds = secondsField.Get())
        seconds->onEndEdit.AddListener(*this, &InputFieldTime::EndEditSeconds);
}

float InputFieldTime::time() const {
    // Wide enough that a long run of minutes cannot wrap around.
    std::int64_t total = std::int64_t{NumberIn(minutesField)} * 60 + NumberIn(secondsField);
    return static_cast<float>(total);
}

void InputFieldTime::EndEditSeconds(const std::string& value) {
    InputField* seconds = secondsField.Get();
    if (!seconds)
        return;
    if (value.empty()) {
        seconds->text = "00";
        return;
    }
    int number = std::clamp(ValueReading::Int32Nearest(value).value_or(0), 0, 59);
    seconds->text = WholeNumber::TwoDigits(number);
}

}  // namespace Brellix
