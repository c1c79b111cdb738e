#include "screens/BackKey.h"

#include "platform/input/Input.h"

namespace Brellix {

void BackKey::Update() {
    if (Input::GetKeyDown(KeyCode::Escape))
        onBack.Invoke();
}

}  // namespace Brellix
