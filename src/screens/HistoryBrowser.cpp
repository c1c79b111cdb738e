#include "screens/HistoryBrowser.h"

#include <algorithm>
#include <cstdio>

#include "history/DrillTrend.h"
#include "history/HistoryNames.h"
#include "history/HistoryStore.h"
#include "history/NameFold.h"
#include "history/SessionStatistics.h"
#include "history/Timestamp.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "results/ScoreboardItem.h"
#include "screens/AppLook.h"
#include "screens/AppScreens.h"
#include "services/UIUtils.h"

namespace Brellix {

namespace {

constexpr float RowHeight = 84;
constexpr std::array<GameMode, 4> Drills{GameMode::Manual, GameMode::Colores, GameMode::Letras,
                                         GameMode::Numeros};

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void SetText(const Ref<Text>& label, std::string text) {
    if (Text* t = label.Get())
        t->text = std::move(text);
}

void SetShown(const Ref<Object>& object, bool shown) {
    if (Object* o = object.Get())
        o->SetActive(shown);
}

Button& RowButton(Object& list, const std::string& text, Color color) {
    const auto* rect = list.GetComponent<RectTransform>();
    const float width = rect ? rect->size.x : 680;
    Button& button = UiFactory::MakeButton(list, "Fila", {0, 0, width, RowHeight - 8}, text, color);
    if (Text* label = button.GetObject().GetComponentInChildren<Text>())
        label->fontSize = 26;
    return button;
}

}  // namespace

HistoryBrowser::HistoryBrowser() = default;
HistoryBrowser::~HistoryBrowser() = default;

void HistoryBrowser::Start() {
    Open();
    ShowAthletes();
}

void HistoryBrowser::Update() {
    // The list follows the search field as it is typed.
    if (const InputField* field = search.Get(); field && field->text != _searched) {
        _searched = field->text;
        if (_view == View::Athletes)
            FillAthletes();
    }
}

void HistoryBrowser::Open() {
    if (location.empty()) {
        Problem("Este programa no guarda historial.");
        return;
    }
    auto opened = HistoryStore::Open(location);
    if (opened.IsError()) {
        // A store that cannot be written may still be read.
        auto reading = HistoryStore::Open(location, HistoryStore::Access::ReadOnly);
        Problem(opened.GetError().message +
                (reading.IsError() ? "" : ". Se muestra sin poder borrar nada."));
        if (reading.IsError())
            return;
        _store = reading.ReleaseValue();
        return;
    }
    _store = opened.ReleaseValue();
}

void HistoryBrowser::Problem(const std::string& message) {
    SetText(status, message);
}

void HistoryBrowser::Show(View view) {
    _view = view;
    SetShown(athletesView, view == View::Athletes);
    SetShown(athleteView, view == View::Athlete);
    SetShown(sessionView, view == View::Session);
    SetShown(confirmView, false);
    const bool writable = _store && !_store->readOnly();
    for (const Ref<Button>& button : {deleteAthleteButton, deleteSessionButton})
        if (Button* b = button.Get())
            b->interactable = writable;
}

void HistoryBrowser::Clear(std::vector<Ref<Button>>& buttons) {
    for (const Ref<Button>& button : buttons)
        if (Button* b = button.Get())
            b->GetObject().Destroy();
    buttons.clear();
}

void HistoryBrowser::ShowAthletes() {
    Show(View::Athletes);
    _athlete.reset();
    _session.reset();
    FillAthletes();
}

void HistoryBrowser::FillAthletes() {
    Clear(_athleteButtons);
    Object* list = athleteList.Get();
    if (!_store || !list)
        return;
    auto athletes = _store->Athletes();
    if (athletes.IsError()) {
        Problem(athletes.GetError().message);
        return;
    }
    if (athletes->empty() && (!status || status->text.empty()))
        Problem("Todavía no hay partidas guardadas: se guardan solas al jugar en la central.");
    for (const AthleteSummary& a : *athletes) {
        if (!NameFold::Contains(a.name, _searched))
            continue;
        std::string text = a.name + "  ·  " + std::to_string(a.sessions) +
                           (a.sessions == 1 ? " sesión" : " sesiones");
        if (!a.lastStartedAt.empty())
            text += "  ·  " + Timestamp::LocalDate(a.lastStartedAt);
        Button& row = RowButton(*list, text, AppLook::Accent);
        const std::int64_t id = a.id;
        row.onClick.AddListener(*this, [this, id] { ShowAthlete(id); });
        _athleteButtons.emplace_back(row);
    }
}

void HistoryBrowser::ShowAthlete(std::int64_t athlete) {
    if (!_store)
        return;
    auto sessions = _store->Sessions(athlete);
    if (sessions.IsError()) {
        Problem(sessions.GetError().message);
        return;
    }
    _athlete = athlete;
    _session.reset();
    _sessions = sessions.ReleaseValue();
    _athleteName.clear();
    if (auto athletes = _store->Athletes(); !athletes.IsError())
        for (const AthleteSummary& a : *athletes)
            if (a.id == athlete)
                _athleteName = a.name;
    SetText(athleteTitle, _athleteName + "  ·  " + std::to_string(_sessions.size()) +
                              (_sessions.size() == 1 ? " sesión" : " sesiones"));
    Show(View::Athlete);
    // The drills played get a button; the last one played is shown first.
    GameMode shown = _sessions.empty() ? GameMode::Colores : _sessions.back().mode;
    for (std::size_t i = 0; i < Drills.size(); ++i) {
        const bool played =
            std::any_of(_sessions.begin(), _sessions.end(),
                        [&](const SessionSummary& s) { return s.mode == Drills[i]; });
        if (Button* b = drillButtons[i].Get())
            b->GetObject().SetActive(played);
    }
    ShowDrill(shown);
}

void HistoryBrowser::ShowDrill(GameMode mode) {
    _mode = mode;
    for (std::size_t i = 0; i < Drills.size(); ++i)
        if (Button* b = drillButtons[i].Get())
            if (auto* image = b->GetObject().GetComponent<Image>())
                image->color = Drills[i] == mode ? AppLook::Accent : AppLook::Muted;

    std::optional<DrillTrend> trend;
    for (DrillTrend& t : DrillTrend::Of(_sessions))
        if (t.mode == mode)
            trend = std::move(t);
    _drillSessions = trend ? trend->sessions : std::vector<SessionSummary>{};

    std::vector<HistoryPlot::Point> times, accuracies;
    for (std::size_t i = 0; i < _drillSessions.size(); ++i) {
        const SessionSummary& s = _drillSessions[i];
        const double x = static_cast<double>(i + 1);
        if (s.meanMs >= 0)
            times.push_back(
                {x, s.meanMs,
                 trend->time && DrillTrend::Counts(s) && trend->time->IsRealChange(s.meanMs)});
        if (s.accuracy >= 0)
            accuracies.push_back({x, s.accuracy * 100,
                                  trend->accuracy && DrillTrend::Counts(s) &&
                                      trend->accuracy->IsRealChange(s.accuracy)});
    }
    std::optional<HistoryPlot::Band> timeBand, accuracyBand;
    if (trend && trend->time)
        timeBand = HistoryPlot::Band{trend->time->baseline - trend->time->mdc95,
                                     trend->time->baseline + trend->time->mdc95};
    if (trend && trend->accuracy)
        accuracyBand = HistoryPlot::Band{
            // a share stays within 0..100 %
            std::max(0.0, trend->accuracy->baseline - trend->accuracy->mdc95) * 100,
            std::min(1.0, trend->accuracy->baseline + trend->accuracy->mdc95) * 100};
    if (HistoryPlot* plot = timePlot.Get())
        plot->SetData(times, timeBand);
    if (HistoryPlot* plot = accuracyPlot.Get())
        plot->SetData(accuracies, accuracyBand);
    if (trend && trend->time)
        SetText(bandText, "Error típico (SEM) " + Format("%.1f ms", trend->time->sem) +
                              "  ·  cambio mínimo real (MDC95) " +
                              Format("%.1f ms", trend->time->mdc95) +
                              "\nFuera de la banda verde, el cambio es real (en naranja).");
    else
        SetText(bandText,
                "Hacen falta dos sesiones completas de este ejercicio para saber qué "
                "cambio es real.");

    Clear(_sessionButtons);
    Object* list = sessionList.Get();
    if (!list)
        return;
    // Newest first: the one a coach looks for.
    for (auto s = _drillSessions.rbegin(); s != _drillSessions.rend(); ++s) {
        std::string text = Timestamp::LocalDateTime(s->startedAt);
        if (s->meanMs >= 0)
            text += "  ·  " + Format("%.0f ms", s->meanMs);
        if (s->accuracy >= 0)
            text += "  ·  " + Format("%.0f %%", s->accuracy * 100);
        if (s->interrupted())
            text += "  ·  interrumpida";
        else if (trend && trend->time && DrillTrend::Counts(*s) &&
                 trend->time->IsRealChange(s->meanMs))
            text += "  ·  cambio real";
        Button& row = RowButton(*list, text, s->interrupted() ? AppLook::Muted : AppLook::Accent);
        const std::int64_t id = s->id;
        row.onClick.AddListener(*this, [this, id] { ShowSession(id); });
        _sessionButtons.emplace_back(row);
    }
}

void HistoryBrowser::ShowSession(std::int64_t id) {
    if (!_store)
        return;
    auto session = _store->Session(id);
    auto trials = _store->Trials(id);
    if (session.IsError() || trials.IsError()) {
        Problem(session.IsError() ? session.GetError().message : trials.GetError().message);
        return;
    }
    _session = id;
    Show(View::Session);
    SetText(
        sessionTitle,
        session->athlete + "  ·  " + std::string(HistoryNames::Title(session->mode)) + "  ·  " +
            Timestamp::LocalDateTime(session->startedAt) +
            (session->interrupted() ? "\nInterrumpida: el programa se cerró antes del final" : ""));

    for (const Ref<Object>& row : _rows)
        if (Object* o = row.Get())
            o->Destroy();
    _rows.clear();
    if (Object* list = rowList.Get()) {
        for (const TrialRecord& t : *trials) {
            Object& row = rowTemplate ? rowTemplate.Instantiate(*list) : list->AddChild("Item");
            if (ScoreboardItem* item = row.GetComponent<ScoreboardItem>())
                item->Init(t.AsSecuencia());
            _rows.emplace_back(row);
        }
    }

    std::vector<HistoryPlot::Point> points;
    for (const TrialRecord& t : *trials)
        if (t.correct())
            points.push_back({t.elapsedSeconds / 60, t.timeMs});
    auto fatigue = SessionStatistics::FatigueOf(*trials);
    if (HistoryPlot* plot = fatiguePlot.Get())
        plot->SetData(points, std::nullopt,
                      fatigue ? std::optional(HistoryPlot::Line{fatigue->slopeMsPerMinute,
                                                                fatigue->interceptMs})
                              : std::nullopt);
    SetText(fatigueText,
            fatigue ? "Fatiga: " + Format("%+.1f ms por minuto", fatigue->slopeMsPerMinute) +
                          (fatigue->slopeMsPerMinute > 0 ? " (más lento al final)" : "")
                    : "Fatiga: hacen falta dos toques correctos");

    auto asymmetry = SessionStatistics::AsymmetryOf(*trials, session->layout);
    const double longer = asymmetry ? std::max(asymmetry->leftMs, asymmetry->rightMs) : 1;
    for (auto [bar, ms] : {std::pair{leftBar, asymmetry ? asymmetry->leftMs : 0.0},
                           std::pair{rightBar, asymmetry ? asymmetry->rightMs : 0.0}}) {
        if (Image* image = bar.Get())
            if (auto* rect = image->GetComponent<RectTransform>())
                rect->size.x = static_cast<float>(BarWidth * ms / longer);
    }
    SetText(asymmetryText, asymmetry
                               ? "Izquierda " + Format("%.0f ms", asymmetry->leftMs) +
                                     "\nDerecha " + Format("%.0f ms", asymmetry->rightMs) +
                                     "\nDiferencia " + Format("%+.0f ms", asymmetry->differenceMs) +
                                     " (" + Format("%+.1f %%", asymmetry->percent) + ")"
                               : "Asimetría: hace falta un toque correcto a cada lado del tablero");

    std::string modules = "Por módulo";
    for (const auto& m : SessionStatistics::PerModule(*trials)) {
        modules.append("\n").append(std::to_string(m.module)).append(": ");
        modules.append(std::to_string(m.correct)).append("/").append(std::to_string(m.trials));
        if (m.meanMs >= 0)
            modules += "  " + Format("%.0f ms", m.meanMs);
    }
    SetText(moduleText, modules);
}

void HistoryBrowser::Back() {
    if (confirmView && confirmView->activeSelf()) {
        Cancel();
        return;
    }
    switch (_view) {
        case View::Session:
            if (_athlete)
                ShowAthlete(*_athlete);
            else
                ShowAthletes();
            break;
        case View::Athlete:
            ShowAthletes();
            break;
        case View::Athletes:
            UIUtils::LoadScene(AppScreens::StartScreenName);
            break;
    }
}

void HistoryBrowser::AskDeleteAthlete() {
    if (!_athlete)
        return;
    _deleting = Deleting::Athlete;
    SetText(confirmText,
            "¿Borrar a " + _athleteName + " y sus " + std::to_string(_sessions.size()) +
                (_sessions.size() == 1 ? " sesión" : " sesiones") + "?\nNo se puede deshacer.");
    SetShown(confirmView, true);
}

void HistoryBrowser::AskDeleteSession() {
    if (!_session)
        return;
    _deleting = Deleting::Session;
    SetText(confirmText, "¿Borrar esta sesión y sus " + std::to_string(_rows.size()) +
                             " secuencias?\nNo se puede deshacer.");
    SetShown(confirmView, true);
}

void HistoryBrowser::Cancel() {
    _deleting = Deleting::Nothing;
    SetShown(confirmView, false);
}

void HistoryBrowser::Confirm() {
    if (!_store || _deleting == Deleting::Nothing)
        return;
    Status done = _deleting == Deleting::Athlete ? _store->DeleteAthlete(*_athlete)
                                                 : _store->DeleteSession(*_session);
    const Deleting what = _deleting;
    Cancel();
    if (done.IsError()) {
        Problem(done.GetError().message);
        return;
    }
    if (Toggle* vacuum = vacuumToggle.Get(); vacuum && vacuum->isOn())
        if (Status compacted = _store->Vacuum(); compacted.IsError())
            Problem(compacted.GetError().message);
    if (what == Deleting::Session && _athlete)
        ShowAthlete(*_athlete);
    else
        ShowAthletes();
}

}  // namespace Brellix
