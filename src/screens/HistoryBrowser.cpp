#include "screens/HistoryBrowser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "history/AthleteHistory.h"
#include "history/ClubSync.h"
#include "history/DrillTrend.h"
#include "history/HistoryNames.h"
#include "history/HistoryStore.h"
#include "history/HistoryText.h"
#include "history/NameFold.h"
#include "history/PostgresDatabase.h"
#include "history/SessionStatistics.h"
#include "history/SquadBaselines.h"
#include "history/Timestamp.h"
#include "history/TrialCsv.h"
#include "platform/engine/Object.h"
#include "platform/files/AppFolders.h"
#include "platform/files/AtomicFile.h"
#include "platform/text/Plural.h"
#include "platform/text/Utf8.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "report/AthleteReport.h"
#include "report/ReportPdf.h"
#include "results/ScoreboardItem.h"
#include "screens/AppLook.h"
#include "screens/AppScreens.h"
#include "services/UIUtils.h"

namespace Brellix {

namespace {

constexpr float RowHeight = 84;
constexpr float DrillWidth = 130, DrillHeight = 56, DrillGap = 6;
constexpr int DrillsPerRow = 5;
constexpr float FigureSize = 23;  // 14 window pixels in the 450×800 window

// A plot with points, or hidden with the sentence that says why there are none.
void Draw(const Ref<HistoryPlot>& plot, std::vector<HistoryPlot::Point> points,
          std::optional<HistoryPlot::Band> band) {
    HistoryPlot* p = plot.Get();
    if (!p)
        return;
    p->GetObject().SetActive(!points.empty());
    p->SetData(std::move(points), band);
}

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
    ShowClub();
    FillAthletes();
}

void HistoryBrowser::ShowClub() {
    _notInClub.clear();
    if (club.empty() || !_store) {
        SetText(clubText, "");
        return;
    }
    const std::string key = PostgresDatabase::Where(club);
    auto state = ClubSync::StateOf(*_store, key);
    auto waiting = ClubSync::WaitingFor(*_store, key);
    if (state.IsError() || waiting.IsError()) {
        SetText(clubText,
                "Club: " + (state.IsError() ? state.GetError() : waiting.GetError()).message);
        return;
    }
    for (const ClubSync::Waiting& w : *waiting)
        _notInClub.insert(w.id);
    const std::string left = state->waiting == 0 ? "todo está en el club"
                             : state->waiting == 1
                                 ? "1 sesión por enviar"
                                 : std::to_string(state->waiting) + " sesiones por enviar";
    std::string text = "Club: ";
    if (!state->problem.empty())
        // Its first words: where and the library's details are in the log.
        text += "no se pudo sincronizar (" +
                state->problem.substr(
                    0, std::min(state->problem.find(" ("), state->problem.find(": "))) +
                "); ";
    else if (state->syncedAt.empty())
        text += "todavía sin sincronizar; ";
    else
        text += "sincronizado el " + Timestamp::LocalDateTime(state->syncedAt) + "; ";
    SetText(clubText, text + left + ".");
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
    if (_mergeFrom && _view == View::Athletes) {
        // Choosing whom the athlete shown before is: ask, never merge on a tap alone.
        if (athlete == *_mergeFrom)
            return;
        if (auto athletes = _store->Athletes(); !athletes.IsError())
            for (const AthleteSummary& a : *athletes)
                if (a.id == athlete)
                    AskMerge(athlete, a.name);
        return;
    }
    if (!LoadAthlete(athlete))
        return;
    _session.reset();
    SetText(athleteTitle, _athleteName + "  ·  " + std::to_string(_sessions.size()) +
                              (_sessions.size() == 1 ? " sesión" : " sesiones"));
    Show(View::Athlete);

    // A button per drill and settings played; the trend of the last session played first.
    Clear(_drillButtons);
    std::size_t shown = 0;
    if (Object* bar = drillBar.Get()) {
        for (std::size_t i = 0; i < _trends.size(); ++i) {
            const DrillTrend& t = _trends[i];
            // A drill played with several settings numbers its groups: "Colores 1", "Colores 2".
            const std::string label = DrillTrend::Label(_trends, i);
            const float x = static_cast<float>(i % DrillsPerRow) * (DrillWidth + DrillGap);
            const float y = static_cast<float>(i / DrillsPerRow) * (DrillHeight + DrillGap);
            Button& button = UiFactory::MakeButton(
                *bar, "Ejercicio", {x, y, DrillWidth, DrillHeight}, label, AppLook::Muted);
            if (Text* text = button.GetObject().GetComponentInChildren<Text>())
                text->fontSize = 23;  // 14 window pixels in the 450×800 window
            button.onClick.AddListener(*this, [this, i] { ShowTrend(i); });
            _drillButtons.emplace_back(button);
            if (!_sessions.empty() && t.mode == _sessions.back().summary.mode &&
                t.settings == _sessions.back().settings)
                shown = i;
        }
    }
    ShowTrend(shown);
}

bool HistoryBrowser::LoadAthlete(std::int64_t athlete) {
    auto sessions = AthleteHistory::Load(*_store, athlete);
    if (sessions.IsError()) {
        Problem(sessions.GetError().message);
        return false;
    }
    _athlete = athlete;
    _sessions = sessions.ReleaseValue();
    _trends = DrillTrend::Of(_sessions);
    _athleteName.clear();
    if (auto athletes = _store->Athletes(); !athletes.IsError())
        for (const AthleteSummary& a : *athletes)
            if (a.id == athlete)
                _athleteName = a.name;
    return true;
}

void HistoryBrowser::ShowDrill(GameMode mode) {
    for (std::size_t i = 0; i < _trends.size(); ++i)
        if (_trends[i].mode == mode) {
            ShowTrend(i);
            return;
        }
}

void HistoryBrowser::ShowTrend(std::size_t index) {
    _trend = index;
    for (std::size_t i = 0; i < _drillButtons.size(); ++i)
        if (Button* b = _drillButtons[i].Get())
            if (auto* image = b->GetObject().GetComponent<Image>())
                image->color = i == index ? AppLook::Accent : AppLook::Muted;

    Clear(_sessionButtons);
    const DrillTrend* shown = trend();
    if (Button* b = proposedButton.Get())
        b->GetObject().SetActive(shown && shown->chosen && _store && !_store->readOnly());
    ShowFigures(_figures);
    if (!shown) {
        Draw(timePlot, {}, std::nullopt);
        Draw(accuracyPlot, {}, std::nullopt);
        SetText(timeCaption, "");
        SetText(bandText, "Este atleta todavía no tiene sesiones guardadas.");
        return;
    }
    const DrillTrend& t = *shown;
    const TrendMeasure& measure = t.trendMeasure();
    std::vector<HistoryPlot::Point> values, accuracies;
    for (const DrillTrend::Entry& e : t.sessions) {
        const double x = HistoryText::Day(e.digest.summary.startedAt);
        const bool muted = e.Greyed();
        if (e.digest.measure)
            values.push_back({x, *e.digest.measure, e.RealChange(), muted});
        if (e.digest.summary.accuracy >= 0)
            accuracies.push_back({x, e.digest.summary.accuracy * 100,
                                  e.role == DrillTrend::Role::Judged && t.accuracy &&
                                      t.accuracy->IsRealChange(e.digest.summary.accuracy),
                                  muted});
    }
    std::optional<HistoryPlot::Band> band, accuracyBand;
    if (t.measure)
        band = HistoryPlot::Band{t.measure->mean - t.measure->mdc95,
                                 t.measure->mean + t.measure->mdc95};
    if (t.accuracy)
        accuracyBand = HistoryPlot::Band{// a share stays within 0..100 %
                                         std::max(0.0, t.accuracy->mean - t.accuracy->mdc95) * 100,
                                         std::min(1.0, t.accuracy->mean + t.accuracy->mdc95) * 100};
    SetText(timeCaption, std::string(measure.name) +
                             (measure.unit.empty() ? "" : " (" + std::string(measure.unit) + ")"));
    const bool noValues = values.empty();
    Draw(timePlot, std::move(values), band);
    Draw(accuracyPlot, std::move(accuracies), accuracyBand);
    std::string text = noValues ? "Ninguna sesión de este ejercicio tiene " +
                                      std::string(measure.name) + " que dibujar.\n"
                                : std::string();
    text += t.settings.Text() + "\n" + t.BaselineText();
    if (t.measure)
        text +=
            "\nFuera de la banda verde, cambio real (naranja); en gris, sesiones que no "
            "cuentan.";
    SetText(bandText, text);

    Object* list = sessionList.Get();
    if (!list)
        return;
    // Newest first: the one a coach looks for.
    for (auto e = t.sessions.rbegin(); e != t.sessions.rend(); ++e) {
        std::string text = Timestamp::LocalDateTime(e->digest.summary.startedAt);
        if (e->digest.measure)
            text += "  ·  " + measure.Text(*e->digest.measure);
        if (e->digest.summary.accuracy >= 0)
            text += "  ·  " + Format("%.0f %%", e->digest.summary.accuracy * 100);
        if (e->role != DrillTrend::Role::Judged)
            text += "  ·  " + t.Verdict(*e);
        else if (e->RealChange())
            text += "  ·  cambio real";
        if (e->digest.summary.demonstration())
            text += "  ·  demostración";
        if (_notInClub.contains(e->digest.summary.id))
            text += "  ·  sin enviar al club";
        Button& row = RowButton(*list, text, e->Measured() ? AppLook::Accent : AppLook::Muted);
        const std::int64_t id = e->digest.summary.id;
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
    const SessionSummary summary = SessionStatistics::Summary(*session, *trials);
    const std::string demonstration =
        HistoryText::VirtualShare(summary.virtualTrials, summary.trials);
    SetText(
        sessionTitle,
        session->athlete + "  ·  " + std::string(HistoryNames::Title(session->mode)) + "  ·  " +
            Timestamp::LocalDateTime(session->startedAt) +
            (session->interrupted() ? "\nInterrumpida: el programa se cerró antes del final" : "") +
            (demonstration.empty() ? "" : "\nDemostración: " + demonstration));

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
        plot->SetData(
            points, std::nullopt,
            fatigue && fatigue->points >= SessionStatistics::Fatigue::MinPoints
                ? std::optional(HistoryPlot::Line{fatigue->slopeMsPerMinute, fatigue->interceptMs})
                : std::nullopt);
    SetText(fatigueText, fatigue ? "Fatiga: " + fatigue->Text()
                                 : "Fatiga: sin tendencia clara, hacen falta " +
                                       std::to_string(SessionStatistics::Fatigue::MinPoints) +
                                       " toques correctos");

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
        modules.append(std::to_string(m.correct)).append("/").append(std::to_string(m.judged));
        if (m.meanMs >= 0)
            modules += "  " + Format("%.0f ms", m.meanMs);
    }
    SetText(moduleText, modules);

    // The coach's choice of baseline, for a session the trend can measure.
    const auto place = TrendOf(id);
    const DrillTrend* t = place ? &_trends[place->first] : nullptr;
    const bool offered = t && t->trendMeasure().trended;
    if (Button* b = baselineButton.Get()) {
        b->GetObject().SetActive(offered);
        if (offered) {
            const bool in = place->second->role == DrillTrend::Role::Baseline;
            b->interactable =
                _store && !_store->readOnly() && (in || t->CanJoinBaseline(*place->second));
            if (Text* label = b->GetObject().GetComponentInChildren<Text>())
                label->text = in ? "Quitar de la línea base" : "Usar como línea base";
        }
    }
    std::string note;
    if (offered) {
        const DrillTrend::Entry& e = *place->second;
        const std::string baseline = std::string(t->chosen ? "elegida" : "propuesta") + ", de " +
                                     Plural::Count(t->baselineCount, "sesión", "sesiones");
        if (e.role == DrillTrend::Role::Baseline)
            note = "En la línea base " + baseline;
        else if (!t->CanJoinBaseline(e))
            note = "Sin " + std::string(t->trendMeasure().name) + ": no puede formar la línea base";
        else
            note = "Fuera de la línea base " + baseline;
    }
    SetText(baselineNote, note);
}

std::optional<std::pair<std::size_t, const DrillTrend::Entry*>> HistoryBrowser::TrendOf(
    std::int64_t session) const {
    for (std::size_t i = 0; i < _trends.size(); ++i)
        for (const DrillTrend::Entry& e : _trends[i].sessions)
            if (e.digest.summary.id == session)
                return std::pair{i, &e};
    return std::nullopt;
}

void HistoryBrowser::ToggleBaseline() {
    if (!_store || !_session || !_athlete)
        return;
    const std::int64_t id = *_session;
    const auto place = TrendOf(id);
    if (!place)
        return;
    const DrillTrend& t = _trends[place->first];
    const bool in = place->second->role == DrillTrend::Role::Baseline;
    if (!in && !t.CanJoinBaseline(*place->second))
        return;
    if (Status chosen = _store->ChooseBaseline(t.SessionIds(), t.BaselineWith(id, !in));
        chosen.IsError()) {
        SetText(baselineNote, chosen.GetError().message);
        return;
    }
    _trend = place->first;
    if (LoadAthlete(*_athlete))
        ShowSession(id);
}

void HistoryBrowser::UseProposedBaseline() {
    const DrillTrend* t = trend();
    if (!_store || !_athlete || !t)
        return;
    if (Status proposed = _store->ProposeBaseline(t->SessionIds()); proposed.IsError()) {
        SetText(bandText, proposed.GetError().message);
        return;
    }
    const std::size_t index = _trend;
    if (LoadAthlete(*_athlete))
        ShowTrend(index);
}

void HistoryBrowser::ShowFigures(bool figures) {
    _figures = figures;
    if (Object* list = sessionList.Get())
        if (Object* view = list->Parent())
            view->SetActive(!figures);
    if (Object* list = figureList.Get())
        if (Object* view = list->Parent())
            view->SetActive(figures);
    for (auto [tab, on] : {std::pair{sessionsTab, !figures}, std::pair{figuresTab, figures}})
        if (Button* b = tab.Get())
            if (auto* image = b->GetObject().GetComponent<Image>())
                image->color = on ? AppLook::Accent : AppLook::Muted;
    if (figures)
        FillFigures();
}

void HistoryBrowser::FillFigures() {
    for (const Ref<Object>& row : _figureRows)
        if (Object* o = row.Get())
            o->Destroy();
    _figureRows.clear();
    _figureLines.clear();
    const DrillTrend* t = trend();
    if (!t || !_store)
        return;
    std::vector<bool> headings;
    auto add = [&](std::string line, bool heading = false) {
        _figureLines.push_back(std::move(line));
        headings.push_back(heading);
    };
    if (!t->trendMeasure().trended) {
        add("Un duelo enfrenta a dos atletas: sus cifras son las de cada sesión.");
    } else {
        // Left and right and the squad's figures first; each module, then every athlete of the
        // squad, after.
        add(t->SidesText());
        add("Equipo en este ejercicio y ajustes", true);
        auto squad = SquadBaselines::Of(*_store, *t, _athleteName, _sessions);
        if (squad.IsError())
            add(squad.GetError().message);
        else
            for (std::string& line : squad->FigureLines())
                add(std::move(line));
        if (t->measure && t->trendMeasure().unit == "ms")
            add(std::string(Reliability::PublishedReference));
        add("Por módulo, a lo largo de las sesiones", true);
        for (std::string& line : t->ModuleLines())
            add(std::move(line));
        if (!squad.IsError() && !squad->athletes.empty()) {
            add("Cada atleta del equipo", true);
            for (std::string& line : squad->AthleteLines())
                add(std::move(line));
        }
    }
    Object* list = figureList.Get();
    if (!list)
        return;
    const auto* rect = list->GetComponent<RectTransform>();
    const float width = rect ? rect->size.x : 680;
    for (std::size_t i = 0; i < _figureLines.size(); ++i) {
        const std::string& line = _figureLines[i];
        // Rows are as tall as their wrapped lines: about half an em per character.
        const float perLine = std::max(1.0f, width / (FigureSize * 0.55f));
        const float lines = std::ceil(static_cast<float>(Utf8::Length(line)) / perLine);
        Text& text = UiFactory::Label(*list, "Cifra", {0, 0, width, lines * FigureSize * 1.3f + 4},
                                      line, FigureSize, Text::Anchor::UpperLeft);
        text.wrap = true;
        text.bold = headings[i];
        _figureRows.emplace_back(text.GetObject());
    }
}

void HistoryBrowser::WriteReport() {
    if (!_store || !_athlete)
        return;
    auto report = AthleteReport::Gather(*_store, *_athlete, _athleteName);
    if (report.IsError()) {
        SetText(bandText, report.GetError().message);
        return;
    }
    const std::filesystem::path folder =
        reportFolder.empty() ? AppFolders::Documents() / "Brellix" : reportFolder;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::string file = "informe-" + _athleteName + ".pdf";
    std::replace(file.begin(), file.end(), '/', '-');
    const std::filesystem::path path = folder / file;
    if (Status written = ReportPdf::Write(*report, path); written.IsError()) {
        SetText(bandText, written.GetError().message);
        return;
    }
    _lastReport = path;
    SetText(bandText, "Informe guardado en " + path.string());
}

void HistoryBrowser::WriteCsv() {
    if (!_store || !_athlete)
        return;
    auto sessions = _store->AllSessions(*_athlete);
    if (sessions.IsError()) {
        SetText(bandText, sessions.GetError().message);
        return;
    }
    std::vector<TrialCsv::Session> rows;
    for (SessionRecord& session : *sessions) {
        auto trials = _store->Trials(session.id);
        if (trials.IsError()) {
            SetText(bandText, trials.GetError().message);
            return;
        }
        rows.push_back({std::move(session), std::move(*trials)});
    }
    const std::filesystem::path folder =
        reportFolder.empty() ? AppFolders::Documents() / "Brellix" : reportFolder;
    std::string file = "historial-" + _athleteName + ".csv";
    std::replace(file.begin(), file.end(), '/', '-');
    const std::filesystem::path path = folder / file;
    const std::string text = TrialCsv::Write(rows);
    AtomicFile::Options options;
    options.createFolder = true;
    const Status written = AtomicFile::Write(
        path,
        [&text](std::ostream& out) -> Status {
            out << text;
            return {};
        },
        options);
    if (written.IsError()) {
        SetText(bandText, written.GetError().message);
        return;
    }
    _lastCsv = path;
    SetText(bandText, "CSV guardado en " + path.string());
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
            if (_mergeFrom) {
                const std::int64_t from = *_mergeFrom;
                _mergeFrom.reset();
                Problem("");
                ShowAthlete(from);
                break;
            }
            UIUtils::LoadScene(AppScreens::StartScreenName);
            break;
    }
}

