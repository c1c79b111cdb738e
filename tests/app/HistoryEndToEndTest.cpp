#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "PlayRecords.h"
#include "ProgramRun.h"
#include "history/HistoryNames.h"
#include "history/HistoryStore.h"
#include "history/SqliteDatabase.h"
#include "history/TrialCsv.h"
#include "setup/FreePort.h"

namespace Brellix {
namespace {

namespace fs = std::filesystem;
using Testing::ReadText;

// Real `brellix play` and `brellix history` processes around one history file.
class HistoryEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home = fs::temp_directory_path() / ("brellix-history-e2e-" + std::to_string(::getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
        port = std::to_string(Testing::FreeUdpPort());
        db = home / "historial.sqlite3";
    }
    void TearDown() override { fs::remove_all(home); }

    std::vector<std::string> Play(std::vector<std::string> game) const {
        std::vector<std::string> args = {
            "play",      "--mode",    "colores",   "--modules",   "3",       "--port", port,
            "--between", "0",         "--timeout", "1",           "--wrong", "0.2",    "--history",
            db.string(), "--athlete", "Ana Núñez", "--pods-port", "0"};
        args.insert(args.end(), game.begin(), game.end());
        return args;
    }
    int History(std::vector<std::string> args, const fs::path& store, const std::string& tag) {
        args.insert(args.begin(), {"history", "--history", store.string()});
        out = home / (tag + ".out");
        return Testing::WaitForExit(Testing::SpawnProgram(BRELLIX_PROGRAM, std::move(args), home,
                                                          out, home / (tag + ".err")));
    }

    fs::path home;
    fs::path db;
    fs::path out;
    std::string port;
};

// Killed with SIGKILL in the middle of a game: every sequence the program had printed (which it
// does after recording it) is in the store, and the session shows as interrupted.
TEST_F(HistoryEndToEndTest, AKilledGameKeepsEveryRecordedTrialAndIsInterrupted) {
    const fs::path stdoutPath = home / "play.out";
    pid_t pid = Testing::SpawnProgram(BRELLIX_PROGRAM, Play({"--duration", "120"}), home,
                                      stdoutPath, home / "play.err");
    ASSERT_GT(pid, 0);
    // Real time, bounded: wait for some sequences, then kill at once.
    Testing::WaitFor([&] { return Testing::PlayRecords(ReadText(stdoutPath)).size() >= 6; }, 60);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    Testing::WaitForExit(pid);
    const std::vector<Testing::PlayRecord> printed = Testing::PlayRecords(ReadText(stdoutPath));
    ASSERT_GE(printed.size(), 6u) << ReadText(stdoutPath) << ReadText(home / "play.err");

    auto store = HistoryStore::Open(db.string());
    ASSERT_FALSE(store.IsError()) << store.GetError().message;
    auto sessions = (*store)->AllSessions();
    ASSERT_EQ(sessions->size(), 1u);
    const SessionRecord& session = sessions->front();
    EXPECT_TRUE(session.interrupted());
    EXPECT_EQ(session.athlete, "Ana Núñez");
    EXPECT_EQ(session.mode, GameMode::Colores);
    EXPECT_EQ(session.layout.size(), 3u);
    auto trials = (*store)->Trials(session.id);
    // The one in flight at the kill may be there too, never fewer.
    ASSERT_GE(trials->size(), printed.size());
    ASSERT_LE(trials->size(), printed.size() + 1);
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const TrialRecord& t = (*trials)[i];
        SCOPED_TRACE("sequence " + std::to_string(i + 1));
        EXPECT_EQ(t.sequence, static_cast<int>(i + 1));
        EXPECT_EQ(t.module, printed[i].nro);
        EXPECT_EQ(HistoryNames::StatusTitle(t.status), printed[i].status);
        if (printed[i].time >= 0) {
            EXPECT_NEAR(t.timeMs / 1000, printed[i].time, 0.0006);
        }
        EXPECT_EQ(t.symbol.size(), 7u);  // the lit colour, #RRGGBB
    }
}

// A finished game exported to CSV and imported into another store exports to the same bytes;
// its workbook, read by xlrd, and its CSV, read by Python's csv module, hold the same trials.
TEST_F(HistoryEndToEndTest, ExportImportRoundTripAndTheWorkbookReadBack) {
    const fs::path log = home / "play.out";
    int status = Testing::WaitForExit(Testing::SpawnProgram(BRELLIX_PROGRAM, Play({"--count", "7"}),
                                                            home, log, home / "play.err"));
    ASSERT_EQ(status, 0) << ReadText(log) << ReadText(home / "play.err");

    ASSERT_EQ(History({"list"}, db, "list"), 0);
    EXPECT_NE(ReadText(out).find("Ana Núñez: 1 sesión"), std::string::npos) << ReadText(out);
    ASSERT_EQ(History({"show", "Ana Núñez"}, db, "show"), 0);
    EXPECT_NE(ReadText(out).find(
                  "Colores (7 encendidos · espera 1.0 s · 3 módulos · anticipación 100 ms)"),
              std::string::npos)
        << ReadText(out);
    EXPECT_NE(ReadText(out).find("7 secuencias"), std::string::npos) << ReadText(out);
    const fs::path report = home / "informe.pdf";
    ASSERT_EQ(History({"report", "Ana Núñez", "--pdf", report.string()}, db, "report"), 0)
        << ReadText(home / "report.err");
    EXPECT_NE(ReadText(out).find("Informe en " + report.string()), std::string::npos)
        << ReadText(out);
    EXPECT_TRUE(ReadText(report).starts_with("%PDF-"));
    ASSERT_EQ(History({"show", "--session", "1"}, db, "session"), 0);
    const std::string shown = ReadText(out);
    EXPECT_NE(shown.find("sesión 1: Ana Núñez, Colores"), std::string::npos) << shown;
    for (const char* line : {"\n1: módulo ", "\n7: módulo ", "\nmedia ", "\nmódulo "})
        EXPECT_NE(shown.find(line), std::string::npos) << line << " in " << shown;

    const fs::path first = home / "primero.csv", second = home / "segundo.csv";
    const fs::path other = home / "otro.sqlite3";
    ASSERT_EQ(History({"export", "--csv", first.string()}, db, "export"), 0) << ReadText(out);
    ASSERT_EQ(History({"import", first.string()}, other, "import"), 0) << ReadText(out);
    EXPECT_NE(ReadText(out).find("1 sesión importada"), std::string::npos) << ReadText(out);
    ASSERT_EQ(History({"import", first.string()}, other, "again"), 0);
    EXPECT_NE(ReadText(out).find("1 ya estaba en el historial"), std::string::npos)
        << ReadText(out);
    ASSERT_EQ(History({"export", "--csv", second.string()}, other, "export2"), 0);
    const std::string csv = ReadText(first);
    EXPECT_EQ(ReadText(second), csv);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 8);  // the header and 7 trials

