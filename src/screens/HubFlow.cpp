#include "screens/HubFlow.h"

#include "services/Timer.h"

namespace Brellix {

void HubFlow::LeaveBoard() {
    ScoreboardUI* results = scoreboard.Get();
    Object* settings = settingsPanel.Get();
    if (!results || !settings) {
        ShowSettings();
        return;
    }
    results->CapturarPantalla(*settings);
    // The capture shows the settings when the picture is taken; the board goes at the same time.
    Timer::In(ScoreboardUI::CaptureDelay, Callback::Of<&HubFlow::ShowSettings>(this));
}

void HubFlow::ShowSettings() {
    if (Object* settings = settingsPanel.Get())
        settings->SetActive(true);
    if (Object* board = boardPanel.Get())
        board->SetActive(false);
}

}  // namespace Brellix
