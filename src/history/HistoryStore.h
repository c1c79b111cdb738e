#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history/Database.h"
#include "history/SessionRecord.h"
#include "history/TrialRecord.h"
#include "platform/engine/ErrorOr.h"

namespace Brellix {

// The athletes, their sessions and every trial, in a SQL database (a SQLite file by default, or a
// PostgreSQL server that several hubs share). Opening brings the schema to the newest version.
// Every write is one transaction, so what a call reports as done stays done whatever happens to
// the program afterwards.
class HistoryStore {
  public:
    enum class Access { ReadWrite, ReadOnly };

    // ~/.local/share/brellix/historial.sqlite3 ($XDG_DATA_HOME respected).
    static std::filesystem::path DefaultPath();
    // 32 hex digits, 128 random bits: a session's or an athlete's identity in every store.
    static std::string NewUid();
    // Whether `location` names a PostgreSQL server rather than a file.
    static bool IsServer(std::string_view location);
    // `location`: empty for the default file, a postgresql:// (or postgres://) address, or a path.
    static ErrorOr<std::unique_ptr<HistoryStore>> Open(std::string_view location,
                                                       Access access = Access::ReadWrite);
    // On a database already open (tests, the benchmark); migrates it unless read-only.
    static ErrorOr<std::unique_ptr<HistoryStore>> On(std::unique_ptr<Database> database,
                                                     Access access = Access::ReadWrite);

    Database& database() { return *_db; }
    std::string Where() const { return _db->Where(); }
    bool readOnly() const { return _access == Access::ReadOnly; }
    // The copy this open made before migrating; empty when there was nothing to migrate.
    const std::string& backupPath() const { return _backupPath; }

    // Recording.
    ErrorOr<std::int64_t> AthleteId(std::string_view name);
    // Stores `session` (its uid made when empty) and sets its id.
    Status AddSession(SessionRecord& session);
    Status AddTrial(std::int64_t session, const TrialRecord& trial);
    ErrorOr<bool> HasTrial(std::int64_t session, int sequence);
    Status EndSession(std::int64_t session, const std::string& endedAt, double totalSeconds);
    // Moves the session to the athlete `name` (made if new); the one it leaves goes when it has no
    // other session.
    Status SetAthlete(std::int64_t session, std::string_view name);
    Status SetDescription(std::int64_t session, std::string_view description);

    // Reading.
    ErrorOr<std::vector<AthleteSummary>> Athletes();
    // Up to `limit` names that start with `prefix`, ignoring case and accents, by name.
    ErrorOr<std::vector<std::string>> NamesStartingWith(std::string_view prefix, int limit);
    ErrorOr<std::optional<std::int64_t>> FindAthlete(std::string_view name);
    // One athlete's sessions of every drill, oldest first, counted and averaged.
    ErrorOr<std::vector<SessionSummary>> Sessions(std::int64_t athlete);
    ErrorOr<SessionRecord> Session(std::int64_t id);
    ErrorOr<std::optional<std::int64_t>> FindSession(std::string_view uid);
    // Whole sessions, oldest first: one athlete's, or every one.
    ErrorOr<std::vector<SessionRecord>> AllSessions(std::optional<std::int64_t> athlete = {});
    ErrorOr<std::vector<TrialRecord>> Trials(std::int64_t session);
    // Every athlete's sessions of one drill, oldest first, counted and averaged in one query, with
    // the coach's choice of baseline; the records carry their athlete, settings, times and end.
    struct DrillSession {
        SessionRecord record;
        SessionSummary summary;
        std::optional<bool> baselineChoice;
    };
    ErrorOr<std::vector<DrillSession>> DrillSessions(GameMode mode);

    // The baseline a coach chose for one trend: of its `sessions`, `chosen` form the baseline
    // (the sessions played later are judged against it). ProposeBaseline gives the trend back
    // the baseline the program proposes.
    Status ChooseBaseline(std::span<const std::int64_t> sessions,
                          std::span<const std::int64_t> chosen);
    Status ProposeBaseline(std::span<const std::int64_t> sessions);
    // One athlete's sessions the coach placed in (true) or out of (false) a chosen baseline.
    ErrorOr<std::map<std::int64_t, bool>> BaselineChoices(std::int64_t athlete);

    // Makes `from` and `into` one athlete, `into`: `from`'s sessions move to `into` and `from`
    // goes; the merge is kept (athlete_merges) so a club's other stores make it too. `into` takes
    // `from`'s name when it only bore it with a hub's mark ("Ana (central-2)" into "Ana"'s
    // place). Returns how many sessions moved.
    ErrorOr<int> MergeAthlete(std::int64_t from, std::int64_t into);
    // The same on `db`, in a transaction (a savepoint of one already open).
    static ErrorOr<int> MergeOn(Database& db, std::int64_t from, std::int64_t into);

    // Removing; the rows are really gone (Vacuum gives their space back).
    Status DeleteAthlete(std::int64_t id);
    Status DeleteSession(std::int64_t id);
    Status Vacuum() { return _db->Vacuum(); }
    // Refreshes the statistics the database plans its queries with, after many rows came at once.
    Status Analyze() { return _db->Execute("ANALYZE"); }

    // A session read from a file, with its trials, in one transaction. False, and nothing
    // written, when a session with its uid is stored already.
    ErrorOr<bool> Import(SessionRecord session, const std::vector<TrialRecord>& trials);

  private:
    HistoryStore(std::unique_ptr<Database> db, Access access)
        : _db(std::move(db)), _access(access) {}
    ErrorOr<std::vector<SessionRecord>> SessionsWhere(std::string_view where,
                                                      std::span<const SqlValue> params);

    std::unique_ptr<Database> _db;
    Access _access;
    std::string _backupPath;
};

}  // namespace Brellix
