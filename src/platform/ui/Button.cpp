#include "platform/ui/Button.h"

namespace Brellix {

void Button::OnPointerClick() {
    if (IsInteractable())
        onClick.Invoke();
}

}  // namespace Brellix
