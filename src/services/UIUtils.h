#pragma once

#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Brellix {

// Navigation for a screen's controls: open another screen, reopen this one, quit, close the
// module link, go back. The back key (Escape) raises onBack; what "back" means is the screen's.
class UIUtils : public Component {
  public:
    Event<> onBack;

    // Open a screen by name or index; an unknown one is logged and nothing changes.
    static void LoadScene(std::string_view name);
    static void LoadScene(int index);
    void Restart();
    void ApplicationExit();
    // Closes the module link; a screen may also call it before it builds its own connection.
    static void DestroyConnection();
    void Back();

  protected:
    void Update() override;
};

}  // namespace Brellix
