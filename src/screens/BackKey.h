#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Brellix {

// Turns the back key (Escape; the phone's back key arrives as Escape too) into the screen's
// onBack, once per press.
class BackKey : public Component {
  public:
    Event<> onBack;

  protected:
    void Update() override;
};

}  // namespace Brellix