    const fs::path books = home / "libros";
    ASSERT_EQ(History({"export", "--athlete", "Ana Núñez", "--xls", books.string()}, db, "xls"), 0)
        << ReadText(out);
    std::vector<fs::path> workbooks;
    for (auto& entry : fs::directory_iterator(books))
        workbooks.push_back(entry.path());
    ASSERT_EQ(workbooks.size(), 1u);
    const std::string check = std::string("/usr/bin/python3 ") + HISTORY_WORKBOOK_CHECK + " '" +
                              workbooks[0].string() + "' '" + first.string() + "'";
    EXPECT_EQ(std::system(check.c_str()), 0) << check;
}

// A file with one impossible value is refused whole: exit 2, the line and column named, and
// nothing stored, not even the sessions before the bad row.
TEST_F(HistoryEndToEndTest, AnImportWithAnImpossibleTimeStoresNothing) {
    std::vector<TrialCsv::Session> sessions(2);
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        SessionRecord& s = sessions[i].session;
        s.uid = std::string(32, static_cast<char>('a' + i));
        s.athlete = "Eva";
        s.mode = GameMode::Colores;
        s.startedAt = s.endedAt = "2026-02-0" + std::to_string(i + 1) + "T10:00:00.000Z";
        s.settings = R"({"timeout_s":2})";
        TrialRecord t;
        t.sequence = 1;
        t.module = 1;
        t.timeMs = i == 0 ? 410 : 2500;  // the second beyond its 2 s time-out
        sessions[i].trials = {t};
    }
    const fs::path file = home / "malo.csv";
    std::ofstream(file, std::ios::binary) << TrialCsv::Write(sessions);
    EXPECT_EQ(History({"import", file.string()}, db, "bad"), 2);
    const std::string said = ReadText(home / "bad.err");
    EXPECT_NE(said.find("línea 3, columna time_ms"), std::string::npos) << said;
    EXPECT_NE(said.find("No se ha importado nada"), std::string::npos) << said;
    auto store = HistoryStore::Open(db.string());
    ASSERT_FALSE(store.IsError()) << store.GetError().message;
    EXPECT_TRUE((*store)->AllSessions()->empty());
}

