#include "screens/HubFlow.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Timer.h"
#include "screens/AppScreens.h"
#include "services/UIUtils.h"
#include "sim/DemoModules.h"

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

void HubFlow::Start() {
    Engine::Current().onQuitRequested.AddListener(*this, &HubFlow::OnQuitRequested);
}

bool HubFlow::Paired() const {
    const PairingModules* pairs = pairing.Get();
    return pairs && std::any_of(pairs->modulesItems().begin(), pairs->modulesItems().end(),
                                [](const Ref<ModuleItem>& tile) { return tile && tile->isOn(); });
}

void HubFlow::OnQuitRequested(Engine::QuitRequest& request) {
    ConfirmPanel* question = confirm.Get();
    if (!question)
        return;
    if (question->asking()) {
        request.Hold();  // the question shown is answered first
        return;
    }
    HubGamePanel* games = game.Get();
    GameManager* running = games ? games->game() : nullptr;
    auto quit = [] { Engine::Current().Quit(); };
    if (running && running->running()) {
        request.Hold();
        question->Ask(AskQuitGame, "Cerrar", [this, quit] {
            if (HubGamePanel* g = game.Get())
                g->EndGame();  // the game ends as "Terminar" ends it: kept in the history
            quit();
        });
        return;
    }
    if (games && Shown(games->resultsView)) {
        games->KeepTyped();
        if (!games->ResultsKept()) {
            request.Hold();
            question->Ask(HubGamePanel::AskLoseResults, "Cerrar", quit);
            return;
        }
    }
    if (Paired()) {
        request.Hold();
        question->Ask(AskQuitPairing, "Cerrar", quit);
    }
}

void HubFlow::Back() {
    ConfirmPanel* question = confirm.Get();
    if (question && question->asking()) {
        question->Cancel();  // the back key answers "no"
        return;
    }
    for (const Ref<Object>& over : overPanels) {
        if (Object* shown = over.Get(); shown && shown->activeSelf()) {
            shown->SetActive(false);  // the innermost panel closes first
            return;
        }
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
        games->LeaveResults("Volver", [this] {
            if (HubGamePanel* g = game.Get())
                g->ShowSettings();
        });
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
    if (Paired())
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
    // The virtual modules leave with the hub rather than knock on it from every other screen
    // (the remembered choice stays and brings them back with it); the link closes so the next
    // screen can open its own.
    if (DemoModules* demo = Engine::Current().Service<DemoModules>())
        demo->StopAll();
    UIUtils::DestroyConnection();
    UIUtils::LoadScene(AppScreens::StartScreenName);
}

}  // namespace Brellix