void HistoryBrowser::Ask(const std::string& question, const char* yes, bool offerVacuum) {
    SetText(confirmText, question);
    SetText(confirmYesText, yes);
    SetShown(vacuumToggle ? Ref<Object>(vacuumToggle->GetObject()) : Ref<Object>(), offerVacuum);
    SetShown(confirmView, true);
}

void HistoryBrowser::AskDeleteAthlete() {
    if (!_athlete)
        return;
    _asking = Asking::DeleteAthlete;
    Ask("¿Borrar a " + _athleteName + " y sus " + std::to_string(_sessions.size()) +
            (_sessions.size() == 1 ? " sesión" : " sesiones") + "?\nNo se puede deshacer.",
        "Borrar", true);
}

void HistoryBrowser::AskDeleteSession() {
    if (!_session)
        return;
    _asking = Asking::DeleteSession;
    const long long rows = static_cast<long long>(_rows.size());
    Ask("¿Borrar esta sesión y " + std::string(Plural::Word(rows, "su ", "sus ")) +
            Plural::Count(rows, "secuencia", "secuencias") + "?\nNo se puede deshacer.",
        "Borrar", true);
}

void HistoryBrowser::ChooseMergeTarget() {
    if (!_athlete)
        return;
    const std::int64_t from = *_athlete;
    const std::string name = _athleteName;
    ShowAthletes();
    _mergeFrom = from;
    _mergeFromName = name;
    Problem("Elija quién es " + name + ": sus sesiones pasarán a ese atleta. «Volver» no une.");
}

