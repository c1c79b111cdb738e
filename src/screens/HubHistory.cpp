#include "screens/HubHistory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "history/HistoryLocation.h"
#include "platform/json/Json.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "records/DrillFacts.h"
#include "screens/HubLook.h"

namespace Brellix {

namespace {

// At the foot of a view, under its buttons, where nothing else is drawn.
Text& ProblemLine(Object& view) {
    Text& line = UiFactory::Label(view, "Historial", {10, 1251, 700, 29}, "", 16);
    line.color = HubLook::ErrorColor;
    line.wrap = false;
    return line;
}

}  // namespace

HistoryRecorder& HubHistory::Build(Object& owner, Object& gameView, Object& resultsView,
                                   ScoreboardUI& scoreboard) {
    HistoryRecorder& recorder = owner.AddComponent<HistoryRecorder>();
    recorder.location = HistoryLocation::Current().store;
    recorder.club = HistoryLocation::Current().club;
    recorder.statusTexts = {ProblemLine(gameView), ProblemLine(resultsView)};

    InputField* name = scoreboard.nameInput.Get();
    if (!name)
        return recorder;
    // What is typed on the panel goes to the session when the panel is left (HubGamePanel::
    // KeepTyped), never as it is typed: a name half written is no athlete.
    // Under the field, over the description: shown only while names match what is typed.
    auto& suggestions = resultsView.AddComponent<AthleteSuggestions>();
    suggestions.input = *name;
    suggestions.recorder = recorder;
    const auto* field = name->GetComponent<RectTransform>();
    const Vector2 at = field ? field->WorldCorner() : Vector2{20, 750};
    const Vector2 size = field ? field->size : Vector2{680, 70};
    for (int i = 0; i < SuggestionCount; ++i) {
        Button& button = UiFactory::MakeButton(
            resultsView, "Sugerencia",
            {at.x, at.y + size.y * static_cast<float>(i + 1), size.x, size.y}, "", HubLook::Accent);
        suggestions.buttons.emplace_back(button);
    }
    return recorder;
}

TilePlace HubHistory::PlaceOf(const SandboxModules& board, int number) {
    const auto& tiles = board.modulesItems();
    if (number < 1 || number > static_cast<int>(tiles.size()))
        return {number, 0, 0};
    const ModuleItem* tile = tiles[static_cast<std::size_t>(number - 1)].Get();
    const auto* rect = tile ? tile->GetComponent<RectTransform>() : nullptr;
    if (!rect)
        return {number, 0, 0};
    const Vector2 corner = rect->WorldCorner();
    return {number, corner.x + rect->size.x / 2, corner.y + rect->size.y / 2};
}

SessionRecord HubHistory::SessionOf(GameMode mode, const GameSettings& settings,
                                    const SandboxModules& board) {
    SessionRecord session;
    session.mode = mode;
    Json onColors = Json::Array();
    for (const Color& c : settings.onColors)
        onColors.Append(c.Hex());
    Json json = Json::Object({{"timeout_s", settings.timeout},
                              {"between_s", settings.beetwenTime},
                              {"end", settings.byCount ? "count" : "time"},
                              {"duration_s", settings.duration},
                              {"count", settings.count},
                              {"on_colors", onColors},
                              {"off_color", settings.offColor.Hex()},
                              {"anticipation_s", settings.anticipation},
                              {"modules", board.modulesItems().size()}});
    if (DrillCatalog::Of(mode).athletes == 2) {
        json.Set("players", Json::ArrayOf(settings.players));
        json.Set("player_colors",
                 Json::Array({settings.playerColors[0].Hex(), settings.playerColors[1].Hex()}));
    }
    session.settings = json.Dump();
    for (int k = 1; k <= static_cast<int>(board.modulesItems().size()); ++k)
        session.layout.push_back(PlaceOf(board, k));
    session.programVersion = BRELLIX_VERSION;
    session.picturePath = ScoreboardUI::sandboxPath().string();
    return session;
}

void HubHistory::Watch(GameManager& game, HistoryRecorder& recorder, const GameSettings& settings,
                       const SandboxModules& board, const ScoreboardUI& scoreboard) {
    GameManager* controller = &game;
    HistoryRecorder* history = &recorder;
    const SandboxModules* tiles = &board;
    const ScoreboardUI* results = &scoreboard;
    game.onStartGame.AddListener(recorder, [=] {
        SessionRecord session = SessionOf(controller->gameMode(), settings, *tiles);
        if (const InputField* name = results->nameInput.Get())
            session.athlete = name->text;
        if (const InputField* description = results->descriptionInput.Get())
            session.description = description->text;
        history->BeginSession(std::move(session));
    });
    game.onSequenceRecorded.AddListener(recorder, [=](const Secuencia& s) {
        TrialRecord trial = TrialRecord::From(s);
        const TilePlace place = PlaceOf(*tiles, s.nro);
        trial.tileX = place.x;
        trial.tileY = place.y;
        // A duel's light showed its player's colour.
        trial.symbol = s.player == 1 || s.player == 2
                           ? settings.playerColors[static_cast<std::size_t>(s.player - 1)].Hex()
                           : controller->targetSymbol();
        history->Record(std::move(trial));
    });
    game.onFinishGame.AddListener(recorder, [=] {
        const auto& listing = controller->lastListing();
        history->EndSession(listing ? listing->tiempo : -1);
    });
}

}  // namespace Brellix