// An athlete who only played Ir / No ir is shown with that drill's own measure, and one whose
// sessions hold no go lighting says there is no d′ and why.
TEST_F(HistoryEndToEndTest, AGoNoGoOnlyAthleteIsShownWithTheirSensitivity) {
    {
        auto store = HistoryStore::Open(db.string());
        ASSERT_FALSE(store.IsError()) << store.GetError().message;
        for (int day = 1; day <= 2; ++day) {
            SessionRecord s;
            s.athlete = "Eva";
            s.mode = GameMode::IrNoIr;
            s.startedAt = s.endedAt = "2026-02-0" + std::to_string(day) + "T10:00:00.000Z";
            ASSERT_FALSE((*store)->AddSession(s).IsError());
            using FR = Secuencia::FailReason;
            // The first: hits, a miss, no-go lightings let pass and touched; the second only
            // no-go lightings.
            const std::vector<FR> statuses =
                day == 1
                    ? std::vector<FR>{FR::None, FR::None, FR::Timeout, FR::Withheld, FR::Commission}
                    : std::vector<FR>{FR::Withheld, FR::Withheld};
            for (std::size_t i = 0; i < statuses.size(); ++i) {
                TrialRecord t;
                t.sequence = static_cast<int>(i + 1);
                t.module = 1;
                t.status = statuses[i];
                t.timeMs = statuses[i] == FR::None ? 450 : -1;
                ASSERT_FALSE((*store)->AddTrial(s.id, t).IsError());
            }
        }
    }
    ASSERT_EQ(History({"show", "Eva"}, db, "show"), 0) << ReadText(home / "show.err");
    const std::string shown = ReadText(out);
    EXPECT_NE(shown.find("Ir / No ir ("), std::string::npos) << shown;
    // z(2.5/4) - z(1.5/3) = 0.32 and c = -(0.319 + 0) / 2.
    EXPECT_NE(shown.find("d′ 0.32, c -0.16"), std::string::npos) << shown;
    EXPECT_NE(shown.find("sin d′: no hubo ninguna luz de ir"), std::string::npos) << shown;
}

