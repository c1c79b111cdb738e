#include "screens/HubFlow.h"

#include <algorithm>

#include "platform/engine/Timer.h"
#include "screens/AppScreens.h"
#include "services/UIUtils.h"

namespace Brellix {

namespace {

bool Shown(const Ref<Object>& panel) {
    return panel && panel->activeSelf();
}

void Show(const Ref<Object>& panel, bool shown) {
    if (Object* o = panel.Get())
        o->SetActive(shown);
}

}  // namespace

void HubFlow::LeaveBoard() {
    ScoreboardUI* results = scoreboard.Get();
    Object* settings = settingsPanel.Get();
    if (!results || !settings) {
        ShowSettings();
        return;
    }
    // The picture is of the board: the instruction line and the buttons stay out of it.
    SetBoardControlsShown(false);
    results->CapturarPantalla(*settings);
    // The capture shows the settings when the picture is taken; the board goes at the same time.
    Timer::In(ScoreboardUI::CaptureDelay, Callback::Of<&HubFlow::ShowSettings>(this));
}

void HubFlow::SetBoardControlsShown(bool shown) {
    Object* board = boardPanel.Get();
    if (!board)
        return;
    for (const char* name : {"Ayuda", "Continuar", "Volver"}) {
        if (Object* control = board->Find(name))
            control->SetActive(shown);
    }
}

void HubFlow::ShowSettings() {
    SetBoardControlsShown(true);  // for when the coach comes back to the board
    if (Object* settings = settingsPanel.Get())
        settings->SetActive(true);
    if (Object* board = boardPanel.Get())
        board->SetActive(false);
}

void HubFlow::Back() {
    ConfirmPanel* question = confirm.Get();
    if (question && question->asking()) {
        question->Cancel();  // the back key answers "no"
        return;
    }
    auto ask = [&](const char* text, const char* yes, std::function<void()> then) {
        if (question)
            question->Ask(text, yes, std::move(then));
        else
            then();
    };
    HubGamePanel* games = game.Get();
    if (games && Shown(games->gameView)) {
        GameManager* running = games->game();
        if (running && running->running()) {
            ask(AskEndGame, "Terminar", [this] {
                if (HubGamePanel* g = game.Get()) {
                    g->EndGame();
                    g->ShowSettings();
                }
            });
        } else {
            games->ShowSettings();
        }
        return;
    }
    if (games && Shown(games->resultsView)) {
        ScoreboardUI* results = scoreboard.Get();
        if (results && results->HasUnsharedResults()) {
            ask(AskLoseResults, "Volver", [this] {
                if (HubGamePanel* g = game.Get())
                    g->ShowSettings();
            });
        } else {
            games->ShowSettings();
        }
        return;
    }
    if (Shown(settingsPanel)) {
        ShowBoardOnly();
        return;
    }
    if (Shown(boardPanel)) {
        ShowPairingOnly();
        return;
    }
    const PairingModules* pairs = pairing.Get();
    const bool paired =
        pairs && std::any_of(pairs->modulesItems().begin(), pairs->modulesItems().end(),
                             [](const Ref<ModuleItem>& tile) { return tile && tile->isOn(); });
    if (paired)
        ask(AskLosePairing, "Salir", [this] { LeaveHub(); });
    else
        LeaveHub();
}

void HubFlow::ShowBoardOnly() {
    Show(settingsPanel, false);
    Show(boardPanel, true);
}

void HubFlow::ShowPairingOnly() {
    Show(boardPanel, false);
    if (PairingModules* pairs = pairing.Get())
        pairs->GetObject().SetActive(true);
}

void HubFlow::LeaveHub() {
    // The link closes so the next screen can open its own.
    UIUtils::DestroyConnection();
    UIUtils::LoadScene(AppScreens::StartScreenName);
}

}  // namespace Brellix
