#include "scripted/PlaySession.h"

#include <algorithm>

#include "game/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/media/ScreenCapture.h"
#include "platform/text/Plural.h"
#include "platform/ui/Toggle.h"
#include "records/DrillFacts.h"
#include "results/ClockText.h"
#include "results/ResultRow.h"
#include "setup/WholeNumber.h"

namespace Brellix {

namespace {

// A pairing that ends in an error is asked again this many times before the session gives up.
constexpr int PairingTries = 3;
// Frames the board is drawn laid out before it is left, so its picture shows it.
constexpr int LayoutFrames = 3;

// "secuencia k: módulo n, status, time (clock mark)", or "-" for a sequence without a time; a
// duel's light ends with its player's name.
std::string SequenceLine(std::size_t index, const Secuencia& s,
                         const std::array<std::string, 2>& players) {
    const ResultRow row(s);
    std::string line = "secuencia " + std::to_string(index + 1) + ": módulo " +
                       std::to_string(s.nro) + ", " + std::string(row.StatusText()) + ", " +
                       row.TimeText();
    if (row.Timed())
        line += " (" + std::string(row.ClockMark()) + ")";
    if (s.player == 1 || s.player == 2)
        line += ", " + players[static_cast<std::size_t>(s.player - 1)];
    return line;
}

}  // namespace

std::string PlaySession::Modules(int n) {
    return Plural::Count(n, "módulo", "módulos");
}

PlaySession::PlaySession(HubScreen::Parts hub, Plan plan, Print print)
    : _hub(std::move(hub)), _plan(std::move(plan)), _print(std::move(print)), _random(_plan.seed) {
    if (_plan.seed == 0)
        _random.seed(std::random_device{}());
}

void PlaySession::Update() {
    double now = Engine::Current().FrameTime();
    if (_stepStartedAt < 0)
        _stepStartedAt = now;
    switch (_step) {
        case Step::Connect:
            Connect(now);
            break;
        case Step::Pair:
            Pair();
            break;
        case Step::Layout:
            Layout();
            break;
        case Step::Settings:
            Settings();
            break;
        case Step::AwaitCoach:
            AwaitCoach(now);
            break;
        case Step::Play:
            Play(now);
            break;
        case Step::Linger:
            Linger(now);
            break;
        case Step::Done:
        case Step::Failed:
            break;
    }
}

void PlaySession::Fail(std::string why) {
    _failure = std::move(why);
    _step = Step::Failed;
}

void PlaySession::Connect(double now) {
    UDPServer* server = _hub.server.Get();
    if (!server)
        return Fail("La central no tiene enlace con los módulos");
    if (!server->startFailure().empty())
        return Fail(server->startFailure());  // no module can ever reach this hub
    int connected = server->clients().Count();
    int missing = _plan.modules - connected;
    if (missing <= 0) {
        _print(Modules(_plan.modules) +
               std::string(Plural::Word(_plan.modules, " conectado", " conectados")));
        _step = Step::Pair;
        return;
    }
    if (now - _stepStartedAt >= _plan.wait) {
        return Fail("No llegaron los módulos: " + std::to_string(connected) + " de " +
                    std::to_string(_plan.modules) + " conectados tras " +
                    std::to_string(static_cast<int>(_plan.wait)) + " s");
    }
    if (now >= _nextWaitLine) {
        _print("esperando " + Modules(missing) + "…");
        _nextWaitLine = now + 1;
    }
}

void PlaySession::Pair() {
    PairingModules* pairing = _hub.pairing.Get();
    InputField* count = _hub.count.Get();
    if (!pairing || !count)
        return Fail("Falta el panel de emparejamiento");
    if (_pairing < 0) {
        count->text = std::to_string(_plan.modules);
        pairing->CreateModulesItems(*count);
        if (static_cast<int>(pairing->modulesItems().size()) != _plan.modules)
            return Fail("El panel de emparejamiento no aceptó " + Modules(_plan.modules));
        _pairing = 0;
    }
    if (pairing->IsPairing())
        return;  // waiting for the module's answer or the time-out
    const auto& tiles = pairing->modulesItems();
    while (_pairing < static_cast<int>(tiles.size()) && tiles[_pairing] &&
           tiles[_pairing]->isOn()) {
        _print("módulo " + std::to_string(_pairing + 1) + " emparejado");
        ++_pairing;
        _pairingTries = 0;
    }
    if (_pairing >= static_cast<int>(tiles.size())) {
        pairing->Next();
        _step = Step::Layout;
        return;
    }
    if (_pairingTries >= PairingTries) {
        std::string why = pairing->errorText ? pairing->errorText->text : "";
        return Fail("No se pudo emparejar el módulo " + std::to_string(_pairing + 1) +
                    (why.empty() ? "" : ": " + why));
    }
    ++_pairingTries;
    pairing->CheckModule(_pairing);
}

void PlaySession::Layout() {
    // The tiles stay where the board's grid put them: the picture shows that layout.
    if (_layoutFrames == 0 && !_plan.capture.empty())
        ScreenCapture::CaptureScreenshot(_plan.capture.string());
    if (++_layoutFrames < LayoutFrames)
        return;
    // The board picture was taken above, into the export folder: straight on to the settings.
    if (HubFlow* flow = _hub.flow.Get())
        flow->ShowSettings();
    _step = Step::Settings;
}

void PlaySession::WriteTime(const Ref<InputFieldTime>& field, int seconds) {
    InputFieldTime* entry = field.Get();
    if (!entry)
        return;
    if (InputField* minutes = entry->minutesField.Get())
        minutes->text = WholeNumber::TwoDigits(seconds / 60);
    if (InputField* secs = entry->secondsField.Get())
        secs->text = WholeNumber::TwoDigits(seconds % 60);
}

void PlaySession::Settings() {
    SettingModules* settings = _hub.settings.Get();
    HubGamePanel* game = _hub.game.Get();
    if (!settings || !game)
        return Fail("Falta el panel de ajustes");
    WriteTime(settings->timeoutField, _plan.timeout);
    if (InputField* early = settings->anticipacionField.Get(); early && _plan.anticipationMs)
        early->text = std::to_string(*_plan.anticipationMs);
    WriteTime(settings->beetwenTimeField, _plan.between);
    WriteTime(settings->durationField, _plan.duration);
    if (InputField* count = settings->cantEncendidoField.Get())
        count->text = std::to_string(_plan.count);
    if (Toggle* mode = (_plan.byCount ? _hub.endByCount : _hub.endByTime).Get())
        mode->SetIsOn(true);
    if (settings->indexModoFinalizacion() != (_plan.byCount ? 1 : 0))
        return Fail("No se pudo elegir el fin del juego");
    if (_plan.coachStarts) {
        _print("esperando a la consola del entrenador…");
        _stepStartedAt = Engine::Current().FrameTime();
        _step = Step::AwaitCoach;
        return;
    }
    if (const DrillFacts drill = DrillCatalog::Of(_plan.mode); drill.colours > 1) {
        // Ir (the athlete's colour, player A's) is the palette's first colour, no ir (the
        // distractors, player B's) the next; the others are switched off (the last chosen one never
        // can be, so those are chosen first).
        ColorPalette* on = settings->colorOnPalette.Get();
        const auto chosen = static_cast<std::size_t>(drill.colours);
        if (!on || on->items().size() < 2)
            return Fail("Faltan colores de encendido");
        for (std::size_t i = 0; i < on->items().size(); ++i) {
            if (ColorItem* item = on->items()[i].Get(); item && i < chosen)
                item->SetIsOn(true);
        }
        for (std::size_t i = chosen; i < on->items().size(); ++i) {
            if (ColorItem* item = on->items()[i].Get())
                item->SetIsOn(false);
        }
        if (InputField* share = settings->noIrField.Get(); share && _plan.noGoPercent)
            share->text = std::to_string(*_plan.noGoPercent);
        if (InputField* count = settings->focoField.Get(); count && _plan.distractors)
            count->text = std::to_string(*_plan.distractors);
        const std::array<Ref<InputField>, 2> names{settings->jugadorAField,
                                                   settings->jugadorBField};
        for (std::size_t p = 0; p < names.size(); ++p) {
            if (InputField* name = names[p].Get(); name && !_plan.players[p].empty())
                name->text = _plan.players[p];
        }
    }

    if (InputField* show = settings->memoriaField.Get(); show && _plan.showMs)
        show->text = std::to_string(*_plan.showMs);

    Button* start = game->StartButton(_plan.mode);
    if (!start)
        return Fail("No hay botón para ese modo de juego");
    start->OnPointerClick();
    GameManager* controller = game->game();
    if (!controller || (!controller->running() && !controller->lastListing())) {
        std::string why = game->errorText ? game->errorText->text : "";
        return Fail("El juego no empezó" + (why.empty() ? "" : ": " + why));
    }
    Started();
}

void PlaySession::AwaitCoach(double now) {
    // The console's panel as the coach sees it on the hub, drawn for a few frames.
    if (CoachPanel* panel = _hub.coach.panel.Get(); panel && !_plan.coachCapture.empty()) {
        if (_coachPanelFrames < 0) {
            panel->Show();
            ScreenCapture::CaptureScreenshot(_plan.coachCapture.string());
        }
        if (++_coachPanelFrames == LayoutFrames)
            panel->GetObject().SetActive(false);
    }
    HubGamePanel* game = _hub.game.Get();
    GameManager* controller = game ? game->game() : nullptr;
    if (controller && (controller->running() || controller->lastListing())) {
        _plan.mode = controller->gameMode();
        return Started();
    }
    if (now - _stepStartedAt >= _plan.coachWait)
        Fail("La consola del entrenador no empezó ningún juego");
}

void PlaySession::Linger(double now) {
    // The console may start another game meanwhile: it is followed like the first.
    HubGamePanel* game = _hub.game.Get();
    GameManager* controller = game ? game->game() : nullptr;
    if (controller && controller->running()) {
        _plan.mode = controller->gameMode();
        _printed = 0;
        return Started();
    }
    if (now - _stepStartedAt >= _plan.coachLinger)
        _step = Step::Done;
}

void PlaySession::Started() {
    _gameStartedAt = Engine::Current().FrameTime();
    _nextTapAt = _gameStartedAt;
    if (_plan.coachStarts) {
        _print("juego " + std::string(DrillCatalog::Of(_plan.mode).title) + " con " +
               Modules(_plan.modules) + ", empezado desde la consola");
        _step = Step::Play;
        return;
    }
    _print("juego " + std::string(DrillCatalog::Of(_plan.mode).title) + " con " +
           Modules(_plan.modules) +
           (_plan.byCount ? ", " + Plural::Count(_plan.count, "encendido", "encendidos")
                          : ", " + std::to_string(_plan.duration) + " s"));
    _step = Step::Play;
}

void PlaySession::PrintNewSequences(bool all) {
    GameManager* controller = _hub.game ? _hub.game->game() : nullptr;
    if (!controller)
        return;
    // Once the game has ended only what the results were given counts: a time-out that falls due
    // afterwards is recorded by the controller but belongs to no game.
    const auto& records = controller->lastListing() ? controller->lastListing()->secuencias
                                                    : controller->secuencias();
    // A sequence is printed once the history holds it, so a program killed after printing it has
    // kept it; while the store fails nothing waits, and the end says what was lost.
    std::size_t printable = records.size();
    if (const HistoryRecorder* history = _hub.game->history.Get();
        history && !all && history->problem().empty())
        printable = std::min(printable, history->storedTrials().value_or(printable));
    for (; _printed < printable; ++_printed)
        _print(SequenceLine(_printed, records[_printed], controller->players()));
}

void PlaySession::Play(double now) {
    GameManager* controller = _hub.game ? _hub.game->game() : nullptr;
    if (!controller)
        return Fail("El juego se perdió");
    std::size_t before = _printed;
    PrintNewSequences(false);
    // What the game view says about its modules, as it changes.
    if (const Text* link = _hub.game->linkText.Get(); link && link->text != _linkLine) {
        _print("aviso: " +
               (link->text.empty() ? std::string("todos los módulos conectados") : link->text));
        _linkLine = link->text;
    }
    // The third lighting or later, so the trail has targets to show; in a shorter game, its last.
    const std::size_t litBefore =
        _plan.byCount
            ? std::min<std::size_t>(2, static_cast<std::size_t>(std::max(_plan.count, 1)) - 1)
            : 2;
    if (!_gameCaptured && !_plan.gameCapture.empty() && controller->running() &&
        controller->SequenceLit() && controller->secuencias().size() >= litBefore) {
        _gameCaptured = true;
        ScreenCapture::CaptureScreenshot(_plan.gameCapture.string());
    }
    if (controller->lastListing() && !controller->running()) {
        // The last sequences are printed, and the total, once they are stored (or the store
        // failed).
        if (const HistoryRecorder* history = _hub.game->history.Get();
            history && history->storedTrials() && history->problem().empty() &&
            history->unsavedCount() > 0)
            return;
        PrintNewSequences(true);
        const GameManager::Listing& listing = *controller->lastListing();
        int right = 0, late = 0, wrong = 0, early = 0;
        for (const Secuencia& s : listing.secuencias) {
            right += s.failReason == Secuencia::FailReason::None;
            late += s.failReason == Secuencia::FailReason::Timeout;
            wrong += s.failReason == Secuencia::FailReason::FailTouch;
            early += s.failReason == Secuencia::FailReason::Anticipation;
        }
        if (ScoreboardUI* results = _hub.game->scoreboard.Get();
            results && results->drillSummaryText && !results->drillSummaryText->text.empty()) {
            std::string summary = results->drillSummaryText->text;  // on one line
            for (std::size_t at = summary.find('\n'); at != std::string::npos;
                 at = summary.find('\n', at))
                summary.replace(at, 1, " | ");
            _print("ejercicio: " + summary);
        }
        std::string average = "-";
        if (ScoreboardUI* results = _hub.game->scoreboard.Get())
            average = results->promedioTotalText ? results->promedioTotalText->text : average;
        _print("total: " +
               Plural::Count(static_cast<long long>(listing.secuencias.size()), "secuencia",
                             "secuencias") +
               ", " + Plural::Count(right, "correcta", "correctas") + ", " +
               Plural::Count(late, "tiempo fuera", "tiempos fuera") + ", " +
               Plural::Count(wrong, "toque equivocado", "toques equivocados") + ", " +
               Plural::Count(early, "anticipación", "anticipaciones") + "; tiempo total " +
               ClockText::FromSeconds(listing.tiempo) + "; promedio " + average);
        _stepStartedAt = now;
        _step = _plan.coachStarts ? Step::Linger : Step::Done;
        return;
    }
    if (!DrillCatalog::Of(_plan.mode).coachLit || !controller->running())
        return;
    // The coach taps the next tile a between-time after the last judging.
    if (_printed != before)
        _nextTapAt = now + static_cast<double>(_plan.between);
    if (controller->indexPending() >= 1 || now < _nextTapAt)
        return;
    SandboxModules* board = _hub.board.Get();
    if (!board || board->modulesItems().empty())
        return Fail("El tablero no tiene módulos");
    std::uniform_int_distribution<std::size_t> pick(0, board->modulesItems().size() - 1);
    if (ModuleItem* tile = board->modulesItems()[pick(_random)].Get())
        tile->OnClick();
    _nextTapAt = now + static_cast<double>(_plan.timeout) + 1;  // until its judging says otherwise
}

}  // namespace Brellix
