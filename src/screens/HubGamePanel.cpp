#include "screens/HubGamePanel.h"

#include "game/drills/DrillTable.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/ui/UiFactory.h"
#include "records/DrillFacts.h"
#include "results/ResultsPanel.h"
#include "screens/DrillPlayers.h"
#include "screens/GamePresenter.h"
#include "screens/HubHistory.h"
#include "screens/HubLook.h"
#include "services/RandomRange.h"
#include "sim/DemoModules.h"

namespace Brellix {

namespace {

constexpr const char* ControllerName = "Control del juego";

void Show(const Ref<Object>& object, bool shown) {
    if (Object* o = object.Get())
        o->SetActive(shown);
}

}  // namespace

std::string HubGamePanel::RuleOf(GameMode mode, const GameSettings& settings) {
    const Drill* drill = DrillTable::Of(mode);
    if (!drill)
        return std::string(DrillCatalog::Of(mode).rule);
    return drill->RuleFor(settings, [](const Color& color) {
        return std::string(HubLook::LightingColorName(color));
    });
}

HubGamePanel& HubGamePanel::Build(Object& canvas, const Host& host) {
    Object& owner = canvas.AddChild("Juego");
    HubGamePanel& panel = owner.AddComponent<HubGamePanel>();
    panel.boardPanel = host.boardPanel;
    panel.board = host.board;
    panel.settingsPanel = host.settingsPanel;
    panel.settings = host.settings;

    // Start controls at the foot of the settings, under everything the game reads: three a row.
    Object& settings = host.settingsPanel;
    Text& error = UiFactory::Label(settings, "Error del juego", {40, 1027, 640, 44}, "", 26);
    error.color = HubLook::ErrorColor;
    panel.errorText = error;
    const std::vector<DrillFacts> drills = DrillCatalog::All();
    for (std::size_t i = 0; i < drills.size(); ++i) {
        const GameMode mode = drills[i].mode;
        const std::string title(drills[i].title);
        const float x = 40 + static_cast<float>(i % 3) * 217;
        const float y = 1073 + static_cast<float>(i / 3) * 68;
        Button& start = UiFactory::MakeButton(settings, title, {x, y, 206, 62}, title);
        start.onClick.AddListener(panel, [&panel, mode] { panel.StartGame(mode); });
        panel.startButtons.emplace_back(mode, start);
    }

    // The game view leaves the board's own area uncovered: its tiles show the game and, in
    // manual mode, take the coach's taps.
    Object& view = canvas.AddChild("Partida");
    view.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{720, 1280});
    UiFactory::Panel(view, "Banda", {0, 0, 720, 250}, HubLook::Accent);
    Text& mode = UiFactory::Label(view, "Modo", {30, 5, 660, 50}, "", 38);
    mode.color = Color::White();
    // The rule goes under the back button's row: a long one would run beneath the button.
    // On one line: the longest built-in rule with its colour named ("Mire la secuencia en
    // naranja y tóquela en el mismo orden") fits at this size.
    Text& rule = UiFactory::Label(view, "Regla", {30, 84, 660, 36}, "", 26);
    rule.color = Color::White();
    Text& clock = UiFactory::Label(view, "Reloj", {30, 116, 660, 76}, "", 72);
    clock.bold = true;
    clock.color = Color::White();
    Text& trail = UiFactory::Label(view, "Secuencia", {30, 190, 660, 56}, "", 38);
    trail.color = Color::White();
    UiFactory::Panel(view, "Pie", {0, 1084, 720, 196}, HubLook::Background);
    // Two lines of room above "Terminar": the pause's line is the longest it says.
    Text& link = UiFactory::Label(view, "Enlace", {20, 1086, 680, 80}, "", 28);
    link.wrap = true;
    link.color = HubLook::ErrorColor;
    link.bold = true;
    Button& end = UiFactory::MakeButton(view, "Terminar", {160, 1168, 400, 100}, "Terminar",
                                        HubLook::ErrorColor);
    end.onClick.AddListener(panel, [&panel] { panel.EndGame(); });
    // Over the middle of the board: shown only while a game waits for its modules.
    Button& resume = UiFactory::MakeButton(view, "Reanudar", {160, 640, 400, 110}, "Reanudar");
    resume.onClick.AddListener(panel, [&panel] {
        if (GameManager* controller = panel.game())
            controller->Reanudar();
    });
    resume.GetObject().SetActive(false);
    panel.linkText = link;
    panel.resumeButton = resume;
    view.SetActive(false);
    panel.gameView = view;
    panel.modeText = mode;
    panel.ruleText = rule;
    panel.timeText = clock;
    panel.sequenceText = trail;
    panel.endButton = end;

    Object& results = canvas.AddChild("Resultados del juego");
    results.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{720, 1280});
    UiFactory::Panel(results, "Fondo", {0, 0, 720, 1280}, HubLook::Background);
    panel.scoreboard = ResultsPanel::Build(results, {0, 0, 720, 1130});
    Button& again =
        UiFactory::MakeButton(results, "Jugar de nuevo", {30, 1150, 320, 100}, "Jugar de nuevo");
    again.onClick.AddListener(
        panel, [&panel] { panel.LeaveResults("Jugar de nuevo", [&panel] { panel.PlayAgain(); }); });
    Button& back = UiFactory::MakeButton(results, "Ajustes", {370, 1150, 320, 100}, "Ajustes");
    back.onClick.AddListener(
        panel, [&panel] { panel.LeaveResults("Ajustes", [&panel] { panel.ShowSettings(); }); });
    results.SetActive(false);
    panel.resultsView = results;
    panel.againButton = again;
    panel.settingsButton = back;
    panel.history = HubHistory::Build(owner, view, results, *panel.scoreboard);
    return panel;
}

