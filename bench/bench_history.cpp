// The history at a club's scale: 200 athletes, 20,000 sessions, 1,000,000 trials in one SQLite
// file (or a PostgreSQL server with --postgres). Measures what a coach waits for, opening an
// athlete and drawing their trend with its band, and what a game pays per touch, storing one
// trial in its own transaction, with synchronous=NORMAL and FULL.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BenchCheck.h"
#include "history/AthleteHistory.h"
#include "history/DrillTrend.h"
#include "history/HistoryPlot.h"
#include "history/HistoryStore.h"
#include "history/PostgresDatabase.h"
#include "history/SqliteDatabase.h"
#include "history/SquadBaselines.h"
#include "history/Timestamp.h"
#include "platform/engine/Object.h"
#include "platform/stats/Percentile.h"
#include "platform/ui/RectTransform.h"
#include "records/DrillFacts.h"
#include "report/AthleteReport.h"
#include "report/ReportPdf.h"

using namespace Brellix;
using Bench::Check;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Spread {
    double p50, p99, max;
};

Spread SpreadOf(const std::vector<double>& values) {
    auto at = [&](double q) { return Percentile(values, q).value_or(std::nan("")); };
    return {at(0.50), at(0.99), at(1.0)};
}

// Every drill in turn, each trial as its drill records it: a go/no-go game's no-go lightings,
// an all-out game's sets of five, a memory game's rounds, a duel's two players.
void Shape(TrialRecord& trial, GameMode mode, int t, std::mt19937& random) {
    using FR = Secuencia::FailReason;
    switch (mode) {
        case GameMode::IrNoIr:
            if (t % 3 == 0) {
                trial.status = random() % 5 ? FR::Withheld : FR::Commission;
                trial.timeMs = -1;
            }
            break;
        case GameMode::Todos:
            trial.set = (t - 1) / 5 + 1;
            break;
        case GameMode::Memoria: {
            // Rounds of 3, 4, 5, ... steps, one after another.
            int round = 1, first = 1;
            while (first + round + 2 <= t) {
                first += round + 2;
                ++round;
            }
            trial.set = round;
            trial.length = round + 2;
            trial.position = t - first + 1;
            break;
        }
        case GameMode::Duelo:
            trial.player = t % 2 + 1;
            trial.set = t;
            break;
        default:
            break;
    }
}

// 200 athletes, each with `sessions / athletes` sessions spread over the drills and days, each
// session with `trials / sessions` trials; one transaction for the whole fill.
void Fill(HistoryStore& store, int athletes, int sessions, int trials, std::mt19937& random) {
    Database& db = store.database();
    Check(db.Begin(), "begin");
    const int perAthlete = sessions / athletes, perSession = trials / sessions;
    std::normal_distribution<double> reaction(450, 60);
    std::uniform_int_distribution<int> module(1, 8), outcome(0, 19);
    std::vector<GameMode> drills;
    for (const DrillFacts& drill : DrillCatalog::All())
        drills.push_back(drill.mode);
    for (int a = 0; a < athletes; ++a) {
        const std::string name = "Atleta " + std::to_string(a + 1);
        for (int s = 0; s < perAthlete; ++s) {
            SessionRecord session;
            session.athlete = name;
            session.mode = drills[static_cast<std::size_t>(s) % drills.size()];
            session.startedAt =
                Timestamp::Format(std::chrono::system_clock::time_point{} +
                                  std::chrono::hours(24 * (20000 + s)) + std::chrono::minutes(a));
            session.endedAt = session.startedAt;
            session.totalSeconds = 60;
            session.settings = R"({"timeout_s":3,"between_s":1,"end":"count","count":)" +
                               std::to_string(perSession) + R"(,"modules":8,"anticipation_s":0.1})";
            for (int k = 1; k <= 8; ++k)
                session.layout.push_back({k, 100.0 + (k % 4) * 160, k <= 4 ? 400.0 : 800.0});
            session.programVersion = "0.1";
            Check(store.AddSession(session), "session");
            for (int t = 1; t <= perSession; ++t) {
                TrialRecord trial;
                trial.sequence = t;
                trial.module = module(random);
                trial.tileX = 100.0 + (trial.module % 4) * 160;
                trial.tileY = trial.module <= 4 ? 400 : 800;
                trial.symbol = "#009E73";
                const int o = outcome(random);
                trial.status = o == 0   ? Secuencia::FailReason::Timeout
                               : o == 1 ? Secuencia::FailReason::FailTouch
                                        : Secuencia::FailReason::None;
                trial.timeMs = trial.correct() ? std::max(150.0, reaction(random)) : -1;
                trial.clock = Secuencia::Clock::Hub;
                trial.rttMs = 2.5;
                trial.uncertaintyMs = 1.2;
                trial.elapsedSeconds = t * 1.2;
                Shape(trial, session.mode, t, random);
                Check(store.AddTrial(session.id, trial), "trial");
            }
        }
    }
    Check(db.Commit(), "commit");
}

