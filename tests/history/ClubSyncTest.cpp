#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <memory>
#include <string>

#include "HistoryFixture.h"
#include "PostgresServer.h"
#include "history/ClubSync.h"
#include "history/HistoryStore.h"
#include "history/PostgresDatabase.h"
#include "platform/net/FreePort.h"

namespace Brellix {
namespace {

using Testing::MakeSession;
using Testing::MakeTrials;

using Testing::Tallies;

std::int64_t Count(Database& db, const std::string& sql) {
    auto rows = db.Query(sql);
    EXPECT_FALSE(rows.IsError()) << rows.GetError().message;
    return rows && !rows->empty() ? rows->front().Int(0) : -1;
}

class ClubSyncTest : public ::testing::Test {
  protected:
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        if (!server) {
            std::string why;
            server = Testing::PostgresServer::Start(why);
            if (!server)
                GTEST_SKIP() << "no PostgreSQL server: " << why;
        }
        auto admin = PostgresDatabase::Connect(server->Uri());
        ASSERT_FALSE(admin.IsError()) << admin.GetError().message;
        clubName = "club_" + std::to_string(++clubs);
        ASSERT_FALSE((*admin)->ExecuteScript("CREATE DATABASE " + clubName).IsError());
    }

    std::unique_ptr<HistoryStore> Hub(const std::string& name) {
        auto store = HistoryStore::Open((folder.path / (name + ".sqlite3")).string());
        EXPECT_FALSE(store.IsError()) << store.GetError().message;
        return store.IsError() ? nullptr : store.ReleaseValue();
    }
    std::unique_ptr<HistoryStore> Club(PostgresDatabase::Limits limits = {}) {
        auto db = PostgresDatabase::Connect(server->Uri(clubName), limits);
        EXPECT_FALSE(db.IsError()) << db.GetError().message;
        if (db.IsError())
            return nullptr;
        auto store = HistoryStore::On(db.ReleaseValue());
        EXPECT_FALSE(store.IsError()) << store.GetError().message;
        return store.IsError() ? nullptr : store.ReleaseValue();
    }
    // `sessions` games of `trials` trials each, for `athlete`, recorded on hub `hub`.
    static void Play(HistoryStore& store, const std::string& athlete, const std::string& hub,
                     int sessions, int trials) {
        for (int i = 0; i < sessions; ++i) {
            SessionRecord s = MakeSession(athlete, GameMode::Colores,
                                          "2026-02-0" + std::to_string(i % 9 + 1) + "T10:00:00Z");
            s.hub = hub;
            ASSERT_FALSE(store.AddSession(s).IsError());
            for (const TrialRecord& t : MakeTrials(trials))
                ASSERT_FALSE(store.AddTrial(s.id, t).IsError());
            ASSERT_FALSE(store.EndSession(s.id, s.startedAt, 30).IsError());
        }
    }
    // Every session of `hub` is on the club exactly as the hub holds it.
    static void ExpectHeld(HistoryStore& hub, HistoryStore& club) {
        const auto mine = Tallies(hub.database());
        const auto theirs = Tallies(club.database());
        for (const auto& [uid, tally] : mine) {
            SCOPED_TRACE(uid);
            ASSERT_TRUE(theirs.contains(uid));
            EXPECT_EQ(theirs.at(uid), tally);
        }
    }

