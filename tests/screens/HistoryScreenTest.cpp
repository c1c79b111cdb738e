#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "history/AthleteSuggestions.h"
#include "history/ClubSync.h"
#include "history/HistoryLocation.h"
#include "history/HistoryRecorder.h"
#include "history/HistoryStore.h"
#include "history/TrialCsv.h"
#include "platform/engine/EngineFixture.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "screens/AppLook.h"
#include "screens/AppScreens.h"
#include "screens/HistoryBrowser.h"
#include "screens/HistoryScreen.h"
#include "support/ReportFonts.h"

namespace Brellix::Testing {
namespace {

namespace fs = std::filesystem;
using FR = Secuencia::FailReason;

TrialRecord Trial(int sequence, int module, double x, FR status, double ms, double at) {
    TrialRecord t;
    t.sequence = sequence;
    t.module = module;
    t.tileX = x;
    t.status = status;
    t.timeMs = ms;
    t.elapsedSeconds = at;
    return t;
}

// The "Historial" screen over a store of two athletes, on an engine driven frame by frame.
class HistoryScreenTest : public EngineTest {
  protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() / ("brellix-history-screen-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = folder / "historial.sqlite3";
        HistoryLocation::Current().store = path.string();
        Input::Reset();
        engine.SetInputHook([] { Input::BeginFrame(); });
        AppScreens::RegisterAll(engine.Screens());
    }
    void TearDown() override {
        HistoryLocation::Current().store.clear();
        HistoryLocation::Current().club.clear();
        Input::Reset();
        fs::remove_all(folder);
    }

    // Ana: three sessions of colours (means 420, 400, and an interrupted one) and one of letters;
    // Luis: one of colours.
    void Fill() {
        auto store = HistoryStore::Open(path.string());
        ASSERT_FALSE(store.IsError()) << store.GetError().message;
        auto add = [&](const char* athlete, GameMode mode, const char* at, bool ended,
                       std::vector<TrialRecord> trials) {
            SessionRecord s;
            s.athlete = athlete;
            s.mode = mode;
            s.startedAt = at;
            if (ended)
                s.endedAt = at;
            s.layout = {{1, 100, 300}, {2, 620, 300}};
            ASSERT_FALSE((*store)->AddSession(s).IsError());
            for (const TrialRecord& t : trials)
                ASSERT_FALSE((*store)->AddTrial(s.id, t).IsError());
        };
        add("Ana", GameMode::Letras, "2026-01-01T10:00:00.000Z", true,
            {Trial(1, 1, 100, FR::None, 600, 1)});
        add("Ana", GameMode::Colores, "2026-01-02T10:00:00.000Z", true,
            {Trial(1, 1, 100, FR::None, 400, 0), Trial(2, 2, 620, FR::None, 440, 60)});
        add("Ana", GameMode::Colores, "2026-01-03T10:00:00.000Z", true,
            {Trial(1, 1, 100, FR::None, 420, 0), Trial(2, 2, 620, FR::None, 380, 60),
             Trial(3, 2, 620, FR::Timeout, -1, 90)});
        add("Ana", GameMode::Colores, "2026-01-04T10:00:00.000Z", false,
            {Trial(1, 1, 100, FR::None, 100, 0)});
        add("Luis", GameMode::Colores, "2026-01-05T10:00:00.000Z", true,
            {Trial(1, 1, 100, FR::None, 500, 0)});
    }

    void Open() {
        ASSERT_TRUE(engine.Screens().Load(HistoryScreen::Name));
        Step();
        Step();
    }
    HistoryBrowser& Browser() {
        Object* root = scene().FindRoot(HistoryScreen::Name);
        HistoryBrowser* browser = root ? root->GetComponent<HistoryBrowser>() : nullptr;
        if (!browser)
            throw std::runtime_error("no history browser");
        return *browser;
    }
    void Tap(Button* button) {
        ASSERT_NE(button, nullptr);
        engine.Post([button] { button->OnPointerClick(); });
        Step();
        Step();
    }
    void Tap(const Ref<Button>& button) { Tap(button.Get()); }
    static std::string Label(const Ref<Button>& button) {
        return button->GetObject().GetComponentInChildren<Text>()->text;
    }
    std::unique_ptr<HistoryStore> Store() {
        return HistoryStore::Open(path.string()).ReleaseValue();
    }

