#include <gtest/gtest.h>

#include "HistoryFixture.h"
#include "history/HistoryStore.h"
#include "history/SqliteDatabase.h"

namespace Brellix {
namespace {

using Testing::MakeSession;

class StoreInput : public ::testing::Test {
  protected:
    void SetUp() override {
        auto db = SqliteDatabase::Open(folder.path / "historial.sqlite3");
        ASSERT_FALSE(db.IsError()) << db.GetError().message;
        auto opened = HistoryStore::On(db.ReleaseValue());
        ASSERT_FALSE(opened.IsError()) << opened.GetError().message;
        store = opened.ReleaseValue();
        session = MakeSession("Ana", GameMode::Colores, "2026-01-01T09:00:00.000Z");
        ASSERT_FALSE(store->AddSession(session).IsError());
    }

    Testing::TempFolder folder{"input"};
    std::unique_ptr<HistoryStore> store;
    SessionRecord session;
};

TEST_F(StoreInput, ACorrectTrialWithoutATimeIsRefused) {
    TrialRecord t;
    t.sequence = 1;
    t.module = 1;
    t.timeMs = -1;  // correct, but never timed
    const Status added = store->AddTrial(session.id, t);
    ASSERT_TRUE(added.IsError());
    EXPECT_NE(added.GetError().message.find("correcto sin tiempo"), std::string::npos)
        << added.GetError().message;
    EXPECT_TRUE(store->Trials(session.id)->empty());
    t.status = Secuencia::FailReason::Timeout;  // a time-out has no time: stored
    EXPECT_FALSE(store->AddTrial(session.id, t).IsError());
}

// A layout edited by hand into something the program never writes used to abort every later
// read of the session with an uncaught exception.
TEST_F(StoreInput, ALayoutThatIsNotTheProgramsReadsAsNone) {
    for (const char* layout : {R"([{"module":"one"}])", R"({"module":1})", "no es JSON"}) {
        SCOPED_TRACE(layout);
        const std::array<SqlValue, 2> values{SqlValue{std::string(layout)}, SqlValue{session.id}};
        ASSERT_FALSE(store->database()
                         .Execute("UPDATE sessions SET layout = $1 WHERE id = $2", values)
                         .IsError());
        auto read = store->Session(session.id);
        ASSERT_FALSE(read.IsError()) << read.GetError().message;
        EXPECT_TRUE(read->layout.empty());
    }
}

}  // namespace
}  // namespace Brellix
