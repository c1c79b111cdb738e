#include "screens/HubFlow.h"

namespace Brellix {

void HubFlow::LeaveBoard() {
    ShowSettings();
}

void HubFlow::ShowSettings() {
    if (Object* settings = settingsPanel.Get())
        settings->SetActive(true);
    if (Object* board = boardPanel.Get())
        board->SetActive(false);
}

}  // namespace Brellix
