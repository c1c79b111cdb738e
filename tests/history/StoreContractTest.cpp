#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "HistoryFixture.h"
#include "PostgresServer.h"
#include "history/HistorySchema.h"
#include "history/HistoryStore.h"
#include "history/PostgresDatabase.h"
#include "history/SessionStatistics.h"
#include "history/SqliteDatabase.h"

namespace Brellix {
namespace {

using Testing::MakeSession;
using Testing::MakeTrials;

enum class Backend { Sqlite, Postgres };

std::string Name(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// The same table of cases against a SQLite file and a real PostgreSQL server: what one backend
// keeps, the other keeps too.
class StoreContractTest : public ::testing::TestWithParam<Backend> {
  protected:
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() { server.reset(); }

    // Which backend this test runs on: the parameter, unless a fixture fixes it.
    virtual Backend backend() const { return GetParam(); }

    void SetUp() override {
        if (backend() == Backend::Postgres) {
            if (!server) {
                std::string why;
                server = Testing::PostgresServer::Start(why);
                if (!server)
                    GTEST_SKIP() << "no PostgreSQL server: " << why;
            }
            // A database of its own per test.
            auto admin = PostgresDatabase::Connect(server->Uri());
            ASSERT_FALSE(admin.IsError()) << admin.GetError().message;
            database = "contract_" + std::to_string(++databases);
            ASSERT_FALSE((*admin)->ExecuteScript("CREATE DATABASE " + database).IsError());
        }
    }

    std::unique_ptr<Database> Connect() {
        if (backend() == Backend::Sqlite) {
            auto db = SqliteDatabase::Open(folder.path / "historial.sqlite3");
            EXPECT_FALSE(db.IsError()) << db.GetError().message;
            return db.IsError() ? nullptr : db.ReleaseValue();
        }
        auto db = PostgresDatabase::Connect(server->Uri(database));
        EXPECT_FALSE(db.IsError()) << db.GetError().message;
        return db.IsError() ? nullptr : db.ReleaseValue();
    }

    std::unique_ptr<HistoryStore> Open(int version = -1) {
        std::unique_ptr<Database> db = Connect();
        if (!db)
            return nullptr;
        if (version >= 0) {
            EXPECT_FALSE(HistorySchema::Migrate(*db, nullptr, version).IsError());
            return nullptr;
        }
        auto store = HistoryStore::On(std::move(db));
        EXPECT_FALSE(store.IsError()) << store.GetError().message;
        return store.IsError() ? nullptr : store.ReleaseValue();
    }

    static inline std::unique_ptr<Testing::PostgresServer> server;
    static inline int databases = 0;
    Testing::TempFolder folder{"contract"};
    std::string database;
};

TEST_P(StoreContractTest, ASessionAndItsTrialsReadBackAsWritten) {
    auto store = Open();
    ASSERT_TRUE(store);
    SessionRecord session = MakeSession("Ana Núñez", GameMode::Letras, "2026-03-05T14:07:09.250Z");
    ASSERT_FALSE(store->AddSession(session).IsError());
    ASSERT_GT(session.id, 0);
    const auto trials = MakeTrials(13);
    for (const auto& t : trials)
        ASSERT_FALSE(store->AddTrial(session.id, t).IsError());

    auto read = store->Session(session.id);
    ASSERT_FALSE(read.IsError()) << read.GetError().message;
    EXPECT_EQ(*read, session);
    EXPECT_TRUE(read->interrupted());
    auto readTrials = store->Trials(session.id);
    ASSERT_FALSE(readTrials.IsError());
    EXPECT_EQ(*readTrials, trials);

    ASSERT_FALSE(store->EndSession(session.id, "2026-03-05T14:08:00.000Z", 50.75).IsError());
    read = store->Session(session.id);
    EXPECT_FALSE(read->interrupted());
    EXPECT_EQ(read->totalSeconds, 50.75);
}

TEST_P(StoreContractTest, ATrialSequenceIsStoredOncePerSession) {
    auto store = Open();
    ASSERT_TRUE(store);
    SessionRecord session = MakeSession("Ana", GameMode::Colores, "2026-03-05T14:07:09.250Z");
    ASSERT_FALSE(store->AddSession(session).IsError());
    const auto trials = MakeTrials(1);
    ASSERT_FALSE(store->AddTrial(session.id, trials[0]).IsError());
    EXPECT_TRUE(store->AddTrial(session.id, trials[0]).IsError());
    EXPECT_EQ(store->Trials(session.id)->size(), 1u);
}

TEST_P(StoreContractTest, SummariesCountJudgedTrialsAndAverageTheCorrectOnes) {
    auto store = Open();
    ASSERT_TRUE(store);
    SessionRecord session = MakeSession("Luis", GameMode::Numeros, "2026-03-05T10:00:00.000Z");
    ASSERT_FALSE(store->AddSession(session).IsError());
    using FR = Secuencia::FailReason;
    // Correct 400 and 500, one time-out, one dropped module, one replaced lighting.
    const std::vector<std::pair<FR, double>> rows = {{FR::None, 400},
                                                     {FR::Timeout, -1},
                                                     {FR::None, 500},
                                                     {FR::Disconnected, -1},
                                                     {FR::Replaced, -1}};
    int sequence = 0;
    for (auto [status, ms] : rows) {
        TrialRecord t;
        t.sequence = ++sequence;
        t.module = 1;
        t.status = status;
        t.timeMs = ms;
        ASSERT_FALSE(store->AddTrial(session.id, t).IsError());
    }
    auto athlete = store->FindAthlete("Luis");
    ASSERT_TRUE(athlete.Value());
    auto sessions = store->Sessions(**athlete);
    ASSERT_EQ(sessions->size(), 1u);
    const SessionSummary& s = sessions->front();
    EXPECT_EQ(s.trials, 5);
    EXPECT_EQ(s.correct, 2);
    EXPECT_EQ(s.judged, 3);
    EXPECT_DOUBLE_EQ(s.meanMs, 450);
    EXPECT_DOUBLE_EQ(s.accuracy, 2.0 / 3);
    EXPECT_EQ(s.virtualTrials, 0);
    EXPECT_FALSE(s.demonstration());
}

TEST_P(StoreContractTest, SummariesCountANoGoLetPassAsRight) {
    auto store = Open();
    ASSERT_TRUE(store);
    SessionRecord session = MakeSession("Eva", GameMode::IrNoIr, "2026-03-05T11:00:00.000Z");
    ASSERT_FALSE(store->AddSession(session).IsError());
    using FR = Secuencia::FailReason;
    // A hit of 300 ms, two no-go lightings let pass, a touch on one and a missed go lighting.
    const std::vector<std::pair<FR, double>> rows = {{FR::None, 300},
                                                     {FR::Withheld, -1},
                                                     {FR::Commission, -1},
                                                     {FR::Withheld, -1},
                                                     {FR::Timeout, -1}};
    std::vector<TrialRecord> trials;
    for (auto [status, ms] : rows) {
        TrialRecord& t = trials.emplace_back();
        t.sequence = static_cast<int>(trials.size());
        t.module = 1;
        t.status = status;
        t.timeMs = ms;
        t.virtualModule = t.sequence % 2 == 0;  // the 2nd and 4th on a demonstration module
        ASSERT_FALSE(store->AddTrial(session.id, t).IsError());
    }
    auto athlete = store->FindAthlete("Eva");
    ASSERT_TRUE(athlete.Value());
    auto sessions = store->Sessions(**athlete);
    ASSERT_EQ(sessions->size(), 1u);
    const SessionSummary& s = sessions->front();
    EXPECT_EQ(s.correct, 3);
    EXPECT_EQ(s.judged, 5);
    EXPECT_DOUBLE_EQ(s.meanMs, 300);
    EXPECT_DOUBLE_EQ(s.accuracy, 3.0 / 5);
    // The store's summary and the one worked from the trials agree.
    const SessionSummary worked = SessionStatistics::Summary(session, trials);
    EXPECT_EQ(worked.correct, s.correct);
    EXPECT_DOUBLE_EQ(worked.accuracy, s.accuracy);
    EXPECT_EQ(s.virtualTrials, 2);
    EXPECT_EQ(worked.virtualTrials, 2);
    EXPECT_TRUE(s.demonstration());
}

TEST_P(StoreContractTest, AthletesAreListedWithCountAndLastDateAndFoundIgnoringAccents) {
    auto store = Open();
    ASSERT_TRUE(store);
    for (auto [name, at] : {std::pair{"Núria", "2026-01-02T09:00:00.000Z"},
                            std::pair{"Núria", "2026-02-03T09:00:00.000Z"},
                            std::pair{"Nuno", "2026-01-05T09:00:00.000Z"},
                            std::pair{"Álvaro", "2026-01-01T09:00:00.000Z"}}) {
        SessionRecord s = MakeSession(name, GameMode::Colores, at);
        ASSERT_FALSE(store->AddSession(s).IsError());
    }
    auto athletes = store->Athletes();
    ASSERT_FALSE(athletes.IsError());
    ASSERT_EQ(athletes->size(), 3u);
    for (const AthleteSummary& a : *athletes) {
        if (a.name == "Núria") {
            EXPECT_EQ(a.sessions, 2);
            EXPECT_EQ(a.lastStartedAt, "2026-02-03T09:00:00.000Z");
        }
    }
    EXPECT_EQ(*store->NamesStartingWith("nu", 5), (std::vector<std::string>{"Nuno", "Núria"}));
    EXPECT_EQ(*store->NamesStartingWith("NÚR", 5), (std::vector<std::string>{"Núria"}));
    EXPECT_EQ(*store->NamesStartingWith("alv", 5), (std::vector<std::string>{"Álvaro"}));
    EXPECT_EQ(store->NamesStartingWith("n", 1)->size(), 1u);
}

TEST_P(StoreContractTest, AnUnnamedGameBelongsToSinNombreUntilItIsNamed) {
    auto store = Open();
    ASSERT_TRUE(store);
    SessionRecord s = MakeSession("", GameMode::Manual, "2026-01-01T09:00:00.000Z");
    ASSERT_FALSE(store->AddSession(s).IsError());
    EXPECT_EQ(store->Session(s.id)->athlete, "Sin nombre");
    ASSERT_FALSE(store->SetAthlete(s.id, "Eva").IsError());
    EXPECT_EQ(store->Session(s.id)->athlete, "Eva");
    EXPECT_FALSE(store->FindAthlete("Sin nombre").Value()) << "left without games";
    SessionRecord other = MakeSession("Eva", GameMode::Manual, "2026-01-02T09:00:00.000Z");
    ASSERT_FALSE(store->AddSession(other).IsError());
    ASSERT_FALSE(store->SetAthlete(s.id, "Luis").IsError());
    EXPECT_TRUE(store->FindAthlete("Eva").Value()) << "still has a game";
}

TEST_P(StoreContractTest, DeletingRemovesTheRowsBelowToo) {
    auto store = Open();
    ASSERT_TRUE(store);
    SessionRecord a = MakeSession("Ana", GameMode::Colores, "2026-01-01T09:00:00.000Z");
    SessionRecord b = MakeSession("Ana", GameMode::Colores, "2026-01-02T09:00:00.000Z");
    SessionRecord c = MakeSession("Eva", GameMode::Colores, "2026-01-02T09:00:00.000Z");
    for (SessionRecord* s : {&a, &b, &c}) {
        ASSERT_FALSE(store->AddSession(*s).IsError());
        for (const auto& t : MakeTrials(4))
            ASSERT_FALSE(store->AddTrial(s->id, t).IsError());
    }
    ASSERT_FALSE(store->DeleteSession(a.id).IsError());
    EXPECT_TRUE(store->Session(a.id).IsError());
    EXPECT_TRUE(store->Trials(a.id)->empty());
    EXPECT_EQ(store->Trials(b.id)->size(), 4u);

    ASSERT_FALSE(store->DeleteAthlete(**store->FindAthlete("Ana")).IsError());
    EXPECT_FALSE(store->FindAthlete("Ana").Value());
    EXPECT_TRUE(store->Session(b.id).IsError());
    EXPECT_TRUE(store->Trials(b.id)->empty());
    EXPECT_EQ(store->Trials(c.id)->size(), 4u);
    auto count = store->database().Query("SELECT count(*) FROM trials");
    EXPECT_EQ((*count)[0].Int(0), 4);
    EXPECT_FALSE(store->Vacuum().IsError());
}

TEST_P(StoreContractTest, ImportingASessionTwiceKeepsOneCopy) {
    auto store = Open();
    ASSERT_TRUE(store);
    SessionRecord s = MakeSession("Ana", GameMode::Colores, "2026-01-01T09:00:00.000Z");
    s.uid = "0123456789abcdef0123456789abcdef";
    s.endedAt = "2026-01-01T09:01:00.000Z";
    s.totalSeconds = 60;
    auto first = store->Import(s, MakeTrials(5));
    ASSERT_FALSE(first.IsError()) << first.GetError().message;
    EXPECT_TRUE(*first);
    auto again = store->Import(s, MakeTrials(5));
    ASSERT_FALSE(again.IsError());
    EXPECT_FALSE(*again);
    EXPECT_EQ(store->AllSessions()->size(), 1u);
}

TEST_P(StoreContractTest, AFailedImportLeavesNothingBehind) {
    auto store = Open();
    ASSERT_TRUE(store);
    SessionRecord s = MakeSession("Nadie", GameMode::Colores, "2026-01-01T09:00:00.000Z");
    s.uid = "feedfeedfeedfeedfeedfeedfeedfeed";
    auto trials = MakeTrials(3);
    trials[2].sequence = 1;  // the same sequence twice: the third insert fails
    EXPECT_TRUE(store->Import(s, trials).IsError());
    EXPECT_TRUE(store->AllSessions()->empty());
    EXPECT_FALSE(store->FindAthlete("Nadie").Value());
}

TEST_P(StoreContractTest, AnOlderStoreIsBackedUpAndMigratedWithItsData) {
    Open(1);  // a store as the first version left it
    {
        std::unique_ptr<Database> db = Connect();
        ASSERT_TRUE(db);
        ASSERT_EQ(*HistorySchema::VersionOf(*db), 1);
        ASSERT_FALSE(db->ExecuteScript(
                           "INSERT INTO athletes (name, created_at) VALUES ('Ana', 'x');"
                           "INSERT INTO sessions (uid, athlete_id, mode, settings, layout, "
                           "started_at, program_version) VALUES ('u1', 1, 'colores', '{}', '[]', "
                           "'2026-01-01T09:00:00.000Z', '0.1')")
                         .IsError());
    }
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->backupPath().empty());
    EXPECT_EQ(*HistorySchema::VersionOf(store->database()), HistorySchema::LatestVersion());
    auto sessions = store->AllSessions();
    ASSERT_EQ(sessions->size(), 1u);
    EXPECT_EQ(sessions->front().athlete, "Ana");
    EXPECT_EQ(sessions->front().hub, "");
    if (GetParam() == Backend::Sqlite) {
        // The copy is a whole store of the old version.
        auto copy = SqliteDatabase::Open(store->backupPath());
        ASSERT_FALSE(copy.IsError());
        EXPECT_EQ(*HistorySchema::VersionOf(**copy), 1);
        EXPECT_EQ((*(*copy)->Query("SELECT count(*) FROM sessions"))[0].Int(0), 1);
    } else {
        auto rows = store->database().Query(
            "SELECT count(*) FROM information_schema.tables WHERE table_schema LIKE "
            "'brellix_backup_v1_%'");
        EXPECT_EQ((*rows)[0].Int(0), 4);  // athletes, sessions, trials, brellix_schema
    }
}

// A store of the version before the coach's baselines keeps its sessions, and then keeps a
// choice per session: it goes with the session, to another athlete or away.
TEST_P(StoreContractTest, TheCoachsBaselineIsKeptPerSessionAfterTheMigration) {
    Open(6);
    {
        std::unique_ptr<Database> db = Connect();
        ASSERT_TRUE(db);
        ASSERT_FALSE(db->ExecuteScript(
                           "INSERT INTO athletes (name, created_at, uid) VALUES ('Ana', 'x', "
                           "'a1'), ('Eva', 'x', 'e1');"
                           "INSERT INTO sessions (uid, athlete_id, mode, settings, layout, "
                           "started_at, program_version) VALUES ('u1', 1, 'colores', '{}', '[]', "
                           "'2026-01-01T09:00:00.000Z', '0.1'), ('u2', 1, 'colores', '{}', '[]', "
                           "'2026-01-02T09:00:00.000Z', '0.1'), ('u3', 1, 'colores', '{}', '[]', "
                           "'2026-01-03T09:00:00.000Z', '0.1')")
                         .IsError());
    }
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->backupPath().empty());
    const auto ana = *store->FindAthlete("Ana").Value();
    const auto eva = *store->FindAthlete("Eva").Value();
    std::vector<std::int64_t> ids;
    const auto sessions = store->AllSessions(ana);
    ASSERT_FALSE(sessions.IsError());
    for (const SessionRecord& s : *sessions)
        ids.push_back(s.id);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_TRUE(store->BaselineChoices(ana)->empty());