    static inline std::unique_ptr<Testing::PostgresServer> server;
    static inline int clubs = 0;
    Testing::TempFolder folder{"club"};
    std::string clubName;
};

TEST_F(ClubSyncTest, EverySessionGoesOnceAndASecondSyncWritesNothing) {
    auto hub = Hub("central-1");
    auto club = Club();
    ASSERT_TRUE(hub && club);
    Play(*hub, "Ana", "central-1", 3, 7);
    EXPECT_EQ(ClubSync::WaitingFor(*hub, ClubSync::Key(*club))->size(), 3u);

    auto report = ClubSync::Run(*hub, *club);
    ASSERT_FALSE(report.IsError()) << report.GetError().message;
    EXPECT_EQ(report->sessions, 3);
    EXPECT_EQ(report->trials, 21);
    ExpectHeld(*hub, *club);
    EXPECT_TRUE(ClubSync::WaitingFor(*hub, ClubSync::Key(*club))->empty());

    auto again = ClubSync::Run(*hub, *club);
    ASSERT_FALSE(again.IsError());
    EXPECT_EQ(again->sessions, 0);
    EXPECT_EQ(Count(club->database(), "SELECT count(*) FROM sessions"), 3);
    EXPECT_EQ(Count(club->database(), "SELECT count(*) FROM trials"), 21);
    EXPECT_EQ(Count(club->database(), "SELECT count(*) FROM athletes"), 1);
}

// A session sent while it was still being played is completed by the next sync; one the club
// committed but the hub never noted (a sync killed in between) is found there, not doubled.
TEST_F(ClubSyncTest, AHalfSentSessionIsCompletedAndNeverDoubled) {
    auto hub = Hub("central-1");
    auto club = Club();
    ASSERT_TRUE(hub && club);
    SessionRecord s = MakeSession("Sin nombre", GameMode::Letras, "2026-02-01T10:00:00Z");
    ASSERT_FALSE(hub->AddSession(s).IsError());
    const std::vector<TrialRecord> trials = MakeTrials(9);
    for (int i = 0; i < 4; ++i)
        ASSERT_FALSE(hub->AddTrial(s.id, trials[static_cast<std::size_t>(i)]).IsError());
    ASSERT_FALSE(ClubSync::Run(*hub, *club).IsError());
    EXPECT_EQ(Count(club->database(), "SELECT count(*) FROM trials"), 4);

    for (int i = 4; i < 9; ++i)
        ASSERT_FALSE(hub->AddTrial(s.id, trials[static_cast<std::size_t>(i)]).IsError());
    ASSERT_FALSE(hub->EndSession(s.id, "2026-02-01T10:05:00Z", 300).IsError());
    ASSERT_FALSE(hub->SetAthlete(s.id, "Marta").IsError());
    ASSERT_FALSE(hub->SetDescription(s.id, "Tras el calentamiento").IsError());
    auto report = ClubSync::Run(*hub, *club);
    ASSERT_FALSE(report.IsError()) << report.GetError().message;
    EXPECT_EQ(report->sessions, 1);
    EXPECT_EQ(report->trials, 5);
    ExpectHeld(*hub, *club);
    auto there = club->AllSessions();
    ASSERT_EQ(there->size(), 1u);
    EXPECT_EQ(there->front().athlete, "Marta");
    EXPECT_EQ(there->front().description, "Tras el calentamiento");
    EXPECT_EQ(there->front().endedAt, "2026-02-01T10:05:00Z");

    ASSERT_FALSE(hub->database().Execute("DELETE FROM club_sessions").IsError());
    report = ClubSync::Run(*hub, *club);
    ASSERT_FALSE(report.IsError());
    EXPECT_EQ(report->sessions, 1);
    EXPECT_EQ(report->trials, 0);
    EXPECT_EQ(Count(club->database(), "SELECT count(*) FROM trials"), 9);
    EXPECT_EQ(Count(club->database(), "SELECT count(*) FROM sessions"), 1);
}

// Each athlete of `store` as "name:sessions", by name.
std::vector<std::string> Names(HistoryStore& store) {
    std::vector<std::string> names;
    auto athletes = store.Athletes();
    EXPECT_FALSE(athletes.IsError());
    if (athletes)
        for (const AthleteSummary& a : *athletes)
            names.push_back(a.name + ":" + std::to_string(a.sessions));
    return names;
}

// "Ana" made on two hubs is two athletes until a coach says otherwise; each hub's list gets the
// other's, told apart by the hub that made her.
TEST_F(ClubSyncTest, TheSameNameOnTwoHubsStaysTwoAthletesAndBothHubsListThem) {
    auto first = Hub("central-1"), second = Hub("central-2");
    auto club = Club();
    ASSERT_TRUE(first && second && club);
    Play(*first, "Ana", "central-1", 1, 3);
    Play(*second, "Ana", "central-2", 2, 3);
    Play(*second, "Luis", "central-2", 1, 3);
    ASSERT_FALSE(ClubSync::Run(*first, *club).IsError());
    auto report = ClubSync::Run(*second, *club);
    ASSERT_FALSE(report.IsError()) << report.GetError().message;
    EXPECT_EQ(report->athletes, 1);  // the first hub's Ana, under another name here

    EXPECT_EQ(Names(*club), (std::vector<std::string>{"Ana:1", "Ana (central-2):2", "Luis:1"}));
    EXPECT_EQ(Names(*second), (std::vector<std::string>{"Ana:2", "Ana (central-1):0", "Luis:1"}));

    report = ClubSync::Run(*first, *club);
    ASSERT_FALSE(report.IsError());
    EXPECT_EQ(report->athletes, 2);
    EXPECT_EQ(Names(*first), (std::vector<std::string>{"Ana:1", "Ana (central-2):0", "Luis:0"}));
    ExpectHeld(*first, *club);
    ExpectHeld(*second, *club);
}

// The coach merges the two Anas on one hub: the club makes the merge at that hub's next sync,
// the other hub at its own, and a game the other hub records for "Ana" afterwards joins her.
TEST_F(ClubSyncTest, AMergeOfTwoAthletesTravelsThroughTheClubToEveryHub) {
    auto first = Hub("central-1"), second = Hub("central-2");
    auto club = Club();
    ASSERT_TRUE(first && second && club);
    Play(*first, "Ana", "central-1", 1, 3);
    Play(*second, "Ana", "central-2", 2, 3);
    ASSERT_FALSE(ClubSync::Run(*first, *club).IsError());
    ASSERT_FALSE(ClubSync::Run(*second, *club).IsError());
    ASSERT_FALSE(ClubSync::Run(*first, *club).IsError());
    // A hub holds its own sessions; the club, everyone's.
    ASSERT_EQ(Names(*first), (std::vector<std::string>{"Ana:1", "Ana (central-2):0"}));
    ASSERT_EQ(Names(*club), (std::vector<std::string>{"Ana:1", "Ana (central-2):2"}));

    auto from = first->FindAthlete("Ana (central-2)");
    auto into = first->FindAthlete("Ana");
    ASSERT_TRUE(*from && *into);
    EXPECT_EQ(*first->MergeAthlete(**from, **into), 0);
    EXPECT_EQ(Names(*first), (std::vector<std::string>{"Ana:1"}));
    ASSERT_FALSE(ClubSync::Run(*first, *club).IsError());
    EXPECT_EQ(Names(*club), (std::vector<std::string>{"Ana:3"}));

    auto report = ClubSync::Run(*second, *club);
    ASSERT_FALSE(report.IsError()) << report.GetError().message;
    EXPECT_EQ(report->merges, 1);
    // Her own name back: "Ana (central-1)" was only the other hub's mark.
    EXPECT_EQ(Names(*second), (std::vector<std::string>{"Ana:2"}));
    Play(*second, "Ana", "central-2", 1, 3);
    ASSERT_FALSE(ClubSync::Run(*second, *club).IsError());
    ASSERT_FALSE(ClubSync::Run(*first, *club).IsError());
    EXPECT_EQ(Names(*club), (std::vector<std::string>{"Ana:4"}));
    EXPECT_EQ(Names(*first), (std::vector<std::string>{"Ana:1"}));
    EXPECT_EQ(Names(*second), (std::vector<std::string>{"Ana:3"}));
    ExpectHeld(*first, *club);
    ExpectHeld(*second, *club);
}

// A server that stops answering mid-sync is given up on within the answer's limit; the hub keeps
// everything waiting, and once the server is back a new connection sends it all.
TEST_F(ClubSyncTest, AStoppedServerIsGivenUpOnInTimeAndTheNextSyncSendsEverything) {
    auto hub = Hub("central-1");
    ASSERT_TRUE(hub);
    Play(*hub, "Ana", "central-1", 4, 5);
    PostgresDatabase::Limits limits;
    limits.answerSeconds = 1;
    auto club = Club(limits);
    ASSERT_TRUE(club);
    const std::string key = ClubSync::Key(*club);
    server->Signal(SIGSTOP);
    auto failed = ClubSync::Run(*hub, *club);
    server->Signal(SIGCONT);
    ASSERT_TRUE(failed.IsError());
    EXPECT_NE(failed.GetError().message.find("no respondió en 1 s"), std::string::npos)
        << failed.GetError().message;
    EXPECT_EQ(ClubSync::WaitingFor(*hub, key)->size(), 4u);
    // The lost connection says so at once, without waiting again.
    EXPECT_NE(club->Athletes().GetError().message.find("Se perdió la conexión"), std::string::npos);

    club = Club();
    ASSERT_TRUE(club);
    ASSERT_FALSE(ClubSync::Run(*hub, *club).IsError());
    ExpectHeld(*hub, *club);
    EXPECT_EQ(Count(club->database(), "SELECT count(*) FROM trials"), 20);
}

TEST_F(ClubSyncTest, AClubThatCannotBeUsedIsSaidInSpanishAndTheHubIsUntouched) {
    auto hub = Hub("central-1");
    ASSERT_TRUE(hub);
    Play(*hub, "Ana", "central-1", 2, 3);
    {
        auto club = Club();
        ASSERT_TRUE(club);
        ASSERT_FALSE(
            club->database().ExecuteScript("UPDATE brellix_schema SET version = 99").IsError());
    }
    const std::string nowhere =
        "postgresql://brellix@127.0.0.1:" + std::to_string(Testing::FreeTcpPort()) + "/club";
    struct Case {
        std::string uri;
        const char* says;
    };
    const Case cases[] = {
        {server->Uri(clubName), "versión más nueva de Brellix"},
        {server->Uri("no_existe"), "No existe la base de datos o el usuario"},
        {nowhere, "no acepta conexiones"},
    };
    const auto before = Tallies(hub->database());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        auto club = HistoryStore::Open(c.uri);
        ASSERT_TRUE(club.IsError());
        EXPECT_NE(club.GetError().message.find(c.says), std::string::npos)
            << club.GetError().message;
    }
    EXPECT_EQ(Tallies(hub->database()), before);
    EXPECT_EQ(ClubSync::WaitingFor(*hub, PostgresDatabase::Where(server->Uri(clubName)))->size(),
              2u);
}

