#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/InputField.h"

namespace Brellix {

// A minutes-and-seconds entry made of two text fields.
class InputFieldTime : public Component {
  public:
    Ref<InputField> secondsField;
    Ref<InputField> minutesField;

    // Minutes × 60 + seconds. Minutes that are not a whole number count as 0; so do seconds,
    // which the field normally keeps to digits.
    float time() const;

    // Tidies the seconds text when its editing ends: empty becomes "00", a number is kept to
    // 0..59 and written with two digits. The minutes are left alone.
    void EndEditSeconds(const std::string& value);

  protected:
    void Awake() override;
};

}  // namespace Brellix