    ASSERT_FALSE(store->ChooseBaseline(ids, std::vector<std::int64_t>{ids[0], ids[2]}).IsError());
    using Choices = std::map<std::int64_t, bool>;
    EXPECT_EQ(*store->BaselineChoices(ana),
              (Choices{{ids[0], true}, {ids[1], false}, {ids[2], true}}));
    // Chosen again: the new choice replaces the old one.
    ASSERT_FALSE(store->ChooseBaseline(ids, std::vector<std::int64_t>{ids[1]}).IsError());
    EXPECT_EQ(*store->BaselineChoices(ana),
              (Choices{{ids[0], false}, {ids[1], true}, {ids[2], false}}));
    ASSERT_FALSE(store->DeleteSession(ids[0]).IsError());
    EXPECT_EQ(*store->BaselineChoices(ana), (Choices{{ids[1], true}, {ids[2], false}}));
    ASSERT_EQ(*store->MergeAthlete(ana, eva), 2);
    EXPECT_EQ(*store->BaselineChoices(eva), (Choices{{ids[1], true}, {ids[2], false}}));
    ASSERT_FALSE(store->ProposeBaseline(std::vector<std::int64_t>{ids[1], ids[2]}).IsError());
    EXPECT_TRUE(store->BaselineChoices(eva)->empty());
}

// A step that fails leaves the store at its version; trying again later does not copy it again.
TEST_P(StoreContractTest, AMigrationTriedTwiceIsBackedUpOnce) {
    Open(1);
    {
        std::unique_ptr<Database> db = Connect();
        ASSERT_TRUE(db);
        // The second step adds this column: it fails while the column is there.
        ASSERT_FALSE(db->ExecuteScript("ALTER TABLE sessions ADD COLUMN hub TEXT").IsError());
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto store = HistoryStore::On(Connect());
        ASSERT_TRUE(store.IsError());
    }
    std::unique_ptr<Database> db = Connect();
    EXPECT_EQ(*HistorySchema::VersionOf(*db), 1);
    if (GetParam() == Backend::Sqlite) {
        int copies = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path))
            copies += entry.path().extension() == ".bak";
        EXPECT_EQ(copies, 1);
    } else {
        auto rows = db->Query(
            "SELECT count(*) FROM information_schema.schemata WHERE schema_name LIKE "
            "'brellix_backup_v1%'");
        EXPECT_EQ((*rows)[0].Int(0), 1);
    }
}