// The coach chooses the baseline from the command line, `show` judges by it, and `--proposed`
// gives the program's back; a session of another athlete or drill is refused.
TEST_F(HistoryEndToEndTest, TheCoachChoosesTheBaselineAndShowJudgesByIt) {
    std::vector<std::int64_t> ids;
    {
        auto store = HistoryStore::Open(db.string());
        ASSERT_FALSE(store.IsError()) << store.GetError().message;
        int day = 1;
        for (const auto& [athlete, mode, ms] : {std::tuple{"Ana", GameMode::Colores, 520.0},
                                                {"Ana", GameMode::Colores, 400.0},
                                                {"Ana", GameMode::Colores, 402.0},
                                                {"Ana", GameMode::Colores, 398.0},
                                                {"Ana", GameMode::Colores, 300.0},
                                                {"Ana", GameMode::Letras, 450.0},
                                                {"Eva", GameMode::Colores, 410.0}}) {
            SessionRecord s;
            s.athlete = athlete;
            s.mode = mode;
            s.startedAt = s.endedAt = "2026-02-0" + std::to_string(day++) + "T10:00:00.000Z";
            s.layout = {{1, 100, 300}, {2, 620, 300}};
            ASSERT_FALSE((*store)->AddSession(s).IsError());
            ids.push_back(s.id);
            for (int i = 1; i <= 2; ++i) {
                TrialRecord t;
                t.sequence = i;
                t.module = i;
                t.tileX = i == 1 ? 100 : 620;
                t.timeMs = ms;
                ASSERT_FALSE((*store)->AddTrial(s.id, t).IsError());
            }
        }
    }
    auto id = [&](std::size_t i) { return std::to_string(ids[i]); };
    ASSERT_EQ(History({"baseline", "Ana", "--sessions", id(1), id(2), id(3)}, db, "choose"), 0)
        << ReadText(home / "choose.err");
    EXPECT_NE(ReadText(out).find("Línea base elegida (3 sesiones): media 400 ms"),
              std::string::npos)
        << ReadText(out);
    ASSERT_EQ(History({"show", "Ana"}, db, "show"), 0) << ReadText(home / "show.err");
    std::string shown = ReadText(out);
    EXPECT_NE(shown.find("520 ms (mediana 520 ms), acierto 100 % · fuera de la línea base elegida"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Mejora real: 100 ms más rápido que su línea base"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Módulo 1: media 404 ms, mediana 400 ms en 5 sesiones (5 toques)"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Izquierda menos derecha en 5 sesiones: media +0 ms"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Equipo: Cambio mínimo importante e ICC: hacen falta dos atletas"),
              std::string::npos)
        << shown;

    for (const auto& [args, why] :
         {std::pair{std::vector<std::string>{"baseline", "Ana", "--sessions", id(1), id(6)},
                    "La sesión " + id(6) + " no es de Ana"},
          {{"baseline", "Ana", "--sessions", id(1), id(5)},
           "La sesión " + id(5) + " no es de Colores"},
          {{"baseline", "Ana", "--drill", "todos", "--proposed"}, "Ana no tiene sesiones de Todos"},
          {{"baseline", "Ana", "--drill", "colores", "--group", "2", "--proposed"},
           "Ana no tiene Colores 2 (hay 1)"},
          {{"baseline", "Ana", "--drill", "colores"}, "indique --proposed"}}) {
        EXPECT_EQ(History(args, db, "refused"), 1);
        EXPECT_NE(ReadText(home / "refused.err").find(why), std::string::npos)
            << ReadText(home / "refused.err");
    }

    ASSERT_EQ(History({"baseline", "Ana", "--drill", "colores", "--proposed"}, db, "propose"), 0)
        << ReadText(home / "propose.err");
    EXPECT_NE(ReadText(out).find("Línea base propuesta (3 sesiones): media 441 ms"),
              std::string::npos)
        << ReadText(out);
}

TEST_F(HistoryEndToEndTest, AStoreThatCannotBeUsedLetsTheGamePlayAndSaysWhy) {
    std::ofstream(db) << "esto no es una base de datos";
    const fs::path log = home / "play.out", err = home / "play.err";
    int status = Testing::WaitForExit(
        Testing::SpawnProgram(BRELLIX_PROGRAM, Play({"--count", "3"}), home, log, err));
    EXPECT_EQ(status, 1) << ReadText(log) << ReadText(err);
    EXPECT_NE(ReadText(log).find("total: 3 secuencias"), std::string::npos) << ReadText(log);
    EXPECT_NE(ReadText(log).find("\n3 secuencias no se guardaron en el historial: El historial "
                                 "está dañado y no se ha tocado\n"),
              std::string::npos)
        << ReadText(log);
    EXPECT_EQ(ReadText(db), "esto no es una base de datos");
}