// A server that asks for a password: a wrong one is said in Spanish, the right one lets the hub
// in, and the password shows in no message.
TEST(ClubPassword, AWrongPasswordIsSaidAndTheRightOneLetsTheHubIn) {
    std::string why;
    auto server = Testing::PostgresServer::Start(why, "clave-buena");
    if (!server)
        GTEST_SKIP() << "no PostgreSQL server: " << why;
    const std::string at = "@127.0.0.1:" + std::to_string(server->port()) + "/postgres";
    auto refused = HistoryStore::Open("postgresql://brellix:clave-mala" + at);
    ASSERT_TRUE(refused.IsError());
    EXPECT_NE(refused.GetError().message.find("no acepta el usuario o la contraseña"),
              std::string::npos)
        << refused.GetError().message;
    EXPECT_EQ(refused.GetError().message.find("clave-mala"), std::string::npos);
    auto missing = HistoryStore::Open("postgresql://brellix" + at);
    ASSERT_TRUE(missing.IsError());
    EXPECT_NE(missing.GetError().message.find("no acepta el usuario o la contraseña"),
              std::string::npos)
        << missing.GetError().message;
    auto admitted = HistoryStore::Open("postgresql://brellix:clave-buena" + at);
    ASSERT_FALSE(admitted.IsError()) << admitted.GetError().message;
    EXPECT_EQ((*admitted)->Where().find("clave-buena"), std::string::npos);
}

TEST(ClubAddress, APasswordIsLeftOutOfWhatIsKept) {
    EXPECT_EQ(PostgresDatabase::WithoutPassword("postgresql://ana:secreto@club.example/brellix"),
              "postgresql://ana@club.example/brellix");
    EXPECT_EQ(PostgresDatabase::WithoutPassword("postgresql://ana@club.example:5433/brellix"),
              "postgresql://ana@club.example:5433/brellix");
    EXPECT_EQ(PostgresDatabase::WithoutPassword("postgresql://club.example/b?sslmode=require"),
              "postgresql://club.example/b?sslmode=require");
    EXPECT_EQ(PostgresDatabase::Where("postgresql://ana:secreto@club.example:5433/brellix"),
              "postgresql://club.example:5433/brellix");
}

}  // namespace
}  // namespace Brellix