    fs::path folder, path;
};

TEST_F(HistoryScreenTest, TheStartScreenOpensItAndTheBackKeyClimbsOneLevelAtATime) {
    Fill();
    ASSERT_TRUE(engine.Screens().Load(AppScreens::StartScreenName));
    Step();
    Step();
    Object* start = scene().FindRoot("Canvas");
    ASSERT_NE(start, nullptr);
    Tap(start->Find(HistoryScreen::Name)->GetComponent<Button>());
    ASSERT_EQ(engine.Screens().CurrentName(), HistoryScreen::Name);

    HistoryBrowser& browser = Browser();
    Tap(browser.athleteButtons().front());
    Tap(browser.sessionButtons().front());
    ASSERT_EQ(browser.view(), HistoryBrowser::View::Session);
    for (auto expected : {HistoryBrowser::View::Athlete, HistoryBrowser::View::Athletes}) {
        Input::KeyPressed(KeyCode::Escape);
        Step();
        Input::KeyReleased(KeyCode::Escape);
        Step();
        EXPECT_EQ(Browser().view(), expected);
    }
    Input::KeyPressed(KeyCode::Escape);
    Step();
    Input::KeyReleased(KeyCode::Escape);
    Step();
    EXPECT_EQ(engine.Screens().CurrentName(), AppScreens::StartScreenName);
}

// Each view's "Volver" sits in the top left corner, as on the other screens, and climbs one level.
TEST_F(HistoryScreenTest, EachViewsBackButtonSitsTopLeftAndClimbsOneLevel) {
    Fill();
    Open();
    HistoryBrowser& browser = Browser();
    Tap(browser.athleteButtons().front());
    Tap(browser.sessionButtons().front());
    Object& root = *scene().FindRoot(HistoryScreen::Name);
    struct Level {
        const char* view;
        HistoryBrowser::View above;
    };
    for (const Level& level : {Level{"Sesion", HistoryBrowser::View::Athlete},
                               Level{"Atleta", HistoryBrowser::View::Athletes}}) {
        SCOPED_TRACE(level.view);
        Object* back = root.Find(std::string(level.view) + "/Volver");
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(back->ActiveInHierarchy());
        const Rect at = RectTransform::Of(*back).WorldRect();
        EXPECT_EQ(at.min(), AppLook::BackRect.min());
        EXPECT_EQ(at.max(), AppLook::BackRect.max());
        Tap(back->GetComponent<Button>());
        EXPECT_EQ(Browser().view(), level.above);
    }
    Object* back = root.Find("Atletas/Volver");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(RectTransform::Of(*back).WorldRect().min(), AppLook::BackRect.min());
    Tap(back->GetComponent<Button>());
    EXPECT_EQ(engine.Screens().CurrentName(), AppScreens::StartScreenName);
}

// With a club, the list says when the hub last synced, what waits and why the last sync failed;
// an athlete's sessions the club does not hold are marked.
TEST_F(HistoryScreenTest, TheClubsSyncStateIsShownAndSessionsNotThereAreMarked) {
    Fill();
    HistoryLocation::Current().club = "postgresql://entrenador@club.example:5432/brellix";
    {
        auto store = Store();
        // The club holds Luis's session as the hub has it, and the last sync failed.
        ASSERT_FALSE(store->database()
                         .Execute("INSERT INTO club_sessions SELECT "
                                  "'postgresql://club.example:5432/brellix', s.uid, (SELECT "
                                  "count(*) FROM trials t WHERE t.session_id = s.id), s.ended_at, "
                                  "a.uid, s.description FROM sessions s JOIN athletes a ON a.id = "
                                  "s.athlete_id WHERE a.name = 'Luis'")
                         .IsError());
        ASSERT_FALSE(ClubSync::Note(*store, "postgresql://club.example:5432/brellix",
                                    "El servidor del historial no respondió en 5 s "
                                    "(postgresql://club.example:5432/brellix)")
                         .IsError());
    }
    Open();
    HistoryBrowser& browser = Browser();
    EXPECT_EQ(browser.clubText->text,
              "Club: no se pudo sincronizar (El servidor del historial no respondió en 5 s); 4 "
              "sesiones por enviar.");
    Tap(browser.athleteButtons()[1]);  // Luis
    ASSERT_EQ(browser.sessionButtons().size(), 1u);
    EXPECT_EQ(Label(browser.sessionButtons()[0]).find("sin enviar al club"), std::string::npos);
    Input::KeyPressed(KeyCode::Escape);
    Step();
    Input::KeyReleased(KeyCode::Escape);
    Step();
    Tap(browser.athleteButtons()[0]);  // Ana, on her colours
    ASSERT_FALSE(browser.sessionButtons().empty());
    for (const Ref<Button>& row : browser.sessionButtons())
        EXPECT_NE(Label(row).find("  ·  sin enviar al club"), std::string::npos) << Label(row);
}

TEST_F(HistoryScreenTest, AthletesAreListedWithTheirCountAndLastDateAndFoundBySearch) {
    Fill();
    Open();
    HistoryBrowser& browser = Browser();
    ASSERT_EQ(browser.athleteButtons().size(), 2u);
    EXPECT_EQ(Label(browser.athleteButtons()[0]), "Ana  ·  4 sesiones  ·  04/01/2026");
    EXPECT_EQ(Label(browser.athleteButtons()[1]), "Luis  ·  1 sesión  ·  05/01/2026");
    browser.search->text = "LUÍ";
    Step();
    ASSERT_EQ(browser.athleteButtons().size(), 1u);
    EXPECT_EQ(Label(browser.athleteButtons()[0]).substr(0, 4), "Luis");
}

TEST_F(HistoryScreenTest, AnAthletesTrendSaysWhatItsBaselineStillNeeds) {
    Fill();
    Open();
    HistoryBrowser& browser = Browser();
    Tap(browser.athleteButtons().front());
    ASSERT_EQ(browser.view(), HistoryBrowser::View::Athlete);
    // Only the drills Ana played, the last one played first.
    ASSERT_EQ(browser.drillButtons().size(), 2u);
    EXPECT_EQ(Label(browser.drillButtons()[0]), "Colores");
    EXPECT_EQ(Label(browser.drillButtons()[1]), "Letras");
    ASSERT_NE(browser.trend(), nullptr);
    EXPECT_EQ(browser.trend()->mode, GameMode::Colores);
    ASSERT_EQ(browser.trend()->sessions.size(), 3u);
    // Means 420, 400 and the interrupted 100, on their dates: all drawn, the interrupted one
    // grey; two whole sessions are no baseline yet, so there is no band.
    const HistoryPlot& plot = *browser.timePlot;
    ASSERT_EQ(plot.points().size(), 3u);
    EXPECT_EQ(plot.points()[0].y, 420);
    EXPECT_DOUBLE_EQ(plot.points()[1].x - plot.points()[0].x, 1);  // a day apart
    EXPECT_FALSE(plot.points()[0].muted);
    EXPECT_TRUE(plot.points()[2].muted);
    EXPECT_FALSE(plot.band());
    EXPECT_NE(browser.bandText->text.find("en construcción: 1 sesión completa más"),
              std::string::npos)
        << browser.bandText->text;
    ASSERT_EQ(browser.sessionButtons().size(), 3u);
    EXPECT_NE(Label(browser.sessionButtons()[0]).find("interrumpida"), std::string::npos);
    EXPECT_NE(Label(browser.sessionButtons()[1]).find("400 ms  ·  67 %  ·  línea base"),
              std::string::npos)
        << Label(browser.sessionButtons()[1]);

    Tap(browser.drillButtons()[1]);
    EXPECT_EQ(browser.sessionButtons().size(), 1u);
    EXPECT_FALSE(browser.timePlot->band());
    EXPECT_NE(browser.bandText->text.find("2 sesiones completas más"), std::string::npos)
        << browser.bandText->text;
}

TEST_F(HistoryScreenTest, ADrillWithoutAnyValueDrawsNoPlotAndSaysSo) {
    {
        auto store = HistoryStore::Open(path.string());
        ASSERT_FALSE(store.IsError());
        SessionRecord s;
        s.athlete = "Eva";
        s.mode = GameMode::IrNoIr;
        s.startedAt = s.endedAt = "2026-02-01T10:00:00.000Z";
        ASSERT_FALSE((*store)->AddSession(s).IsError());
        // Only no-go lightings: no d′ to draw.
        ASSERT_FALSE((*store)->AddTrial(s.id, Trial(1, 1, 100, FR::Withheld, -1, 1)).IsError());
    }
    Open();
    HistoryBrowser& browser = Browser();
    Tap(browser.athleteButtons().front());
    ASSERT_EQ(browser.drillButtons().size(), 1u);
    EXPECT_EQ(Label(browser.drillButtons()[0]), "Ir / No ir");
    EXPECT_FALSE(browser.timePlot->GetObject().activeSelf());
    EXPECT_NE(browser.bandText->text.find("Ninguna sesión de este ejercicio tiene d′"),
              std::string::npos)
        << browser.bandText->text;
    EXPECT_NE(Label(browser.sessionButtons()[0]).find("sin d′"), std::string::npos)
        << Label(browser.sessionButtons()[0]);
}

TEST_F(HistoryScreenTest, TheReportButtonWritesTheAthletesPdfAndSaysWhere) {
    Fill();
    Open();
    HistoryBrowser& browser = Browser();
    browser.reportFolder = folder / "informes";
    Tap(browser.athleteButtons().front());
    Tap(browser.reportButton);
    const fs::path pdf = folder / "informes" / "informe-Ana.pdf";
    ASSERT_EQ(browser.lastReport(), pdf);
    EXPECT_NE(browser.bandText->text.find("Informe guardado en " + pdf.string()), std::string::npos)
        << browser.bandText->text;
    std::ifstream file(pdf, std::ios::binary);
    std::string head(5, '\0');
    file.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    EXPECT_EQ(fs::status(pdf).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// The athlete's sessions leave as a CSV file the history reads back trial for trial.
TEST_F(HistoryScreenTest, TheCsvButtonWritesTheAthletesTrialsAndSaysWhere) {
    Fill();
    Open();
    HistoryBrowser& browser = Browser();
    browser.reportFolder = folder / "exportados";
    Tap(browser.athleteButtons().front());
    Tap(browser.csvButton);
    const fs::path csv = folder / "exportados" / "historial-Ana.csv";
    ASSERT_EQ(browser.lastCsv(), csv);
    EXPECT_NE(browser.bandText->text.find("CSV guardado en " + csv.string()), std::string::npos)
        << browser.bandText->text;
    std::ifstream file(csv);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    auto read = TrialCsv::Read(text);
    ASSERT_FALSE(read.IsError()) << read.GetError().message;
    // Fill's four sessions of Ana, with their 1, 2, 3 and 1 trials; none of Luis's.
    ASSERT_EQ(read->size(), 4u);
    std::size_t trials = 0;
    for (const TrialCsv::Session& s : *read) {
        EXPECT_EQ(s.session.athlete, "Ana");
        trials += s.trials.size();
    }
    EXPECT_EQ(trials, 7u);
}

TEST_F(HistoryScreenTest, ASessionShowsItsRowsFatigueAsymmetryAndModules) {
    Fill();
    Open();
    HistoryBrowser& browser = Browser();
    Tap(browser.athleteButtons().front());
    Tap(browser.sessionButtons()[1]);  // 420 (left, minute 0), 380 (right, minute 1), time-out
    ASSERT_EQ(browser.view(), HistoryBrowser::View::Session);
    EXPECT_EQ(browser.rowCount(), 3u);
    EXPECT_EQ(browser.fatigueText->text,
              "Fatiga: sin tendencia clara: hacen falta 10 toques correctos y hay 2");
    EXPECT_EQ(browser.fatiguePlot->points().size(), 2u);
    EXPECT_FALSE(browser.fatiguePlot->line()) << "no trend line drawn from two touches";
    EXPECT_NE(browser.asymmetryText->text.find("Diferencia +40 ms (+10.0 %)"), std::string::npos)
        << browser.asymmetryText->text;
    EXPECT_EQ(browser.moduleText->text, "Por módulo\n1: 1/1  420 ms\n2: 1/2  380 ms");
}

// A session a virtual module played part of is told from the athlete's own: its line in the list
// and its page say so; a session on hardware alone says nothing of the kind.
TEST_F(HistoryScreenTest, ASessionWithVirtualModulesIsMarkedAsADemonstration) {
    {
        auto store = Store();
        for (const char* at : {"2026-01-01T10:00:00.000Z", "2026-01-02T10:00:00.000Z"}) {
            SessionRecord s;
            s.athlete = "Eva";
            s.mode = GameMode::Colores;
            s.startedAt = s.endedAt = at;
            s.layout = {{1, 100, 300}, {2, 620, 300}};
            ASSERT_FALSE(store->AddSession(s).IsError());
            TrialRecord real = Trial(1, 1, 100, FR::None, 400, 0);
            TrialRecord demo = Trial(2, 2, 620, FR::None, 300, 2);
            demo.virtualModule = s.startedAt == std::string("2026-01-02T10:00:00.000Z");
            ASSERT_FALSE(store->AddTrial(s.id, real).IsError());
            ASSERT_FALSE(store->AddTrial(s.id, demo).IsError());
        }
    }
    Open();
    HistoryBrowser& browser = Browser();
    Tap(browser.athleteButtons().front());
    ASSERT_EQ(browser.sessionButtons().size(), 2u);  // newest first
    EXPECT_NE(Label(browser.sessionButtons()[0]).find("  ·  demostración"), std::string::npos)
        << Label(browser.sessionButtons()[0]);
    EXPECT_EQ(Label(browser.sessionButtons()[1]).find("demostración"), std::string::npos)
        << Label(browser.sessionButtons()[1]);

    Tap(browser.sessionButtons()[0]);
    ASSERT_EQ(browser.view(), HistoryBrowser::View::Session);
    EXPECT_NE(
        browser.sessionTitle->text.find("\nDemostración: 1 de 2 secuencias en módulos virtuales"),
        std::string::npos)
        << browser.sessionTitle->text;
    browser.Back();
    Step();
    Tap(browser.sessionButtons()[1]);
    EXPECT_EQ(browser.sessionTitle->text.find("Demostración"), std::string::npos)
        << browser.sessionTitle->text;
}

// The coach places sessions in and out of the baseline from a session's page, the trend is
// judged by that choice, and the athlete's page gives the proposed baseline back.
TEST_F(HistoryScreenTest, TheCoachChoosesTheBaselineOnASessionAndGoesBackToTheProposedOne) {
    Fill();
    Open();
    HistoryBrowser& browser = Browser();
    Tap(browser.athleteButtons().front());
    const std::int64_t athlete = *Store()->FindAthlete("Ana").Value();
    EXPECT_FALSE(browser.proposedButton->GetObject().activeSelf());
    auto label = [&] { return Label(browser.baselineButton); };
    auto choices = [&] {
        std::vector<bool> in;
        const auto read = Store()->BaselineChoices(athlete);
        for (const auto& [session, chosen] : read.Value())
            in.push_back(chosen);
        return in;
    };

    // The interrupted session (newest first): the coach counts it anyway.
    Tap(browser.sessionButtons()[0]);
    ASSERT_TRUE(browser.baselineButton->GetObject().activeSelf());
    EXPECT_TRUE(browser.baselineButton->interactable);
    EXPECT_EQ(label(), "Usar como línea base");
    EXPECT_EQ(browser.baselineNote->text, "Fuera de la línea base propuesta, de 2 sesiones");
    Tap(browser.baselineButton);
    EXPECT_EQ(choices(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(label(), "Quitar de la línea base");
    EXPECT_EQ(browser.baselineNote->text, "En la línea base elegida, de 3 sesiones");

    // 420, 400, 100: differences -20, -300, TE 140.0 ms, MDC95 388 ms.
    browser.Back();
    Step();
    ASSERT_NE(browser.trend(), nullptr);
    EXPECT_TRUE(browser.trend()->chosen);
    ASSERT_TRUE(browser.timePlot->band());
    EXPECT_NE(browser.bandText->text.find("Línea base elegida (3 sesiones): media 307 ms, error "
                                          "típico 140 ms"),
              std::string::npos)
        << browser.bandText->text;
    EXPECT_TRUE(browser.proposedButton->GetObject().activeSelf());

    // The oldest one out: two are left, so the band waits for one more.
    Tap(browser.sessionButtons()[2]);
    EXPECT_EQ(label(), "Quitar de la línea base");
    Tap(browser.baselineButton);
    EXPECT_EQ(choices(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(label(), "Usar como línea base");
    browser.Back();
    Step();
    EXPECT_FALSE(browser.timePlot->band());
    // Left out of the coach's baseline: grey, as a session that does not count.
    ASSERT_EQ(browser.timePlot->points().size(), 3u);
    EXPECT_TRUE(browser.timePlot->points()[0].muted);
    EXPECT_FALSE(browser.timePlot->points()[1].muted);
    EXPECT_NE(browser.bandText->text.find("Línea base elegida en construcción: 1 sesión más"),
              std::string::npos)
        << browser.bandText->text;

    Tap(browser.proposedButton);
    EXPECT_TRUE(choices().empty());
    EXPECT_FALSE(browser.trend()->chosen);
    EXPECT_NE(browser.bandText->text.find("Línea base en construcción: 1 sesión completa más"),
              std::string::npos)
        << browser.bandText->text;
    EXPECT_FALSE(browser.proposedButton->GetObject().activeSelf());
}

// The figures tab takes the sessions' place: each module and the sides over the sessions, and
// the squad of the drill and settings, each saying what it still needs.
TEST_F(HistoryScreenTest, TheFiguresTabShowsModulesSidesAndTheSquad) {
    Fill();
    Open();
    HistoryBrowser& browser = Browser();
    Tap(browser.athleteButtons().front());
    Tap(browser.figuresTab);
    EXPECT_FALSE(browser.sessionList->Parent()->activeSelf());
    EXPECT_TRUE(browser.figureList->Parent()->activeSelf());
    const std::vector<std::string>& lines = browser.figureLines();
    auto has = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    // Two whole sessions: module 1 at 400 and 420 ms, module 2 at 440 and 380 ms.
    EXPECT_TRUE(has("Módulo 1: media 410 ms, mediana 410 ms en 2 sesiones (2 toques)")) << all;
    EXPECT_TRUE(has("Módulo 2: media 410 ms, mediana 410 ms en 2 sesiones (2 toques)")) << all;
    // Left minus right -40 and +40: t 12.71 on one degree of freedom, ±508 ms.
    EXPECT_TRUE(
        has("Izquierda menos derecha en 2 sesiones: media +0 ms (IC 95 %: -508 a +508 "
            "ms), más lento a la izquierda en 1 de 2: sin diferencia clara entre lados"))
        << all;
    EXPECT_TRUE(
        has("Cambio mínimo importante e ICC: hacen falta dos atletas con línea base en "
            "este ejercicio y ajustes."))
        << all;
    EXPECT_TRUE(has("Luis: 1 sesión, última 500 ms · línea base")) << all;

    Tap(browser.sessionsTab);
    EXPECT_TRUE(browser.sessionList->Parent()->activeSelf());
    EXPECT_FALSE(browser.figureList->Parent()->activeSelf());
}

TEST_F(HistoryScreenTest, DeletingAsksFirstAndReallyRemoves) {
    Fill();
    Open();
    HistoryBrowser& browser = Browser();
    Tap(browser.athleteButtons().front());
    Tap(browser.sessionButtons()[0]);
    Tap(browser.deleteSessionButton);
    ASSERT_TRUE(browser.confirmView->activeSelf());
    EXPECT_NE(browser.confirmText->text.find("¿Borrar esta sesión y su 1 secuencia?"),
              std::string::npos);
    Tap(scene().FindRoot(HistoryScreen::Name)->Find("Confirmar/Cancelar")->GetComponent<Button>());
    EXPECT_FALSE(browser.confirmView->activeSelf());
    EXPECT_EQ(Store()->AllSessions()->size(), 5u);

    Tap(browser.deleteSessionButton);
    Tap(scene().FindRoot(HistoryScreen::Name)->Find("Confirmar/Borrar")->GetComponent<Button>());
    EXPECT_EQ(Store()->AllSessions()->size(), 4u);
    EXPECT_EQ(browser.view(), HistoryBrowser::View::Athlete);
    EXPECT_EQ(browser.sessionButtons().size(), 2u);

    Tap(browser.deleteAthleteButton);
    EXPECT_NE(browser.confirmText->text.find("¿Borrar a Ana y sus 3 sesiones?"), std::string::npos)
        << browser.confirmText->text;
    browser.vacuumToggle->SetIsOn(true);
    Tap(scene().FindRoot(HistoryScreen::Name)->Find("Confirmar/Borrar")->GetComponent<Button>());
    EXPECT_EQ(browser.view(), HistoryBrowser::View::Athletes);
    ASSERT_EQ(browser.athleteButtons().size(), 1u);
    auto store = Store();
    EXPECT_FALSE(store->FindAthlete("Ana").Value());
    EXPECT_EQ((*store->database().Query("SELECT count(*) FROM trials"))[0].Int(0), 1);
    EXPECT_EQ((*store->database().Query("PRAGMA freelist_count"))[0].Int(0), 0);  // compacted
}

// The same person created twice (on two hubs, say) becomes one only when the coach says so: the
// athlete's page asks whom they are, the list picks one, and a question comes before anything
// moves; "Volver" while choosing merges nothing.
TEST_F(HistoryScreenTest, MergingTwoAthletesAsksWhomAndBeforeMovingTheirSessions) {
    Fill();
    Open();
    HistoryBrowser& browser = Browser();
    Object* root = scene().FindRoot(HistoryScreen::Name);
    Button* yes = root->Find("Confirmar/Borrar")->GetComponent<Button>();
    Button* no = root->Find("Confirmar/Cancelar")->GetComponent<Button>();
    ASSERT_EQ(browser.athleteButtons().size(), 2u);
    Tap(browser.athleteButtons()[1]);  // Luis, one session
    ASSERT_EQ(browser.view(), HistoryBrowser::View::Athlete);

    Tap(browser.mergeButton);
    EXPECT_EQ(browser.view(), HistoryBrowser::View::Athletes);
    EXPECT_NE(browser.status->text.find("Elija quién es Luis"), std::string::npos);
    browser.Back();
    EXPECT_EQ(browser.view(), HistoryBrowser::View::Athlete) << "back to Luis, nothing merged";
    EXPECT_FALSE(browser.mergingFrom());

    Tap(browser.mergeButton);
    Tap(browser.athleteButtons()[1]);  // Luis himself: not a choice
    EXPECT_FALSE(browser.confirmView->activeSelf());
    Tap(browser.athleteButtons()[0]);  // Ana
    ASSERT_TRUE(browser.confirmView->activeSelf());
    EXPECT_NE(browser.confirmText->text.find("¿Unir a Luis con Ana?"), std::string::npos)
        << browser.confirmText->text;
    EXPECT_EQ(browser.confirmYesText->text, "Unir");
    EXPECT_FALSE(browser.vacuumToggle->GetObject().activeSelf());
    Tap(no);
    EXPECT_EQ(Store()->FindAthlete("Luis").Value().has_value(), true) << "asked, not done";

    Tap(browser.athleteButtons()[0]);
    Tap(yes);
    EXPECT_EQ(browser.view(), HistoryBrowser::View::Athlete);
    EXPECT_NE(browser.athleteTitle->text.find("Ana  ·  5 sesiones"), std::string::npos)
        << browser.athleteTitle->text;
    auto store = Store();
    EXPECT_FALSE(store->FindAthlete("Luis").Value());
    EXPECT_EQ(store->AllSessions()->size(), 5u) << "every session kept";

    // Deleting afterwards says "Borrar" again.
    Tap(browser.deleteAthleteButton);
    EXPECT_EQ(browser.confirmYesText->text, "Borrar");
    EXPECT_TRUE(browser.vacuumToggle->GetObject().activeSelf());
}

TEST_F(HistoryScreenTest, AStoreThatCannotBeReadIsSaidOnTheScreen) {
    std::ofstream(path) << "no es una base de datos";
    Open();
    EXPECT_NE(Browser().status->text.find("El historial está dañado"), std::string::npos)
        << Browser().status->text;
    EXPECT_TRUE(Browser().athleteButtons().empty());
}

// The results panel's name field offers the names in the history as they are typed.
TEST_F(HistoryScreenTest, TheNameFieldSuggestsAthletesAndATapPicksOne) {
    Fill();
    auto root = UiFactory::MakeCanvas("Resultados");
    HistoryRecorder& recorder = root->AddComponent<HistoryRecorder>();
    recorder.location = path.string();
    InputField& name = UiFactory::MakeInputField(*root, "Nombre", {0, 0, 400, 70});
    auto& suggestions = root->AddComponent<AthleteSuggestions>();
    suggestions.input = name;
    suggestions.recorder = recorder;
    for (int i = 0; i < 2; ++i)
        suggestions.buttons.emplace_back(
            UiFactory::MakeButton(*root, "Sugerencia", {0, 70.0f * (i + 1), 400, 70}, ""));
    std::vector<std::string> ended;
    name.onEndEdit.AddListener(name, [&ended](std::string text) { ended.push_back(text); });
    scene().Add(std::move(root));
    Step();

    EXPECT_FALSE(suggestions.buttons[0]->GetObject().activeSelf());
    name.Edit("a");
    EXPECT_EQ(suggestions.Shown(), (std::vector<std::string>{"Ana"}));
    EXPECT_TRUE(suggestions.buttons[0]->GetObject().activeSelf());
    EXPECT_FALSE(suggestions.buttons[1]->GetObject().activeSelf());
    name.Edit("x");
    EXPECT_TRUE(suggestions.Shown().empty());
    name.Edit("L");
    Tap(suggestions.buttons[0]);
    EXPECT_EQ(name.text, "Luis");
    EXPECT_EQ(ended, (std::vector<std::string>{"Luis"}));
    EXPECT_FALSE(suggestions.buttons[0]->GetObject().activeSelf());
}

}  // namespace
}  // namespace Brellix::Testing