// A store locked by another program for the whole game, or made by a newer Brellix: the game
// plays, `play` says how many sequences the history lost and why, and exits with a failure.
TEST_F(HistoryEndToEndTest, TrialsTheStoreCouldNotTakeAreSaidAndFailTheRun) {
    struct Case {
        const char* name;
        const char* setup;  // run on the store before the game
        bool hold;          // keep a write lock on it through the game
        const char* line;
    };
    const Case cases[] = {
        {"locked", "", true,
         "\n3 secuencias no se guardaron en el historial: El historial está bloqueado por otro "
         "programa\n"},
        {"newer", "UPDATE brellix_schema SET version = 99", false,
         "\n3 secuencias no se guardaron en el historial: El historial es de una versión más "
         "nueva de Brellix\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(db);
        ASSERT_FALSE(HistoryStore::Open(db.string()).IsError());
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, c.setup, nullptr, nullptr, nullptr), SQLITE_OK);
        if (c.hold) {
            ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        const fs::path log = home / (std::string(c.name) + ".out");
        const int status = Testing::WaitForExit(Testing::SpawnProgram(
            BRELLIX_PROGRAM, Play({"--count", "3"}), home, log, home / "play.err"));
        sqlite3_close(other);
        EXPECT_EQ(status, 1) << ReadText(log) << ReadText(home / "play.err");
        EXPECT_NE(ReadText(log).find("total: 3 secuencias"), std::string::npos) << ReadText(log);
        EXPECT_NE(ReadText(log).find(c.line), std::string::npos) << ReadText(log);
    }
}