// Tables of the history's names that another program made are not taken over.
TEST_P(StoreContractTest, TablesOfAnotherProgramAreRefused) {
    if (GetParam() == Backend::Sqlite) {
        // Another program's file, in its own journal mode: refused at the open, before the log
        // mode is written into its header.
        const std::filesystem::path path = folder.path / "historial.sqlite3";
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE notas (texto TEXT)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
        const std::string before = Testing::ReadBytes(path);
        auto db = SqliteDatabase::Open(path);
        ASSERT_TRUE(db.IsError());
        EXPECT_NE(db.GetError().message.find("no es un historial de Brellix"), std::string::npos);
        EXPECT_EQ(Testing::ReadBytes(path), before);
        return;
    }
    {
        std::unique_ptr<Database> db = Connect();
        ASSERT_TRUE(db);
        ASSERT_FALSE(db->ExecuteScript("CREATE TABLE athletes (nombre TEXT)").IsError());
    }
    auto store = HistoryStore::On(Connect());
    ASSERT_TRUE(store.IsError());
    EXPECT_NE(store.GetError().message.find("no es un historial de Brellix"), std::string::npos)
        << store.GetError().message;
    std::unique_ptr<Database> db = Connect();
    EXPECT_EQ(*HistorySchema::VersionOf(*db), 0);
}