void HistoryBrowser::AskMerge(std::int64_t into, const std::string& intoName) {
    _mergeInto = into;
    _asking = Asking::Merge;
    Ask("¿Unir a " + _mergeFromName + " con " + intoName + "?\nSus " + "sesiones pasan a " +
            intoName + " y " + _mergeFromName + " deja de estar en la lista.",
        "Unir", false);
}

void HistoryBrowser::Cancel() {
    _asking = Asking::Nothing;
    SetShown(confirmView, false);
}

void HistoryBrowser::Confirm() {
    if (!_store || _asking == Asking::Nothing)
        return;
    const Asking what = _asking;
    Status done;
    if (what == Asking::Merge) {
        auto moved = _store->MergeAthlete(*_mergeFrom, *_mergeInto);
        if (moved.IsError())
            done = moved.GetError();
    } else {
        done = what == Asking::DeleteAthlete ? _store->DeleteAthlete(*_athlete)
                                             : _store->DeleteSession(*_session);
    }
    Cancel();
    if (done.IsError()) {
        Problem(done.GetError().message);
        return;
    }
    if (what == Asking::Merge) {
        const std::int64_t into = *_mergeInto;
        _mergeFrom.reset();
        _mergeInto.reset();
        Problem("");
        ShowAthlete(into);
        return;
    }
    if (Toggle* vacuum = vacuumToggle.Get(); vacuum && vacuum->isOn())
        if (Status compacted = _store->Vacuum(); compacted.IsError())
            Problem(compacted.GetError().message);
    if (what == Asking::DeleteSession && _athlete)
        ShowAthlete(*_athlete);
    else
        ShowAthletes();
}

}  // namespace Brellix
