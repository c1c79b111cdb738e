#include "screens/CoachConsole.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "coach/TrendSvg.h"
#include "game/drills/DrillTable.h"
#include "history/AthleteHistory.h"
#include "history/DrillTrend.h"
#include "history/HistoryStore.h"
#include "platform/engine/Engine.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/ui/RectTransform.h"
#include "records/DrillFacts.h"
#include "report/ReportPdf.h"
#include "results/ResultRow.h"
#include "results/ResultsFile.h"
#include "setup/WholeNumber.h"

namespace Brellix {

namespace {

// Black or white, whichever reads on `c`.
std::string Ink(const Color& c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b > 0.55f ? "#000000" : "#FFFFFF";
}

std::optional<int> Whole(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<int> Field(const Ref<InputField>& field) {
    const InputField* f = field.Get();
    return f ? Whole(f->text) : std::nullopt;
}

std::optional<int> Seconds(const Ref<InputFieldTime>& field) {
    const InputFieldTime* f = field.Get();
    if (!f)
        return std::nullopt;
    auto minutes = Field(f->minutesField), seconds = Field(f->secondsField);
    if (!minutes || !seconds)
        return std::nullopt;
    return *minutes * 60 + *seconds;
}

void SetSeconds(const Ref<InputFieldTime>& field, std::optional<int> value) {
    InputFieldTime* f = field.Get();
    if (!f || !value)
        return;
    if (InputField* minutes = f->minutesField.Get())
        minutes->text = WholeNumber::TwoDigits(*value / 60);
    if (InputField* seconds = f->secondsField.Get())
        seconds->text = WholeNumber::TwoDigits(*value % 60);
}

void SetWhole(const Ref<InputField>& field, std::optional<int> value) {
    if (InputField* f = field.Get(); f && value)
        f->text = std::to_string(*value);
}

Json Maybe(std::optional<int> value) {
    return value ? Json(*value) : Json();
}

bool Shown(const Ref<Object>& object) {
    return object && object->ActiveInHierarchy();
}

// A trial as a console lists it: its time with the clock that measured it and its bound.
Json TrialJson(std::size_t index, const Secuencia& s) {
    const ResultRow row(s);
    std::string bound = "sin cota";
    if (row.Timed() && row.uncertaintyMs() >= 0) {
        char text[32];
        std::snprintf(text, sizeof text, "±%.3g ms", row.uncertaintyMs());
        bound = text;
    }
    return Json::Object({{"i", index + 1},
                         {"module", s.nro},
                         {"status", std::string(row.StatusText())},
                         {"ok", s.failReason == Secuencia::FailReason::None ||
                                    s.failReason == Secuencia::FailReason::Withheld},
                         {"time", row.TimeText()},
                         {"clock", std::string(row.ClockMark())},
                         {"bound", row.Timed() ? bound : ""}});
}

}  // namespace

std::vector<DrillFacts> CoachConsole::Drills() {
    std::vector<DrillFacts> drills = DrillCatalog::All();
    // A drill whose targets the coach lights by a tap on a tile is played on the hub's screen.
    std::erase_if(drills, [](const DrillFacts& d) { return d.coachLit; });
    return drills;
}

void CoachConsole::Update() {
    if (!channel || !door)
        return;
    for (const CoachChannel::Event& event : channel->Take())
        Handle(event);
    FollowGame();
    if (!_consoles.empty())
        Publish();
    LogWrongCodes(Engine::Current().FrameTime());
}

void CoachConsole::LogWrongCodes(double now) {
    if (now < _nextWrongLog)
        return;
    _nextWrongLog = now + CoachDoor::Minute;
    const CoachDoor::WrongTries tries = door->TakeWrongTries();
    if (tries.count > 0)
        Log::Warning("Consola del entrenador: " + std::to_string(tries.count) +
                     (tries.count == 1 ? " código equivocado" : " códigos equivocados") +
                     " en el último minuto, desde " + tries.addresses);
}

void CoachConsole::Handle(const CoachChannel::Event& event) {
    const int id = event.console;
    if (std::holds_alternative<CoachChannel::Opened>(event.what)) {
        _consoles.insert(id);
        channel->SendTo(id, Json::Object({{"t", "hello"}, {"you", id}}).Dump());
        if (_holder == 0)
            _holder = id;
        Log::Info("Consola del entrenador conectada (" + std::to_string(_consoles.size()) +
                  " en total)");
        return;
    }
    if (std::holds_alternative<CoachChannel::Closed>(event.what)) {
        _consoles.erase(id);
        if (_holder == id)
            _holder = 0;  // free: the next console that asks takes it at once
        if (_asking == id)
            _asking = 0;
        Log::Info("Consola del entrenador desconectada");
        return;
    }
    Apply(id, std::get<CoachMessage::Command>(event.what));
}

ConfirmPanel* CoachConsole::Question() const {
    return flow ? flow->confirm.Get() : nullptr;
}

void CoachConsole::Refuse(int console, std::string_view why) {
    channel->SendTo(console, Json::Object({{"t", "refused"}, {"why", std::string(why)}}).Dump());
}

void CoachConsole::Grant(int console) {
    if (!_consoles.contains(console))
        return;
    if (_holder != 0 && _holder != console)
        channel->SendTo(_holder, Json::Object({{"t", "asked"}}).Dump());
    _holder = console;
    _asking = 0;
    Log::Info("Consola del entrenador: el control pasa a otra consola");
}

void CoachConsole::AskForControl(int console) {
    if (_holder == 0 || _holder == console || !_consoles.contains(_holder))
        return Grant(console);
    _asking = console;
    channel->SendTo(_holder, Json::Object({{"t", "ask"}}).Dump());
    if (ConfirmPanel* question = Question(); question && !question->asking())
        question->Ask(AskTakeOver, "Dar el control", [this, console] {
            if (_asking == console)
                Grant(console);
        });
}

void CoachConsole::Apply(int console, const CoachMessage::Command& command) {
    if (std::holds_alternative<CoachMessage::Take>(command))
        return AskForControl(console);
    if (std::holds_alternative<CoachMessage::Trend>(command))
        return Trend(console);  // watching is enough
    if (std::holds_alternative<CoachMessage::Report>(command))
        return Report(console);
    if (console != _holder)
        return Refuse(console, NotHolder);
    GameManager* running = game ? game->game() : nullptr;
    const bool inGame = running && running->running();
    if (const auto* give = std::get_if<CoachMessage::Give>(&command)) {
        const int asking = _asking;
        if (ConfirmPanel* question = Question(); question && question->asking() && asking)
            question->Cancel();
        if (asking == 0)
            return;
        if (give->yes)
            return Grant(asking);
        _asking = 0;
        return Refuse(asking, "La consola con el control no lo cedió");
    }
    if (const auto* athlete = std::get_if<CoachMessage::Athlete>(&command)) {
        if (inGame)
            return Refuse(console, GameRunning);
        return SetAthlete(athlete->name);
    }
    if (const auto* start = std::get_if<CoachMessage::Start>(&command)) {
        if (inGame)
            return Refuse(console, GameRunning);
        return Start(console, *start);
    }
    if (!inGame)
        return Refuse(console, NoGame);
    if (std::holds_alternative<CoachMessage::Pause>(command)) {
        if (running->paused())
            return Refuse(console, "El juego ya está en pausa");
        return running->Pausar();
    }
    if (std::holds_alternative<CoachMessage::Resume>(command)) {
        if (!running->paused())
            return Refuse(console, "El juego no está en pausa");
        running->Reanudar();
        if (running->paused())
            Refuse(console, "No hay módulos conectados: el juego sigue en pausa");
        return;
    }
    if (std::holds_alternative<CoachMessage::End>(command))
        game->EndGame();
}

void CoachConsole::SetAthlete(const std::string& name) {
    ScoreboardUI* results = game ? game->scoreboard.Get() : nullptr;
    InputField* field = results ? results->nameInput.Get() : nullptr;
    if (!field)
        return;
    field->text = name;
    // As when typed on the results panel: the last game's record takes the name too.
    field->onEndEdit.Invoke(name);
}

void CoachConsole::WriteSettings(GameMode mode, const CoachMessage::Settings& v) {
    SettingModules* s = settings.Get();
    if (!s)
        return;
    SetSeconds(s->timeoutField, v.timeout);
    SetSeconds(s->beetwenTimeField, v.between);
    SetSeconds(s->durationField, v.duration);
    SetWhole(s->cantEncendidoField, v.count);
    SetWhole(s->anticipacionField, v.anticipationMs);
    // Only the started drill's own setting: another drill's stays as the hub's panel has it.
    if (const Drill* drill = DrillTable::Of(mode); drill && drill->ownSetting)
        SetWhole(s->*drill->ownSetting->field, v.Own(drill->ownSetting->consoleKey));
    if (v.byCount) {
        if (Toggle* toggle = (*v.byCount ? endByCount : endByTime).Get())
            toggle->SetIsOn(true);
    }
}

void CoachConsole::Start(int console, const CoachMessage::Start& start) {
    const DrillFacts* facts = DrillCatalog::Named(start.drill);
    if (!facts)
        return Refuse(console, UnknownDrill);
    if (facts->coachLit)
        return Refuse(console, ManualOnHub);
    const std::optional<GameMode> mode = facts->mode;
    const std::string screen = Screen();
    if (screen != "settings" && screen != "results" && screen != "game")
        return Refuse(console, NotReady);
    _drill = *mode;
    // The settings are written on their panel, shown as on the hub (its end-mode toggles answer
    // only while shown).
    game->ShowSettings();
    WriteSettings(*mode, start.settings);
    if (!game->StartGame(*mode)) {
        const Text* error = game->errorText.Get();
        return Refuse(console,
                      error && !error->text.empty() ? error->text : "El juego no pudo empezar");
    }
}

std::string CoachConsole::Screen() const {
    HubGamePanel* panel = game.Get();
    if (panel && Shown(panel->resultsView))
        return "results";
    if (panel && Shown(panel->gameView))
        return "game";
    if (flow && Shown(flow->settingsPanel))
        return "settings";
    if (flow && Shown(flow->boardPanel))
        return "board";
    return "pairing";
}

void CoachConsole::FollowGame() {
    GameManager* controller = game ? game->game() : nullptr;
    const bool running = controller && controller->running();
    if (controller && (controller != _watched || (running && !_wasRunning))) {
        _watched = controller;
        _drill = controller->gameMode();
        ++_gameId;
        _published = 0;
        channel->BeginGame(_gameId);
        channel->ClearDocument(CoachChannel::DocumentKind::Workbook);
        _workbook = 0;
    }
    if (controller) {
        // Once the game has ended only what the results were given counts.
        const auto& records = controller->lastListing() && !running
                                  ? controller->lastListing()->secuencias
                                  : controller->secuencias();
        for (; _published < records.size(); ++_published)
            channel->AddTrial(TrialJson(_published, records[_published]).Dump());
    }
    if (_wasRunning && !running && controller && controller->lastListing())
        PublishWorkbook();
    _wasRunning = running;
}

void CoachConsole::PublishWorkbook() {
    ScoreboardUI* results = game ? game->scoreboard.Get() : nullptr;
    if (!results)
        return;
    auto workbook = results->Contents().Build();
    if (workbook.IsError()) {
        Log::Warning("Consola del entrenador: " + workbook.GetError().message);
        return;
    }
    auto bytes = workbook->Serialise();
    if (bytes.IsError()) {
        Log::Warning("Consola del entrenador: " + bytes.GetError().message);
        return;
    }
    channel->SetDocument(CoachChannel::DocumentKind::Workbook,
                         {std::string(bytes->begin(), bytes->end()), "application/vnd.ms-excel",
                          ResultsFile::FileName(ResultsFile::LocalNow())});
    ++_workbook;
}

void CoachConsole::Trend(int console) {
    HistoryRecorder* recorder = game ? game->history.Get() : nullptr;
    ScoreboardUI* results = game ? game->scoreboard.Get() : nullptr;
    const std::string athlete =
        results && results->nameInput ? results->nameInput->text : std::string();
    auto answer = [&](const std::string& text, long version) {
        channel->SendTo(console,
                        Json::Object({{"t", "trend"}, {"text", text}, {"v", version}}).Dump());
    };
    HistoryStore* store = recorder ? recorder->Reader() : nullptr;
    if (!store)
        return answer("No hay historial", 0);
    if (athlete.empty())
        return answer("Elija primero el deportista", 0);
    auto id = store->FindAthlete(athlete);
    if (id.IsError() || !*id)
        return answer("Sin sesiones de " + athlete + " en el historial", 0);
    auto sessions = AthleteHistory::Load(*store, **id);
    if (sessions.IsError())
        return answer(sessions.GetError().message, 0);
    const std::string drill(DrillCatalog::Of(_drill).title);
    // Of the drill's trends (one per set of settings played), the one of its latest session.
    const DrillTrend* latest = nullptr;
    const std::vector<DrillTrend> trends = DrillTrend::Of(*sessions);
    for (const DrillTrend& trend : trends) {
        if (trend.mode != _drill || trend.sessions.empty())
            continue;
        if (!latest || trend.sessions.back().digest.summary.startedAt >
                           latest->sessions.back().digest.summary.startedAt)
            latest = &trend;
    }
    if (!latest)
        return answer("Sin sesiones de " + drill + " de " + athlete + " en el historial", 0);
    std::vector<TrendSvg::Point> points;
    for (const DrillTrend::Entry& e : latest->sessions) {
        if (e.digest.measure)
            points.push_back(
                {*e.digest.measure, e.role != DrillTrend::Role::Left, e.digest.summary.startedAt});
    }
    if (points.empty())
        return answer("Sin medidas de " + drill + " de " + athlete, 0);
    std::optional<TrendSvg::Band> band;
    if (latest->measure)
        band = TrendSvg::Band{latest->measure->mean - latest->measure->mdc95,
                              latest->measure->mean + latest->measure->mdc95};
    const std::string unit(latest->trendMeasure().unit);
    std::string text = std::to_string(points.size()) +
                       (points.size() == 1 ? " sesión" : " sesiones") + " de " + drill + " (" +
                       latest->settings.Text() + "), " + std::string(latest->trendMeasure().name) +
                       "; " + latest->BaselineText();
    channel->SetDocument(CoachChannel::DocumentKind::Trend,
                         {TrendSvg::Draw(points, band, unit), "image/svg+xml", "tendencia.svg"});
    answer(text, ++_trend);
}

void CoachConsole::Report(int console) {
    auto answer = [&](const std::string& text, long version) {
        channel->SendTo(console,
                        Json::Object({{"t", "report"}, {"text", text}, {"v", version}}).Dump());
    };
    GameManager* running = game ? game->game() : nullptr;
    if (running && running->running())
        return answer(GameRunning, 0);  // a report takes longer than a frame: between games
    HistoryRecorder* recorder = game ? game->history.Get() : nullptr;
    ScoreboardUI* results = game ? game->scoreboard.Get() : nullptr;
    const std::string athlete =
        results && results->nameInput ? results->nameInput->text : std::string();
    HistoryStore* store = recorder ? recorder->Reader() : nullptr;
    if (!store)
        return answer("No hay historial", 0);
    auto id = athlete.empty() ? ErrorOr<std::optional<std::int64_t>>(std::nullopt)
                              : store->FindAthlete(athlete);
    if (id.IsError() || !*id)
        return answer("Sin sesiones de " + (athlete.empty() ? "nadie" : athlete), 0);
    auto report = AthleteReport::Gather(*store, **id, athlete);
    if (report.IsError())
        return answer(report.GetError().message, 0);
    // Written where only this user reads, read back whole and removed: the console downloads it
    // from memory.
    char folder[] = "/tmp/brellix-informe-XXXXXX";
    if (!mkdtemp(folder))
        return answer("No se pudo preparar el informe", 0);
    const std::filesystem::path path = std::filesystem::path(folder) / "informe.pdf";
    const Status written = ReportPdf::Write(*report, path);
    std::string pdf;
    if (!written.IsError()) {
        std::ifstream in(path, std::ios::binary);
        pdf.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (written.IsError() || pdf.empty())
        return answer(
            written.IsError() ? written.GetError().message : "No se pudo preparar el informe", 0);
    channel->SetDocument(CoachChannel::DocumentKind::Report,
                         {std::move(pdf), "application/pdf", "Informe " + athlete + ".pdf"});
    answer("Informe de " + athlete, ++_report);
}

void CoachConsole::Publish() {
    GameManager* controller = game ? game->game() : nullptr;
    Json tiles = Json::Array();
    SandboxModules* tilesBoard = board.Get();
    const RectTransform* area = tilesBoard ? tilesBoard->GetComponent<RectTransform>() : nullptr;
    double aspect = 720.0 / 870.0;
    if (tilesBoard && area && area->size.x > 0 && area->size.y > 0) {
        const Vector2 corner = area->WorldCorner();
        aspect = area->size.x / area->size.y;
        int n = 0;
        for (const Ref<ModuleItem>& item : tilesBoard->modulesItems()) {
            ++n;
            const ModuleItem* tile = item.Get();
            const RectTransform* rect = tile ? tile->GetComponent<RectTransform>() : nullptr;
            if (!rect)
                continue;
            const Vector2 at = rect->WorldCorner();
            Json t =
                Json::Object({{"n", n},
                              {"x", (at.x - corner.x) / area->size.x},
                              {"y", (at.y - corner.y) / area->size.y},
                              {"w", rect->size.x / area->size.x},
                              {"h", rect->size.y / area->size.y},
                              {"label", tile->idLabel ? tile->idLabel->text : std::to_string(n)},
                              {"connected", tile->connected()},
                              {"lit", ""},
                              {"ink", ""},
                              {"link", ""},
                              {"marked", false}});
            // The board's tiles show what their modules show, at rest after a pause or the
            // end: the console shows them as they are.
            if (tile->isOn()) {
                const Color lit = tile->litColor().value_or(tile->colorOn);
                t.Set("lit", lit.Hex());
                t.Set("ink", Ink(lit));
            }
            if (const LinkBadge* badge = tile->linkBadge.Get()) {
                t.Set("link", badge->label ? badge->label->text : "");
                t.Set("marked", badge->marked());
            }
            tiles.Append(std::move(t));
        }
    }

    Json drills = Json::Array();
    for (const DrillFacts& d : Drills())
        drills.Append(Json::Object({{"id", std::string(d.name)},
                                    {"name", std::string(d.title)},
                                    {"rule", std::string(d.rule)}}));

    Json values = Json::Object();
    if (const SettingModules* s = settings.Get()) {
        values = Json::Object({{"timeout", Maybe(Seconds(s->timeoutField))},
                               {"between", Maybe(Seconds(s->beetwenTimeField))},
                               {"duration", Maybe(Seconds(s->durationField))},
                               {"count", Maybe(Field(s->cantEncendidoField))},
                               {"byCount", s->indexModoFinalizacion() == 1},
                               {"anticipationMs", Maybe(Field(s->anticipacionField))}});
        for (const Drill* drill : DrillTable::All())
            if (const std::optional<OwnSetting>& own = drill->ownSetting)
                values.Set(own->consoleKey, Maybe(Field(s->*own->field)));
    }

    ScoreboardUI* results = game ? game->scoreboard.Get() : nullptr;
    const std::string athlete =
        results && results->nameInput ? results->nameInput->text : std::string();
    Json athletes = Json::Array();
    if (HistoryRecorder* recorder = game ? game->history.Get() : nullptr) {
        // Asked of the store at most every few seconds: the list changes only with new names.
        const double now = Engine::Current().FrameTime();
        if (_namesReadAt < 0 || now - _namesReadAt >= NamesPeriod) {
            _namesReadAt = now;
            _names.clear();
            if (HistoryStore* store = recorder->Reader())
                if (auto listed = store->NamesStartingWith("", 200); !listed.IsError())
                    _names = listed.ReleaseValue();
        }
        for (const std::string& name : _names)
            athletes.Append(name);
    }

    Json gameJson;
    if (controller && _gameId > 0) {
        const auto& records = controller->lastListing() && !controller->running()
                                  ? controller->lastListing()->secuencias
                                  : controller->secuencias();
        int correct = 0, timed = 0;
        double totalMs = 0;
        for (const Secuencia& s : records) {
            const ResultRow row(s);
            if (s.failReason == Secuencia::FailReason::None ||
                s.failReason == Secuencia::FailReason::Withheld)
                ++correct;
            if (s.failReason == Secuencia::FailReason::None && row.Timed()) {
                ++timed;
                totalMs += row.seconds() * 1000;
            }
        }
        Json summary =
            Json::Object({{"trials", records.size()}, {"correct", correct}, {"mean", ""}});
        if (timed > 0) {
            char text[32];
            std::snprintf(text, sizeof text, "%.0f ms", totalMs / timed);
            summary.Set("mean", std::string(text));
        }
        gameJson =
            Json::Object({{"id", _gameId},
                          {"drill", std::string(DrillCatalog::Of(controller->gameMode()).name)},
                          {"name", std::string(DrillCatalog::Of(controller->gameMode()).title)},
                          {"running", controller->running()},
                          {"paused", controller->paused()},
                          {"clock", game->timeText ? game->timeText->text : ""},
                          {"link", game->linkText ? game->linkText->text : ""},
                          {"summary", summary}});
    }

    Json resultsJson;
    if (controller && controller->lastListing() && !controller->running() && results) {
        std::string text;
        if (results->drillSummaryText && !results->drillSummaryText->text.empty())
            text += results->drillSummaryText->text + "\n";
        if (results->promedioTotalText)
            text += "Promedio: " + results->promedioTotalText->text;
        resultsJson = Json::Object({{"text", text}, {"workbook", _workbook}});
    }

    const Text* error = game ? game->errorText.Get() : nullptr;
    Json state = Json::Object({{"t", "state"},
                               {"screen", Screen()},
                               {"holder", _holder},
                               {"consoles", _consoles.size()},
                               {"aspect", aspect},
                               {"tiles", tiles},
                               {"drills", drills},
                               {"drill", std::string(DrillCatalog::Of(_drill).name)},
                               {"settings", values},
                               {"athlete", athlete},
                               {"athletes", athletes},
                               {"error", error ? error->text : ""},
                               {"game", gameJson},
                               {"results", resultsJson}});
    channel->SetState(state.Dump());
}

}  // namespace Brellix