TEST_P(StoreContractTest, ANewerStoreIsRefusedUntouched) {
    auto store = Open();
    ASSERT_TRUE(store);
    ASSERT_FALSE(
        store->database().ExecuteScript("UPDATE brellix_schema SET version = 99").IsError());
    SessionRecord s = MakeSession("Ana", GameMode::Colores, "2026-01-01T09:00:00.000Z");
    ASSERT_FALSE(store->AddSession(s).IsError());
    store.reset();

    auto again = HistoryStore::On(Connect());
    ASSERT_TRUE(again.IsError());
    EXPECT_NE(again.GetError().message.find("versión más nueva"), std::string::npos);
    std::unique_ptr<Database> db = Connect();
    EXPECT_EQ(*HistorySchema::VersionOf(*db), 99);
    EXPECT_EQ((*db->Query("SELECT count(*) FROM sessions"))[0].Int(0), 1);
}

TEST_P(StoreContractTest, ALockedStoreIsReportedAndWorksOnceReleased) {
    auto store = Open();
    ASSERT_TRUE(store);
    SessionRecord first = MakeSession("Ana", GameMode::Colores, "2026-01-01T09:00:00.000Z");
    ASSERT_FALSE(store->AddSession(first).IsError());
    // Another program holds the write lock.
    std::unique_ptr<Database> other = Connect();
    ASSERT_TRUE(other);
    ASSERT_FALSE(other->Begin().IsError());
    // (SQLite's Begin takes it already.)
    if (GetParam() == Backend::Postgres) {
        ASSERT_FALSE(other->Execute("LOCK TABLE sessions IN EXCLUSIVE MODE").IsError());
    }
    SessionRecord second = MakeSession("Eva", GameMode::Colores, "2026-01-02T09:00:00.000Z");
    Status locked = store->AddSession(second);
    ASSERT_TRUE(locked.IsError());
    EXPECT_NE(locked.GetError().message.find("bloqueado"), std::string::npos)
        << locked.GetError().message;
    ASSERT_FALSE(other->Rollback().IsError());
    ASSERT_FALSE(store->AddSession(second).IsError());
    EXPECT_EQ(store->AllSessions()->size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreContractTest,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres), Name);

