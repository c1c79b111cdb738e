#include "screens/HubGamePanel.h"

#include "platform/ui/UiFactory.h"
#include "results/ResultsPanel.h"
#include "screens/HubHistory.h"
#include "screens/HubLook.h"

namespace Brellix {

namespace {

constexpr const char* ControllerName = "Control del juego";

void Show(const Ref<Object>& object, bool shown) {
    if (Object* o = object.Get())
        o->SetActive(shown);
}

}  // namespace

std::string_view HubGamePanel::ModeName(GameMode mode) {
    switch (mode) {
        case GameMode::Manual:
            return "Manual";
        case GameMode::Colores:
            return "Colores";
        case GameMode::Letras:
            return "Letras";
        case GameMode::Numeros:
            return "Números";
        case GameMode::None:
            break;
    }
    return "";
}

HubGamePanel& HubGamePanel::Build(Object& canvas, const Host& host) {
    Object& owner = canvas.AddChild("Juego");
    HubGamePanel& panel = owner.AddComponent<HubGamePanel>();
    panel.boardPanel = host.boardPanel;
    panel.board = host.board;
    panel.settingsPanel = host.settingsPanel;
    panel.settings = host.settings;

    // Start controls at the foot of the settings, under everything the game reads.
    Object& settings = host.settingsPanel;
    UiFactory::Label(settings, "Jugar", {40, 1010, 640, 50}, "Empezar un juego", 36,
                     Text::Anchor::MiddleLeft)
        .bold = true;
    for (std::size_t i = 0; i < Modes.size(); ++i) {
        GameMode mode = Modes[i];
        const float x = 40 + static_cast<float>(i) * 163;
        Button& start = UiFactory::MakeButton(settings, std::string(ModeName(mode)),
                                              {x, 1065, 151, 100}, std::string(ModeName(mode)));
        start.onClick.AddListener(panel, [&panel, mode] { panel.StartGame(mode); });
        panel.startButtons[i] = start;
    }
    Text& error = UiFactory::Label(settings, "Error del juego", {40, 1180, 640, 80}, "", 30);
    error.color = HubLook::ErrorColor;
    panel.errorText = error;

    // The game view leaves the board's own area uncovered: its tiles show the game and, in
    // manual mode, take the coach's taps.
    Object& view = canvas.AddChild("Partida");
    view.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{720, 1280});
    UiFactory::Panel(view, "Banda", {0, 0, 720, 250}, HubLook::Accent);
    Text& mode = UiFactory::Label(view, "Modo", {30, 10, 660, 60}, "", 40);
    mode.color = Color::White();
    Text& clock = UiFactory::Label(view, "Reloj", {30, 70, 660, 100}, "", 80);
    clock.bold = true;
    clock.color = Color::White();
    Text& trail = UiFactory::Label(view, "Secuencia", {30, 175, 660, 60}, "", 38);
    trail.color = Color::White();
    UiFactory::Panel(view, "Pie", {0, 1130, 720, 150}, HubLook::Background);
    Button& end = UiFactory::MakeButton(view, "Terminar", {160, 1150, 400, 100}, "Terminar",
                                        HubLook::ErrorColor);
    end.onClick.AddListener(panel, [&panel] { panel.EndGame(); });
    view.SetActive(false);
    panel.gameView = view;
    panel.modeText = mode;
    panel.timeText = clock;
    panel.sequenceText = trail;
    panel.endButton = end;

    Object& results = canvas.AddChild("Resultados del juego");
    results.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{720, 1280});
    UiFactory::Panel(results, "Fondo", {0, 0, 720, 1280}, HubLook::Background);
    panel.scoreboard = ResultsPanel::Build(results, {0, 0, 720, 1130});
    Button& again =
        UiFactory::MakeButton(results, "Jugar de nuevo", {30, 1150, 320, 100}, "Jugar de nuevo");
    again.onClick.AddListener(panel, [&panel] { panel.PlayAgain(); });
    Button& back = UiFactory::MakeButton(results, "Ajustes", {370, 1150, 320, 100}, "Ajustes");
    back.onClick.AddListener(panel, [&panel] { panel.ShowSettings(); });
    results.SetActive(false);
    panel.resultsView = results;
    panel.againButton = again;
    panel.settingsButton = back;
    panel.history = HubHistory::Build(owner, view, results, *panel.scoreboard);
    return panel;
}

Button* HubGamePanel::StartButton(GameMode mode) const {
    for (std::size_t i = 0; i < Modes.size(); ++i) {
        if (Modes[i] == mode)
            return startButtons[i].Get();
    }
    return nullptr;
}

bool HubGamePanel::StartGame(GameMode mode) {
    SettingModules* setting = settings.Get();
    if (!setting || (game() && game()->running()))
        return false;
    // Read before anything changes: incomplete settings keep the last game for "Jugar de nuevo".
    GameSettingsReading reading = GameSettings::Read(*setting, mode);
    if (!reading.settings) {
        if (Text* error = errorText.Get())
            error->text = reading.error;
        return false;
    }
    if (GameManager* last = game())
        last->GetObject().Destroy();  // its armed time-outs and clock die with it

    // On an object of its own that is never hidden: the clock and the time-outs keep running
    // while the results are shown.
    GameManager& controller = GetObject().AddChild(ControllerName).AddComponent<GameManager>();
    controller.sandboxModules = board;
    controller.scoreboardUI = scoreboard;
    controller.gameMode = mode;
    controller.timeText = timeText;
    controller.sequenceText = sequenceText;
    controller.errorText = errorText;
    controller.onFinishGame.AddListener(*this, [this] { ShowResults(); });
    if (HistoryRecorder* recorder = history.Get(); recorder && board && scoreboard)
        HubHistory::Watch(controller, *recorder, *reading.settings, *board, *scoreboard);
    _game = controller;

    if (Text* label = modeText.Get())
        label->text = std::string(ModeName(mode));
    if (Text* label = sequenceText.Get())
        label->text.clear();
    // Shown first: a game of no length ends inside its start and goes straight to the results.
    ShowGameView();
    if (!controller.ComenzarJuego(*reading.settings)) {
        controller.GetObject().Destroy();
        ShowSettings();
        return false;
    }
    if (ScoreboardUI* results = scoreboard.Get()) {
        if (InputField* count = results->cantModulosInput.Get())
            count->text = std::to_string(board ? board->modulesItems().size() : 0);
    }
    return true;
}

void HubGamePanel::EndGame() {
    if (GameManager* controller = game(); controller && controller->running())
        controller->FinalizarJuego();
}

void HubGamePanel::PlayAgain() {
    GameManager* controller = game();
    if (!controller || controller->running())
        return;
    ShowGameView();
    controller->ReiniciarJuego();
}

void HubGamePanel::ShowSettings() {
    if (game() && game()->running())
        return;
    Show(gameView, false);
    Show(resultsView, false);
    Show(boardPanel, false);
    Show(settingsPanel, true);
}

void HubGamePanel::ShowGameView() {
    Show(settingsPanel, false);
    Show(resultsView, false);
    Show(boardPanel, true);
    Show(gameView, true);
}

void HubGamePanel::ShowResults() {
    Show(gameView, false);
    Show(boardPanel, false);
    Show(resultsView, true);
}

}  // namespace Brellix