// A layout another program wrote, whose module is no number: importing it is refused, and a
// session that already holds one exports without it; both say why, neither aborts.
TEST_F(HistoryEndToEndTest, ALayoutOfTilesWithoutModuleNumbersIsRefusedOrLeftOutSayingWhy) {
    ASSERT_EQ(
        Testing::WaitForExit(Testing::SpawnProgram(BRELLIX_PROGRAM, Play({"--count", "2"}), home,
                                                   home / "play.out", home / "play.err")),
        0)
        << ReadText(home / "play.err");
    const fs::path good = home / "bueno.csv";
    ASSERT_EQ(History({"export", "--csv", good.string()}, db, "good"), 0) << ReadText(out);
    std::string csv = ReadText(good);
    const std::size_t layout = csv.find("\"[{\"\"module\"\":");
    ASSERT_NE(layout, std::string::npos) << csv;
    const std::size_t end = csv.find("]\"", layout);
    csv.replace(layout, end + 2 - layout, "\"[{\"\"module\"\":\"\"one\"\"}]\"");
    const fs::path bad = home / "malo.csv";
    std::ofstream(bad) << csv;
    EXPECT_EQ(History({"import", bad.string()}, home / "otro.sqlite3", "import"), 2);
    const std::string refusal = ReadText(home / "import.err");
    EXPECT_NE(refusal.find("columna layout"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("no tiene un número de módulo válido"), std::string::npos) << refusal;

    {
        auto raw = SqliteDatabase::Open(db);
        ASSERT_FALSE(raw.IsError()) << raw.GetError().message;
        ASSERT_FALSE(
            (*raw)->Execute(R"(UPDATE sessions SET layout = '[{"module":"one"}]')").IsError());
    }
    const fs::path exported = home / "exportado.csv";
    ASSERT_EQ(History({"export", "--csv", exported.string()}, db, "export"), 0)
        << ReadText(home / "export.err");
    EXPECT_NE(ReadText(home / "export.err").find("disposición de módulos que no se puede leer"),
              std::string::npos)
        << ReadText(home / "export.err");
    EXPECT_NE(ReadText(exported).find(",[],"), std::string::npos) << ReadText(exported);
}

TEST_F(HistoryEndToEndTest, TheSettingsNameTheStoreWhenTheCommandLineDoesNot) {
    {
        auto store = HistoryStore::Open(db.string());
        ASSERT_FALSE(store.IsError());
        SessionRecord s;
        s.athlete = "Eva";
        s.mode = GameMode::Letras;
        s.startedAt = "2026-01-01T09:00:00.000Z";
        ASSERT_FALSE((*store)->AddSession(s).IsError());
    }
    fs::create_directories(home / ".config" / "brellix");
    std::ofstream(home / ".config" / "brellix" / "settings.json")
        << R"({"history": ")" << db.string() << R"("})";
    out = home / "list.out";
    int status = Testing::WaitForExit(
        Testing::SpawnProgram(BRELLIX_PROGRAM, {"history", "list"}, home, out, home / "list.err"));
    ASSERT_EQ(status, 0) << ReadText(home / "list.err");
    EXPECT_TRUE(ReadText(out).starts_with("Eva: 1 sesión")) << ReadText(out);
    // The command line wins over the settings.
    EXPECT_EQ(History({"list"}, home / "otro.sqlite3", "other"), 1);
    EXPECT_NE(ReadText(home / "other.err").find("Todavía no hay historial"), std::string::npos);
}

// `history import` reads regular files only: a device or a FIFO is refused at once, and the store
// the program's own `--history` names is the one written.
TEST_F(HistoryEndToEndTest, ImportReadsRegularFilesIntoTheStoreTheCommandLineNames) {
    const fs::path fifo = home / "tubo.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& file : {fs::path("/dev/zero"), fifo}) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(History({"import", file.string()}, db, "refused"), 1);
        EXPECT_NE(ReadText(home / "refused.err").find("no es un archivo normal"), std::string::npos)
            << ReadText(home / "refused.err");
    }
    ASSERT_EQ(
        Testing::WaitForExit(Testing::SpawnProgram(BRELLIX_PROGRAM, Play({"--count", "2"}), home,
                                                   home / "play.out", home / "play.err")),
        0);
    const fs::path csv = home / "ana.csv", other = home / "otro.sqlite3";
    ASSERT_EQ(History({"export", "--csv", csv.string()}, db, "export"), 0);
    out = home / "import.out";
    ASSERT_EQ(Testing::WaitForExit(Testing::SpawnProgram(
                  BRELLIX_PROGRAM, {"--history", other.string(), "history", "import", csv.string()},
                  home, out, home / "import.err")),
              0)
        << ReadText(home / "import.err");
    EXPECT_NE(ReadText(out).find("1 sesión importada"), std::string::npos) << ReadText(out);
    auto store = HistoryStore::Open(other.string(), HistoryStore::Access::ReadOnly);
    ASSERT_FALSE(store.IsError()) << store.GetError().message;
    EXPECT_EQ((*store)->AllSessions()->size(), 1u);
}

// The "Historial" screen in a real headless window: a pushed click on the athlete opens their
// trend, drawn with its band and the real change in its own colour.
class HistoryWindowTest : public Testing::ProgramWindowTest {
  protected:
    HistoryWindowTest() : ProgramWindowTest("history-window") {}

    // Ana's five sessions of Colores, one a day, one trial each: 420, 400, 410, 405 and 300 ms.
    // Returns their ids.
    std::vector<std::int64_t> FillAna() {
        fs::create_directories(home);
        auto store = HistoryStore::Open(db.string());
        EXPECT_FALSE(store.IsError());
        std::vector<std::int64_t> ids;
        int day = 1;
        for (double ms : {420.0, 400.0, 410.0, 405.0, 300.0}) {
            SessionRecord s;
            s.athlete = "Ana";
            s.mode = GameMode::Colores;
            s.startedAt = s.endedAt = "2026-01-0" + std::to_string(day++) + "T10:00:00.000Z";
            EXPECT_FALSE((*store)->AddSession(s).IsError());
            ids.push_back(s.id);
            TrialRecord t;
            t.sequence = 1;
            t.module = 1;
            t.timeMs = ms;
            EXPECT_FALSE((*store)->AddTrial(s.id, t).IsError());
        }
        return ids;
    }