// What only a server has: roles that may only read, and a server that is not there.
class PostgresStoreTest : public StoreContractTest {
  protected:
    Backend backend() const override { return Backend::Postgres; }
};

// A hub that may only read the shared store (its role has no right to write) says so.
TEST_F(PostgresStoreTest, AStoreOnlyReadableIsReportedAsReadOnly) {
    ASSERT_TRUE(Open());
    {
        std::unique_ptr<Database> admin = Connect();
        ASSERT_FALSE(admin
                         ->ExecuteScript("DROP ROLE IF EXISTS lector; CREATE ROLE lector LOGIN; "
                                         "GRANT SELECT ON ALL TABLES IN SCHEMA public TO lector")
                         .IsError());
    }
    const std::string uri = server->Uri(database);
    auto reader = PostgresDatabase::Connect("postgresql://lector@" + uri.substr(uri.find('@') + 1));
    ASSERT_FALSE(reader.IsError()) << reader.GetError().message;
    auto store = HistoryStore::On(reader.ReleaseValue());
    ASSERT_FALSE(store.IsError()) << store.GetError().message;
    SessionRecord s = MakeSession("Ana", GameMode::Colores, "2026-01-01T09:00:00.000Z");
    Status refused = (*store)->AddSession(s);
    ASSERT_TRUE(refused.IsError());
    EXPECT_NE(refused.GetError().message.find("solo lectura"), std::string::npos)
        << refused.GetError().message;
    EXPECT_FALSE((*store)->Athletes().IsError());
}

TEST_F(PostgresStoreTest, AServerThatDoesNotAnswerIsReported) {
    // A loopback port nothing listens on.
    auto stopped = Testing::FreeTcpPort();
    auto db = PostgresDatabase::Connect(
        "postgresql://brellix@127.0.0.1:" + std::to_string(stopped) + "/postgres");
    ASSERT_TRUE(db.IsError());
    EXPECT_NE(db.GetError().message.find("no acepta conexiones"), std::string::npos)
        << db.GetError().message;
}

}  // namespace
}  // namespace Brellix
