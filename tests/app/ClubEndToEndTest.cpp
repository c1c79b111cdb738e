#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PlayRecords.h"
#include "ProgramRun.h"
#include "history/HistoryFixture.h"
#include "history/HistoryStore.h"
#include "history/PostgresDatabase.h"
#include "history/PostgresServer.h"
#include "setup/FreePort.h"

namespace Brellix {
namespace {

namespace fs = std::filesystem;
using Testing::ReadText;

using Testing::Tallies;

struct Touch {
    int module, target;
    double litAt, touchedAt;
    int verdict;
};

std::vector<Touch> Truth(const fs::path& path) {
    std::vector<Touch> touches;
    std::istringstream lines(ReadText(path));
    for (std::string text; std::getline(lines, text);) {
        if (text.empty() || text[0] == '#')
            continue;
        std::istringstream fields(text);
        Touch t{};
        fields >> t.module >> t.target >> t.litAt >> t.touchedAt >> t.verdict;
        if (t.verdict >= 0)
            touches.push_back(t);
    }
    return touches;
}

// Real `brellix` processes, a hub's own SQLite stores and a real PostgreSQL server as the club's.
class ClubEndToEndTest : public ::testing::Test {
  protected:
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        if (!server) {
            std::string why;
            server = Testing::PostgresServer::Start(why);
            if (!server)
                GTEST_SKIP() << "no PostgreSQL server: " << why;
        }
        home = fs::temp_directory_path() / ("brellix-club-e2e-" + std::to_string(::getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
        auto admin = PostgresDatabase::Connect(server->Uri());
        ASSERT_FALSE(admin.IsError()) << admin.GetError().message;
        const std::string name = "club_e2e_" + std::to_string(++clubs);
        ASSERT_FALSE((*admin)->ExecuteScript("CREATE DATABASE " + name).IsError());
        club = server->Uri(name);
    }
    void TearDown() override { fs::remove_all(home); }

    pid_t Sync(const fs::path& store, const std::string& tag) const {
        return Testing::SpawnProgram(
            BRELLIX_PROGRAM, {"history", "--history", store.string(), "sync", "--club", club}, home,
            home / (tag + ".out"), home / (tag + ".err"));
    }
    std::unique_ptr<HistoryStore> Open(const std::string& location) const {
        auto store = HistoryStore::Open(location);
        EXPECT_FALSE(store.IsError()) << store.GetError().message;
        return store.IsError() ? nullptr : store.ReleaseValue();
    }
    // Every session of the store at `hub` is on the club exactly as the hub holds it.
    void ExpectHeld(const fs::path& hub) const {
        auto mine = Open(hub.string());
        auto theirs = Open(club);
        ASSERT_TRUE(mine && theirs);
        const auto local = Tallies(mine->database()), shared = Tallies(theirs->database());
        for (const auto& [uid, tally] : local) {
            SCOPED_TRACE(uid);
            ASSERT_TRUE(shared.contains(uid));
            EXPECT_EQ(shared.at(uid), tally);
        }
    }
    // A hub's store with `sessions` finished games of `trials` trials each.
    void Fill(const fs::path& path, const std::string& athlete, int sessions, int trials) const {
        auto store = Open(path.string());
        ASSERT_TRUE(store);
        for (int s = 0; s < sessions; ++s) {
            SessionRecord session;
            session.athlete = athlete;
            session.mode = GameMode::Colores;
            session.startedAt = "2026-03-01T10:00:00.000Z";
            session.hub = path.stem().string();
            ASSERT_FALSE(store->AddSession(session).IsError());
            ASSERT_FALSE(store->database().Begin().IsError());
            for (int k = 1; k <= trials; ++k) {
                TrialRecord t;
                t.sequence = k;
                t.module = k % 4 + 1;
                t.timeMs = 250 + (s * 7 + k * 13) % 300 + 1.0 / 3;
                t.elapsedSeconds = k * 0.9;
                ASSERT_FALSE(store->AddTrial(session.id, t).IsError());
            }
            ASSERT_FALSE(store->database().Commit().IsError());
            ASSERT_FALSE(store->EndSession(session.id, session.startedAt, trials).IsError());
        }
    }

    static inline std::unique_ptr<Testing::PostgresServer> server;
    static inline int clubs = 0;
    fs::path home;
    std::string club;
};

// The club's server stops answering, or is restarted, in the middle of a game: the game goes on
// untouched (every lighting answered, timed as the modules measured it), every trial is in the
// hub's own store, and the next sync puts them all on the club.
TEST_F(ClubEndToEndTest, AServerStoppedOrRestartedMidGameLosesNothingAndTheNextSyncSendsIt) {
    struct Case {
        const char* name;
        std::function<void()> fault, after;
    };
    const Case cases[] = {
        {"stopped", [] { server->Signal(SIGSTOP); }, [] { server->Signal(SIGCONT); }},
        {"restarted", [] { ASSERT_TRUE(server->Restart()); }, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path db = home / (std::string(c.name) + ".sqlite3");
        const fs::path truth = home / (std::string(c.name) + ".truth");
        const fs::path out = home / (std::string(c.name) + ".out");
        const pid_t play = Testing::SpawnProgram(BRELLIX_PROGRAM,
                                                 {"--club",
                                                  club,
                                                  "play",
                                                  "--mode",
                                                  "colores",
                                                  "--modules",
                                                  "3",
                                                  "--count",
                                                  "12",
                                                  "--port",
                                                  std::to_string(Testing::FreeUdpPort()),
                                                  "--pods-port",
                                                  "0",
                                                  "--between",
                                                  "0",
                                                  "--timeout",
                                                  "2",
                                                  "--wrong",
                                                  "0",
                                                  "--miss",
                                                  "0",
                                                  "--history",
                                                  db.string(),
                                                  "--athlete",
                                                  "Ana",
                                                  "--truth",
                                                  truth.string()},
                                                 home, out, home / (std::string(c.name) + ".err"));
        ASSERT_GT(play, 0);
        Testing::WaitFor([&] { return Testing::PlayRecords(ReadText(out)).size() >= 3; }, 60);
        c.fault();
        const int status = Testing::WaitForExit(play);
        c.after();
        ASSERT_EQ(status, 0) << ReadText(out) << ReadText(home / (std::string(c.name) + ".err"));

        const std::vector<Testing::PlayRecord> printed = Testing::PlayRecords(ReadText(out));
        ASSERT_EQ(printed.size(), 12u) << ReadText(out);
        const std::vector<Touch> touches = Truth(truth);
        ASSERT_EQ(touches.size(), printed.size());
        for (std::size_t i = 0; i < printed.size(); ++i) {
            SCOPED_TRACE("sequence " + std::to_string(i + 1));
            EXPECT_EQ(printed[i].status, "Correcto");
            EXPECT_NEAR(printed[i].time, touches[i].touchedAt - touches[i].litAt, 0.0006);
        }
        {
            auto store = Open(db.string());
            ASSERT_TRUE(store);
            auto sessions = store->AllSessions();
            ASSERT_EQ(sessions->size(), 1u);
            EXPECT_FALSE(sessions->front().interrupted());
            EXPECT_EQ(store->Trials(sessions->front().id)->size(), 12u);
        }
        ASSERT_EQ(Testing::WaitForExit(Sync(db, std::string(c.name) + "-sync")), 0)
            << ReadText(home / (std::string(c.name) + "-sync.err"));
        ExpectHeld(db);
    }
}

// Three hubs sync at once into one server, 50 sessions each: every trial is there exactly once.
// A sync killed with SIGKILL mid-way, then run again, leaves the same.
TEST_F(ClubEndToEndTest, HubsSyncingAtOnceOrKilledMidSyncLeaveEveryTrialExactlyOnce) {
    const std::vector<fs::path> hubs = {home / "central-1.sqlite3", home / "central-2.sqlite3",
                                        home / "central-3.sqlite3"};
    for (const fs::path& hub : hubs)
        Fill(hub, "Ana", 50, 20);
    std::vector<pid_t> syncs;
    for (std::size_t i = 0; i < hubs.size(); ++i)
        syncs.push_back(Sync(hubs[i], "sync-" + std::to_string(i)));
    for (std::size_t i = 0; i < syncs.size(); ++i)
        EXPECT_EQ(Testing::WaitForExit(syncs[i]), 0)
            << ReadText(home / ("sync-" + std::to_string(i) + ".err"));
    for (const fs::path& hub : hubs)
        ExpectHeld(hub);

    const fs::path big = home / "central-4.sqlite3";
    Fill(big, "Luis", 400, 300);
    const pid_t killed = Sync(big, "killed");
    Testing::WaitFor(
        [&] { return ReadText(home / "killed.out").find("enviadas 100 ") != std::string::npos; },
        120);
    ASSERT_EQ(::kill(killed, SIGKILL), 0);
    Testing::WaitForExit(killed);
    EXPECT_EQ(ReadText(home / "killed.out").find("enviadas 400 "), std::string::npos)
        << "the sync ended before it was killed";
    ASSERT_EQ(Testing::WaitForExit(Sync(big, "again")), 0) << ReadText(home / "again.err");
    ExpectHeld(big);

    auto shared = Open(club);
    ASSERT_TRUE(shared);
    auto counts = shared->database().Query(
        "SELECT (SELECT count(*) FROM sessions), (SELECT count(*) FROM trials), (SELECT count(*) "
        "FROM athletes)");
    ASSERT_FALSE(counts.IsError());
    EXPECT_EQ(counts->front().Int(0), 3 * 50 + 400);
    EXPECT_EQ(counts->front().Int(1), 3 * 50 * 20 + 400 * 300);
    EXPECT_EQ(counts->front().Int(2), 4);  // "Ana" of three hubs, told apart, and "Luis"
}

}  // namespace
}  // namespace Brellix
