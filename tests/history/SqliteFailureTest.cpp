#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "HistoryFixture.h"
#include "history/HistoryRecorder.h"
#include "history/HistoryStore.h"
#include "history/SqliteDatabase.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

namespace Brellix {
namespace {

using Testing::MakeSession;
using Testing::MakeTrials;
using Testing::ReadBytes;

bool Mentions(const Error& error, const char* words) {
    return error.message.find(words) != std::string::npos;
}

class SqliteStore : public ::testing::Test {
  protected:
    Testing::TempFolder folder{"sqlite"};
    std::filesystem::path path = folder.path / "historial.sqlite3";

    std::unique_ptr<HistoryStore> MakeStoreWithOneSession() {
        auto store = HistoryStore::Open(path.string());
        EXPECT_FALSE(store.IsError());
        SessionRecord s = MakeSession("Ana", GameMode::Colores, "2026-01-01T09:00:00.000Z");
        EXPECT_FALSE((*store)->AddSession(s).IsError());
        return store.ReleaseValue();
    }
};

TEST_F(SqliteStore, TheDefaultFileFollowsXdgDataHomeAndIsPrivate) {
    ::setenv("XDG_DATA_HOME", folder.path.c_str(), 1);
    EXPECT_EQ(HistoryStore::DefaultPath(), folder.path / "brellix" / "historial.sqlite3");
    auto store = HistoryStore::Open("");
    ::unsetenv("XDG_DATA_HOME");
    ASSERT_FALSE(store.IsError()) << store.GetError().message;
    struct stat info {};
    ASSERT_EQ(::stat((folder.path / "brellix" / "historial.sqlite3").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    auto mode = (*store)->database().Query("PRAGMA journal_mode");
    EXPECT_EQ((*mode)[0].Text(0), "wal");
    auto keys = (*store)->database().Query("PRAGMA foreign_keys");
    EXPECT_EQ((*keys)[0].Int(0), 1);
}

TEST_F(SqliteStore, AFileThatIsNotADatabaseIsReportedAndLeftAsItWas) {
    {
        std::ofstream junk(path, std::ios::binary);
        for (int i = 0; i < 4096; ++i)
            junk.put(static_cast<char>(i * 7));
    }
    const std::string before = ReadBytes(path);
    auto store = HistoryStore::Open(path.string());
    ASSERT_TRUE(store.IsError());
    EXPECT_TRUE(Mentions(store.GetError(), "dañado")) << store.GetError().message;
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(SqliteStore, ADamagedPageIsReportedWithoutLosingTheFile) {
    MakeStoreWithOneSession().reset();
    // Overwrite the page of the sessions table in the middle of the file.
    std::string bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 8192u);
    for (std::size_t i = 4096; i < 8192; ++i)
        bytes[i] = '\xAA';
    std::filesystem::remove(path.string() + "-wal");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    // Found at the open or at the first read of the damaged table.
    std::string message;
    if (auto store = HistoryStore::Open(path.string()); store.IsError())
        message = store.GetError().message;
    else if (auto sessions = (*store)->AllSessions(); sessions.IsError())
        message = sessions.GetError().message;
    EXPECT_NE(message.find("dañado"), std::string::npos) << message;
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST_F(SqliteStore, AWriteProtectedStoreIsReportedAsReadOnlyAndStillReads) {
    MakeStoreWithOneSession().reset();
    ::chmod(path.c_str(), 0444);
    ::chmod(folder.path.c_str(), 0555);
    // Root writes anything: the check runs in a child that has given up root.
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                std::_Exit(3);
            auto store = HistoryStore::Open(path.string());
            if (!store.IsError() || !Mentions(store.GetError(), "solo lectura"))
                std::_Exit(1);
            auto reading = HistoryStore::Open(path.string(), HistoryStore::Access::ReadOnly);
            std::_Exit(!reading.IsError() && (*reading)->AllSessions()->size() == 1 ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
    ::chmod(folder.path.c_str(), 0755);
}

// The recorder keeps a game going while the store is locked, shows why, and writes everything
// once the store is free again.
TEST_F(SqliteStore, TheRecorderKeepsTrialsWhileLockedAndWritesThemLater) {
    MakeStoreWithOneSession().reset();
    auto object = Object::Make("Juego");
    Text& status = object->AddComponent<Text>();
    HistoryRecorder& recorder = object->AddComponent<HistoryRecorder>();
    recorder.location = path.string();
    recorder.statusTexts = {status};

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    recorder.BeginSession(MakeSession("Luis", GameMode::Colores, ""));
    for (const TrialRecord& t : MakeTrials(3))
        recorder.Record(t);
    recorder.Settle();
    EXPECT_EQ(status.text,
              "Historial: El historial está bloqueado por otro programa. El juego sigue.");
    EXPECT_EQ(recorder.unsavedCount(), 3u);
    EXPECT_FALSE(recorder.sessionId());
    recorder.EndSession(12.5);
    recorder.Settle();
    EXPECT_EQ(status.text,
              "Historial: 3 secuencias no se guardaron en el historial: El historial está "
              "bloqueado por otro programa.");

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    recorder.RetryNow();
    recorder.Settle();
    EXPECT_EQ(status.text, "");
    EXPECT_EQ(recorder.unsavedCount(), 0u);
    ASSERT_TRUE(recorder.sessionId());
    auto store = HistoryStore::Open(path.string());
    auto session = (*store)->Session(*recorder.sessionId());
    EXPECT_EQ(session->athlete, "Luis");
    EXPECT_FALSE(session->interrupted());
    auto trials = (*store)->Trials(*recorder.sessionId());
    ASSERT_EQ(trials->size(), 3u);
    EXPECT_EQ((*trials)[2].sequence, 3);
    EXPECT_EQ((*store)->AllSessions()->size(), 2u);  // the first one is still there
}

TEST_F(SqliteStore, TheRecorderNamesTheAthleteTypedAfterTheGame) {
    auto object = Object::Make("Juego");
    HistoryRecorder& recorder = object->AddComponent<HistoryRecorder>();
    recorder.location = path.string();
    recorder.BeginSession(MakeSession("", GameMode::Letras, ""));
    recorder.Record(MakeTrials(1)[0]);
    recorder.EndSession(3);
    recorder.Settle();
    ASSERT_TRUE(recorder.sessionId());
    EXPECT_EQ(recorder.Reader()->Session(*recorder.sessionId())->athlete, "Sin nombre");
    recorder.SetAthlete("Marta");
    recorder.SetDescription("Tras el calentamiento");
    recorder.Settle();
    auto session = recorder.Reader()->Session(*recorder.sessionId());
    EXPECT_EQ(session->athlete, "Marta");
    EXPECT_EQ(session->description, "Tras el calentamiento");
}

// A trial no store would take (a correct touch without a time) is set aside and said as lost,
// with its reason: the trials after it are still written, not held behind it for good.
TEST_F(SqliteStore, ATrialNoStoreWouldTakeIsSaidAsLostAndDoesNotHoldBackTheRest) {
    auto object = Object::Make("Juego");
    Text& status = object->AddComponent<Text>();
    HistoryRecorder& recorder = object->AddComponent<HistoryRecorder>();
    recorder.location = path.string();
    recorder.statusTexts = {status};
    recorder.BeginSession(MakeSession("Ana", GameMode::Colores, ""));
    std::vector<TrialRecord> trials = MakeTrials(12);
    trials[5].status = Secuencia::FailReason::None;
    trials[5].timeMs = -1;
    for (const TrialRecord& t : trials)
        recorder.Record(t);
    recorder.EndSession(12);
    const std::string lost = recorder.Finish(std::chrono::seconds(30));
    EXPECT_EQ(lost.rfind("1 secuencia no se guardó en el historial: el intento 6 no es válido", 0),
              0u)
        << lost;
    EXPECT_EQ(recorder.unsavedCount(), 1u);
    EXPECT_NE(status.text.find("1 secuencia no se guardó"), std::string::npos) << status.text;
    auto stored = recorder.Reader()->Trials(*recorder.sessionId());
    ASSERT_EQ(stored->size(), 11u);
    EXPECT_EQ(stored->back().sequence, 12);

    // The next game starts with nothing lost.
    recorder.BeginSession(MakeSession("Ana", GameMode::Colores, ""));
    recorder.Record(MakeTrials(1)[0]);
    recorder.EndSession(1);
    EXPECT_EQ(recorder.Finish(std::chrono::seconds(30)), "");
    EXPECT_EQ(recorder.unsavedCount(), 0u);
}

// A writer's queue that is full leaves the records with the recorder, which hands them over as
// the queue makes room: none is lost and their order holds.
TEST_F(SqliteStore, TrialsBeyondAFullQueueWaitAndAreWrittenInOrder) {
    auto object = Object::Make("Juego");
    HistoryRecorder& recorder = object->AddComponent<HistoryRecorder>();
    recorder.location = path.string();
    recorder.queueCapacity = 2;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    recorder.BeginSession(MakeSession("Eva", GameMode::Colores, ""));
    recorder.Settle();
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (const TrialRecord& t : MakeTrials(20))
        recorder.Record(t);
    EXPECT_EQ(recorder.unsavedCount(), 20u);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    recorder.EndSession(20);
    EXPECT_EQ(recorder.Finish(std::chrono::seconds(30)), "");
    auto trials = recorder.Reader()->Trials(*recorder.sessionId());
    ASSERT_EQ(trials->size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ((*trials)[static_cast<std::size_t>(i)].sequence, i + 1);
    EXPECT_FALSE(recorder.Reader()->Session(*recorder.sessionId())->interrupted());
}

// Whatever keeps the store from taking a game, the trials are counted and the reason given in
// Spanish at the end, and a store that is not to be written is left as it was.
TEST_F(SqliteStore, TrialsAStoreCannotTakeAreCountedWithTheReason) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> prepare;
        SqliteDatabase::Options options;
        const char* reason;
    };
    sqlite3* holder = nullptr;
    SqliteDatabase::Options readOnly, full;
    readOnly.access = SqliteDatabase::Access::ReadOnly;
    full.maxPages = 1;  // set below to the pages the file has
    const std::vector<Case> cases = {
        {"locked",
         [&](const std::filesystem::path& file) {
             ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr),
                       SQLITE_OK);
         },
         {},
         "El historial está bloqueado por otro programa"},
        {"read-only", [](const std::filesystem::path&) {}, readOnly,
         "El historial es de solo lectura"},
        {"full", [](const std::filesystem::path&) {}, full, "No queda espacio para el historial"},
        {"newer",
         [](const std::filesystem::path& file) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(db, "UPDATE brellix_schema SET version = 99", nullptr, nullptr,
                                    nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         },
         {},
         "El historial es de una versión más nueva de Brellix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = folder.path / (std::string(c.name) + ".sqlite3");
        SqliteDatabase::Options options = c.options;
        {
            auto made = HistoryStore::Open(file.string());
            ASSERT_FALSE(made.IsError()) << made.GetError().message;
            if (options.maxPages > 0)
                options.maxPages = static_cast<int>(
                    (*made)->database().Query("PRAGMA page_count")->front().Int(0));
        }
        c.prepare(file);
        const std::string before = ReadBytes(file);

        auto object = Object::Make("Juego");
        HistoryRecorder& recorder = object->AddComponent<HistoryRecorder>();
        recorder.location = file.string();
        recorder.opener = [file, options]() -> ErrorOr<std::unique_ptr<HistoryStore>> {
            auto db = TRY(SqliteDatabase::Open(file, options));
            return HistoryStore::On(std::move(db));
        };
        recorder.BeginSession(MakeSession("Ana", GameMode::Colores, ""));
        for (TrialRecord t : MakeTrials(3)) {
            t.symbol.assign(6000, 'x');  // more than the pages a full store has left
            recorder.Record(t);
        }
        recorder.EndSession(3);
        EXPECT_EQ(recorder.Finish(std::chrono::milliseconds(0)),
                  std::string("3 secuencias no se guardaron en el historial: ") + c.reason);
        if (std::string(c.name) != "full") {
            EXPECT_EQ(ReadBytes(file), before);
        }
        if (holder) {
            sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(holder);
            holder = nullptr;
        }
    }
}

TEST(LostLine, SaysOneSequenceInTheSingular) {
    EXPECT_EQ(HistoryRecorder::LostLine(1, "motivo"),
              "1 secuencia no se guardó en el historial: motivo");
    EXPECT_EQ(HistoryRecorder::LostLine(2, "motivo"),
              "2 secuencias no se guardaron en el historial: motivo");
    EXPECT_EQ(HistoryRecorder::LostLine(0, "motivo"),
              "La sesión no se guardó en el historial: motivo");
}

}  // namespace
}  // namespace Brellix