Button* HubGamePanel::StartButton(GameMode mode) const {
    for (const auto& [drill, button] : startButtons) {
        if (drill == mode)
            return button.Get();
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
    StartAfresh();
    if (GameManager* last = game())
        last->GetObject().Destroy();  // its armed time-outs and clock die with it

    // On an object of its own that is never hidden: the clock and the time-outs keep running
    // while the results are shown.
    GameManager& controller = GetObject().AddChild(ControllerName).AddComponent<GameManager>();
    if (SandboxModules* tiles = board.Get())
        controller.SetSandboxModules(*tiles);
    if (ScoreboardUI* results = scoreboard.Get())
        controller.SetScoreboardUI(*results);
    controller.SetGameMode(mode);
    // The run's seed decides the targets, game after game.
    if (RandomSource* chance = Engine::Current().Service<RandomSource>())
        controller.SetRandomRange(chance->Stream("sequences"));
    GamePresenter& presenter = controller.GetObject().AddComponent<GamePresenter>();
    presenter.timeText = timeText;
    presenter.sequenceText = sequenceText;
    presenter.errorText = errorText;
    presenter.linkText = linkText;
    presenter.resumeButton = resumeButton ? Ref<Object>(resumeButton->GetObject()) : nullptr;
    presenter.Follow(controller);
    controller.onFinishGame.AddListener(*this, &HubGamePanel::ShowResults);
    if (HistoryRecorder* recorder = history.Get(); recorder && board && scoreboard)
        HubHistory::Watch(controller, *recorder, *reading.settings, *board, *scoreboard);
    _game = controller;
    _gameSettings = reading.settings;

    if (Text* label = modeText.Get())
        label->text = std::string(DrillCatalog::Of(mode).title);
    if (Text* label = ruleText.Get())
        label->text = RuleOf(mode, *reading.settings);
    if (Text* label = sequenceText.Get())
        label->text.clear();
    // The demonstration modules' athlete plays this drill as a person would.
    if (DemoModules* demo = Engine::Current().Service<DemoModules>()) {
        const DrillPlayers players = DrillPlayers::For(mode, *reading.settings, {});
        demo->SetPlayers(players.player, players.rival);
    }
    // Shown first: a game of no length ends inside its start and goes straight to the results.
    ShowGameView();
    if (!controller.ComenzarJuego(*reading.settings)) {
        controller.GetObject().Destroy();
        ShowSettings();
        return false;
    }
    Log::WarningIf(setting->Remember());  // the game goes on; the next run starts on defaults
    if (ScoreboardUI* results = scoreboard.Get()) {
        const int tiles = board ? static_cast<int>(board->modulesItems().size()) : 0;
        results->maxModules = tiles;
        if (InputField* count = results->cantModulosInput.Get())
            count->text = std::to_string(tiles);
        results->ClearShareStatus();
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
    KeepTyped();
    StartAfresh();
    ShowGameView();
    if (ScoreboardUI* results = scoreboard.Get())
        results->ClearShareStatus();
    controller->ReiniciarJuego();
}

bool HubGamePanel::ResultsKept() const {
    const ScoreboardUI* results = scoreboard.Get();
    if (!results || !results->HasUnsharedResults())
        return true;
    // The history keeps every game as it is played; a store that fails keeps nothing yet.
    const HistoryRecorder* recorder = history.Get();
    return recorder && !recorder->location.empty() && recorder->problem().empty();
}

void HubGamePanel::LeaveResults(const char* yes, std::function<void()> then) {
    ConfirmPanel* question = confirm.Get();
    if (ResultsKept() || !question)
        return then();
    question->Ask(AskLoseResults, yes, std::move(then));
}

void HubGamePanel::KeepTyped() {
    HistoryRecorder* recorder = history.Get();
    const ScoreboardUI* results = scoreboard.Get();
    if (!recorder || !results || !_resultsOpen)
        return;  // no results were shown since: nothing typed belongs to a session
    _resultsOpen = false;
    if (const InputField* name = results->nameInput.Get())
        recorder->SetAthlete(name->text);
    if (const InputField* description = results->descriptionInput.Get())
        recorder->SetDescription(description->text);
}

void HubGamePanel::StartAfresh() {
    // A description is one game's: the next one starts without it (the athlete stays).
    if (ScoreboardUI* results = scoreboard.Get()) {
        if (InputField* description = results->descriptionInput.Get())
            description->text.clear();
    }
}

void HubGamePanel::ShowSettings() {
    if (game() && game()->running())
        return;
    KeepTyped();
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
    _resultsOpen = true;
    Show(gameView, false);
    Show(boardPanel, false);
    Show(resultsView, true);
}

}  // namespace Brellix