    const fs::path db = home / "historial.sqlite3";
};

TEST_F(HistoryWindowTest, AClickOnTheAthleteDrawsTheTrendWithItsBandAndTheRealChange) {
    // Differences -20, 10, -5, -105: SEM 38.0 ms, band 420 ± 105.3 ms; 300 lies outside.
    FillAna();
    // The first row of the athletes' list: 266 + 38 reference pixels down.
    const Vector2 row = ToWindow({360, 304});
    const std::string click = std::to_string(row.x) + "," + std::to_string(row.y) + "@3";
    ASSERT_EQ(Testing::RunProgram(
                  home, {"--headless", "--frames", "10", "--fps", "0", "--window", "600x800",
                         "--history", db.string(), "--screen", "Historial", "--click", click,
                         "--capture", (home / "trend.png").string() + "@8"}),
              0);
    const Testing::Png png = Testing::ReadPng(home / "trend.png");
    ASSERT_EQ(png.width, Width);
    // Count the colours inside the plot's frame (reference 20, 228, 680 × 296).
    const Vector2 from = ToWindow({20, 228}), to = ToWindow({700, 524});
    int band = 0, points = 0, changes = 0;
    auto near = [](const unsigned char* p, int r, int g, int b) {
        return std::abs(p[0] - r) < 12 && std::abs(p[1] - g) < 12 && std::abs(p[2] - b) < 12;
    };
    for (int y = static_cast<int>(from.y); y < static_cast<int>(to.y); ++y)
        for (int x = static_cast<int>(from.x); x < static_cast<int>(to.x); ++x) {
            const unsigned char* p = png.At(x, y);
            band += near(p, 210, 233, 210) ? 1 : 0;   // the band's green over white
            points += near(p, 41, 107, 217) ? 1 : 0;  // a session inside the band
            changes += near(p, 217, 89, 13) ? 1 : 0;  // the real change
        }
    EXPECT_GT(band, 2000);
    EXPECT_GT(points, 20);
    EXPECT_GT(changes, 20);
}

// Pushed clicks in a real headless window: the athlete, their newest session, then "Usar como
// línea base" on it: the store keeps the coach's baseline, the proposed three and that one.
TEST_F(HistoryWindowTest, AClickOnASessionPutsItIntoTheBaseline) {
    const std::vector<std::int64_t> ids = FillAna();
    auto click = [](Vector2 reference, int frame) {
        const Vector2 at = ToWindow(reference);
        return std::vector<std::string>{
            "--click",
            std::to_string(at.x) + "," + std::to_string(at.y) + "@" + std::to_string(frame)};
    };
    std::vector<std::string> args = {"--headless",
                                     "--frames",
                                     "14",
                                     "--fps",
                                     "0",
                                     "--window",
                                     "600x800",
                                     "--history",
                                     db.string(),
                                     "--screen",
                                     "Historial",
                                     "--capture",
                                     (home / "baseline.png").string() + "@12"};
    // The athletes' first row, the sessions' first row (the newest), the session's baseline
    // button: reference pixels.
    for (const auto& [reference, frame] :
         {std::pair{Vector2{360, 304}, 3}, {Vector2{360, 904}, 6}, {Vector2{170, 1116}, 9}}) {
        const auto pushed = click(reference, frame);
        args.insert(args.end(), pushed.begin(), pushed.end());
    }
    ASSERT_EQ(Testing::RunProgram(home, args), 0);
    auto store = HistoryStore::Open(db.string(), HistoryStore::Access::ReadOnly);
    ASSERT_FALSE(store.IsError());
    const auto choices = (*store)->BaselineChoices(*(*store)->FindAthlete("Ana").Value());
    ASSERT_FALSE(choices.IsError());
    EXPECT_EQ(
        choices.Value(),
        (std::map<std::int64_t, bool>{
            {ids[0], true}, {ids[1], true}, {ids[2], true}, {ids[3], false}, {ids[4], true}}));
}

}  // namespace
}  // namespace Brellix