// Opening athlete `id`: every session read with its trials as its drill measures it, the trend
// and baseline of every drill and settings, and the plot of the one shown built.
void OpenAthlete(HistoryStore& store, std::int64_t id, Object& plotObject) {
    const std::vector<SessionDigest> sessions = Check(AthleteHistory::Load(store, id), "sessions");
    const std::vector<DrillTrend> trends = DrillTrend::Of(sessions);
    if (trends.empty())
        std::exit(1);
    const DrillTrend& shown = trends.front();
    std::vector<HistoryPlot::Point> points;
    for (const DrillTrend::Entry& e : shown.sessions)
        if (e.digest.measure)
            points.push_back({static_cast<double>(points.size()), *e.digest.measure, e.RealChange(),
                              e.role == DrillTrend::Role::Left});
    std::optional<HistoryPlot::Band> band;
    if (shown.measure)
        band = HistoryPlot::Band{shown.measure->mean - shown.measure->mdc95,
                                 shown.measure->mean + shown.measure->mdc95};
    plotObject.GetComponent<HistoryPlot>()->SetData(points, band);
}

std::unique_ptr<HistoryStore> OpenSqlite(const std::filesystem::path& path,
                                         SqliteDatabase::Synchronous synchronous) {
    SqliteDatabase::Options options;
    options.synchronous = synchronous;
    return Check(HistoryStore::On(Check(SqliteDatabase::Open(path, options), "open")), "store");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"The history's speed at a club's scale"};
    std::string path =
        (std::filesystem::temp_directory_path() / "brellix-bench-history.sqlite3").string();
    std::string postgres;
    int athletes = 200, sessions = 20000, trials = 1000000, stores = 5000, reportRuns = 20;
    bool keep = false;
    app.add_option("--db", path, "the SQLite file to make (replaced)");
    app.add_option("--postgres", postgres, "a postgresql:// address of an empty database instead");
    app.add_option("--athletes", athletes);
    app.add_option("--sessions", sessions);
    app.add_option("--trials", trials);
    app.add_option("--stores", stores, "trials stored one by one, per synchronous mode");
    app.add_option("--reports", reportRuns, "athletes' reports written");
    app.add_flag("--keep", keep, "keep the file (a later run with --reuse skips the fill)");
    bool reuse = false;
    app.add_flag("--reuse", reuse, "use the file as a previous run left it");
    CLI11_PARSE(app, argc, argv);

    std::mt19937 random(2026);
    std::unique_ptr<HistoryStore> store;
    if (!postgres.empty()) {
        store =
            Check(HistoryStore::On(Check(PostgresDatabase::Connect(postgres), "connect")), "store");
    } else {
        if (!reuse)
            for (const char* suffix : {"", "-wal", "-shm"})
                std::filesystem::remove(path + suffix);
        store = OpenSqlite(path, SqliteDatabase::Synchronous::Normal);
    }
    if (!reuse) {
        const auto begin = Clock::now();
        Fill(*store, athletes, sessions, trials, random);
        Check(store->Analyze(), "analyze");  // as an import does
        std::printf("fill: %d athletes, %d sessions, %d trials in %.1f s\n", athletes, sessions,
                    trials, Ms(Clock::now() - begin) / 1000);
    }
    if (postgres.empty()) {
        std::printf("file: %.0f MiB\n",
                    static_cast<double>(std::filesystem::file_size(path)) / (1 << 20));
        store.reset();  // the measures start from a store just opened, as the screen opens it
    }

    auto plotObject = Object::Make("Tiempos");
    plotObject->AddComponent<RectTransform>(Vector2{0, 0}, Vector2{680, 330});
    plotObject->AddComponent<HistoryPlot>();

    // Opening an athlete, each athlete once, in a random order; the first includes opening the
    // store itself.
    std::vector<std::int64_t> ids;
    const auto firstBegin = Clock::now();
    if (postgres.empty())
        store = OpenSqlite(path, SqliteDatabase::Synchronous::Normal);
    for (const AthleteSummary& a : Check(store->Athletes(), "athletes"))
        ids.push_back(a.id);
    std::shuffle(ids.begin(), ids.end(), random);
    OpenAthlete(*store, ids.front(), *plotObject);
    const double first = Ms(Clock::now() - firstBegin);
    std::vector<double> opens;
    for (std::int64_t id : ids) {
        const auto begin = Clock::now();
        OpenAthlete(*store, id, *plotObject);
        opens.push_back(Ms(Clock::now() - begin));
    }
    const Spread open = SpreadOf(opens);
    std::printf(
        "open an athlete: every session read with its trials, the trend and baseline of every "
        "drill, the plot drawn (%zu athletes, %zu points in the plot): median %.2f ms, p99 %.2f "
        "ms, max %.2f ms; first, with opening the store and listing the athletes, %.2f ms  "
        "[goal p99 < 50 ms]\n",
        ids.size(), plotObject->GetComponent<HistoryPlot>()->points().size(), open.p50, open.p99,
        open.max, first);

    // The "Cifras" tab of a trend: each module and the sides over its sessions, and its squad
    // (every athlete's sessions of the same drill and settings read; the drills measured by
    // another figure than the mean time read those sessions' trials), for every trend of a few
    // athletes.
    std::vector<double> figures, figuresByTrials;
    for (std::size_t i = 0; i < std::min<std::size_t>(ids.size(), 20); ++i) {
        const std::vector<SessionDigest> theirs =
            Check(AthleteHistory::Load(*store, ids[i]), "sessions");
        for (const DrillTrend& t : DrillTrend::Of(theirs)) {
            if (!t.trendMeasure().trended)
                continue;
            const auto begin = Clock::now();
            std::size_t lines = t.ModuleLines().size() + t.SidesText().size();
            lines +=
                Check(SquadBaselines::Of(*store, t, "bench", theirs), "squad").FigureLines().size();
            (t.trendMeasure().meanTime ? figures : figuresByTrials)
                .push_back(Ms(Clock::now() - begin));
            if (lines == 0)
                std::exit(1);
        }
    }
    const Spread byMean = SpreadOf(figures), byTrials = SpreadOf(figuresByTrials);
    std::printf(
        "a trend's figures (modules, sides, the squad): drills by mean time (%zu trends): median "
        "%.1f ms, p99 %.1f ms; drills measured from their trials (%zu trends): median %.1f ms, p99 "
        "%.1f ms  [goal p99 < 200 ms]\n",
        figures.size(), byMean.p50, byMean.p99, figuresByTrials.size(), byTrials.p50, byTrials.p99);

    // One athlete's report: their page and the squad's (every athlete's sessions of the same
    // drill and settings read), written as a PDF.
    const auto pdf = std::filesystem::temp_directory_path() / "brellix-bench-informe.pdf";
    std::vector<double> reports;
    const std::vector<AthleteSummary> everyone = Check(store->Athletes(), "athletes");
    for (int i = 0; i < reportRuns; ++i) {
        const AthleteSummary& a = everyone[static_cast<std::size_t>(i) % everyone.size()];
        const auto begin = Clock::now();
        const AthleteReport report = Check(AthleteReport::Gather(*store, a.id, a.name), "report");
        Check(ReportPdf::Write(report, pdf), "pdf");
        reports.push_back(Ms(Clock::now() - begin));
    }
    std::filesystem::remove(pdf);
    const Spread report = SpreadOf(reports);
    std::printf(
        "one athlete's report, their page and the squad's, as a PDF (%d reports): median %.1f ms, "
        "p99 %.1f ms, max %.1f ms  [goal < 200 ms]\n",
        reportRuns, report.p50, report.p99, report.max);

    // Storing one trial, each its own transaction, into a new session of a full store.
    auto storeTrials = [&](HistoryStore& target, const char* mode) {
        SessionRecord session;
        session.athlete = "Atleta 1";
        session.mode = GameMode::Colores;
        session.startedAt = Timestamp::Now();
        Check(target.AddSession(session), "session");
        std::vector<double> each;
        each.reserve(static_cast<std::size_t>(stores));
        for (int t = 1; t <= stores; ++t) {
            TrialRecord trial;
            trial.sequence = t;
            trial.module = 1 + t % 8;
            trial.timeMs = 400 + t % 100;
            trial.elapsedSeconds = t;
            const auto begin = Clock::now();
            Check(target.AddTrial(session.id, trial), "trial");
            each.push_back(Ms(Clock::now() - begin));
        }
        const Spread s = SpreadOf(each);
        std::printf(
            "store one trial, %s (%d trials): median %.3f ms, p99 %.3f ms, max %.3f ms  "
            "[goal p99 < 1 ms]\n",
            mode, stores, s.p50, s.p99, s.max);
    };
    if (postgres.empty()) {
        store.reset();
        for (auto [synchronous, name] :
             {std::pair{SqliteDatabase::Synchronous::Normal, "WAL, synchronous=NORMAL"},
              std::pair{SqliteDatabase::Synchronous::Full, "WAL, synchronous=FULL"}}) {
            auto target = OpenSqlite(path, synchronous);
            storeTrials(*target, name);
        }
        if (!keep)
            for (const char* suffix : {"", "-wal", "-shm"})
                std::filesystem::remove(path + suffix);
    } else {
        storeTrials(*store, "PostgreSQL");
    }
    return 0;
}
