#include "history/HistoryStore.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

#include "history/HistoryNames.h"
#include "history/HistorySchema.h"
#include "history/NameFold.h"
#include "history/PostgresDatabase.h"
#include "history/SqliteDatabase.h"
#include "history/TileLayout.h"
#include "history/Timestamp.h"
#include "history/TrialCheck.h"
#include "platform/files/AppFolders.h"
#include "platform/log/Log.h"

namespace Brellix {

namespace {

SqlValue Known(double value) {
    return value < 0 ? SqlValue{} : SqlValue{value};
}

SqlValue Int(std::int64_t value) {
    return SqlValue{value};
}

SqlValue Str(std::string_view text) {
    return SqlValue{std::string(text)};
}

constexpr const char* SessionColumns =
    "s.id, s.uid, a.name, s.mode, s.settings, s.layout, s.description, s.started_at, s.ended_at, "
    "s.total_seconds, s.program_version, s.picture_path, s.hub";

// A session's trials counted and averaged, as a list shows them (every query that summarises
// sessions groups its rows by session and joins trials as t).
constexpr const char* SummaryColumns =
    "count(t.sequence), "
    "sum(CASE WHEN t.status IN ('correcto', 'no_ir_respetado') THEN 1 ELSE 0 END), "
    "sum(CASE WHEN t.status IN ('desconectado', 'reemplazado', 'sin_respuesta') THEN 0 WHEN "
    "t.status IS NULL THEN 0 ELSE 1 END), "
    "avg(CASE WHEN t.status = 'correcto' THEN t.time_ms END), "
    "sum(CASE WHEN t.virtual_module <> 0 THEN 1 ELSE 0 END)";

// The counts of SummaryColumns, read from `first` on.
SessionSummary SummaryOf(const SqlRow& row, std::size_t first) {
    SessionSummary s;
    s.trials = static_cast<int>(row.Int(first));
    s.correct = static_cast<int>(row.Int(first + 1));
    s.judged = static_cast<int>(row.Int(first + 2));
    s.meanMs = row.Real(first + 3, -1);
    s.virtualTrials = static_cast<int>(row.Int(first + 4));
    s.accuracy = s.judged > 0 ? static_cast<double>(s.correct) / s.judged : -1;
    return s;
}

SessionRecord SessionOf(const SqlRow& row) {
    SessionRecord s;
    s.id = row.Int(0);
    s.uid = row.Text(1);
    s.athlete = row.Text(2);
    s.mode = HistoryNames::Mode(row.Text(3)).value_or(GameMode::None);
    s.settings = row.Text(4);
    // A layout this program did not write (another hub, a hand edit) must not stop the reading
    // of the session and its trials: it is left out, and the log says so.
    if (auto layout = TileLayout::Read(row.Text(5)))
        s.layout = layout.ReleaseValue();
    else
        Log::Warning("La sesión " + std::to_string(s.id) +
                     " tiene una disposición de módulos que no se puede leer (" +
                     layout.GetError().message + "); se deja fuera");
    s.description = row.Text(6);
    s.startedAt = row.Text(7);
    s.endedAt = row.Text(8);
    s.totalSeconds = row.Real(9, -1);
    s.programVersion = row.Text(10);
    s.picturePath = row.Text(11);
    s.hub = row.Text(12);
    return s;
}

}  // namespace

std::string HistoryStore::NewUid() {
    std::random_device random;
    std::array<std::uint32_t, 4> words{random(), random(), random(), random()};
    char text[40];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", words[0], words[1], words[2], words[3]);
    return text;
}

std::filesystem::path HistoryStore::DefaultPath() {
    return AppFolders::PersistentData() / "historial.sqlite3";
}

bool HistoryStore::IsServer(std::string_view location) {
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

ErrorOr<std::unique_ptr<HistoryStore>> HistoryStore::Open(std::string_view location,
                                                          Access access) {
    std::unique_ptr<Database> db;
    if (IsServer(location)) {
        db = TRY(PostgresDatabase::Connect(location));
    } else {
        SqliteDatabase::Options options;
        options.access = access == Access::ReadWrite ? SqliteDatabase::Access::ReadWrite
                                                     : SqliteDatabase::Access::ReadOnly;
        const std::filesystem::path path =
            location.empty() ? DefaultPath() : std::filesystem::path(location);
        if (access == Access::ReadOnly && !std::filesystem::exists(path))
            return Error{"Todavía no hay historial en " + path.string()};
        db = TRY(SqliteDatabase::Open(path, options));
    }
    return On(std::move(db), access);
}

ErrorOr<std::unique_ptr<HistoryStore>> HistoryStore::On(std::unique_ptr<Database> database,
                                                        Access access) {
    std::unique_ptr<HistoryStore> store(new HistoryStore(std::move(database), access));
    if (access == Access::ReadWrite) {
        TRY(HistorySchema::Migrate(*store->_db, &store->_backupPath));
    } else {
        const int version = TRY(HistorySchema::VersionOf(*store->_db));
        if (version != HistorySchema::LatestVersion())
            return Error{"El historial de " + store->Where() + " es de la versión " +
                         std::to_string(version) + " y Brellix lee la " +
                         std::to_string(HistorySchema::LatestVersion())};
    }
    return store;
}

ErrorOr<std::optional<std::int64_t>> HistoryStore::FindAthlete(std::string_view name) {
    const SqlValue key = Str(name);
    SqlRows rows = TRY(_db->Query("SELECT id FROM athletes WHERE name = $1", std::span(&key, 1)));
    if (rows.empty())
        return std::optional<std::int64_t>{};
    return std::optional<std::int64_t>{rows[0].Int(0)};
}

ErrorOr<std::int64_t> HistoryStore::AthleteId(std::string_view name) {
    if (auto found = TRY(FindAthlete(name)))
        return *found;
    const std::array<SqlValue, 3> values{Str(name), Str(Timestamp::Now()), Str(NewUid())};
    SqlRows rows = TRY(_db->Query(
        "INSERT INTO athletes (name, created_at, uid) VALUES ($1, $2, $3) ON CONFLICT (name) DO "
        "NOTHING RETURNING id",
        values));
    if (!rows.empty())
        return rows[0].Int(0);
    // Another hub added the same name meanwhile.
    if (auto found = TRY(FindAthlete(name)))
        return *found;
    return Error{"No se pudo guardar el atleta " + std::string(name)};
}

Status HistoryStore::AddSession(SessionRecord& session) {
    if (session.uid.empty())
        session.uid = NewUid();
    if (session.athlete.empty())
        session.athlete = HistoryNames::NoName;
    if (session.hub.empty()) {
        char host[256] = {};
        if (gethostname(host, sizeof host - 1) == 0)
            session.hub = host;
    }
    return _db->InTransaction([&]() -> Status {
        const std::int64_t athlete = TRY(AthleteId(session.athlete));
        const std::array<SqlValue, 12> values{
            Str(session.uid),
            Int(athlete),
            Str(HistoryNames::Of(session.mode)),
            Str(session.settings),
            Str(TileLayout::Write(session.layout)),
            Str(session.description),
            Str(session.startedAt),
            session.endedAt.empty() ? SqlValue{} : Str(session.endedAt),
            Known(session.totalSeconds),
            Str(session.programVersion),
            Str(session.picturePath),
            Str(session.hub)};
        SqlRows rows = TRY(_db->Query(
            "INSERT INTO sessions (uid, athlete_id, mode, settings, layout, description, "
            "started_at, ended_at, total_seconds, program_version, picture_path, hub) VALUES ($1, "
            "$2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12) RETURNING id",
            values));
        if (rows.empty())
            return Error{"No se pudo guardar la sesión"};
        session.id = rows[0].Int(0);
        return {};
    });
}

Status HistoryStore::AddTrial(std::int64_t session, const TrialRecord& t) {
    if (auto wrong = TrialCheck::Of(t, 0))
        return Error{"Intento " + std::to_string(t.sequence) + " no guardado, " +
                     std::string(wrong->column) + ": " + wrong->why};
    const std::array<SqlValue, 19> values{Int(session),
                                          Int(t.sequence),
                                          Int(t.module),
                                          SqlValue{t.tileX},
                                          SqlValue{t.tileY},
                                          Str(t.symbol),
                                          Str(HistoryNames::Of(t.status)),
                                          Known(t.timeMs),
                                          Str(HistoryNames::Of(t.clock)),
                                          Known(t.frameTimeMs),
                                          Known(t.hubTimeMs),
                                          Known(t.rttMs),
                                          Known(t.uncertaintyMs),
                                          SqlValue{t.elapsedSeconds},
                                          Int(t.player),
                                          Int(t.set),
                                          Int(t.position),
                                          Int(t.length),
                                          Int(t.virtualModule ? 1 : 0)};
    return _db->Execute(
        "INSERT INTO trials (session_id, sequence, module, tile_x, tile_y, symbol, status, "
        "time_ms, clock, frame_time_ms, hub_time_ms, rtt_ms, uncertainty_ms, elapsed_s, player, "
        "set_number, position, set_length, virtual_module) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, "
        "$19)",
        values);
}

ErrorOr<bool> HistoryStore::HasTrial(std::int64_t session, int sequence) {
    const std::array<SqlValue, 2> key{Int(session), Int(sequence)};
    SqlRows rows =
        TRY(_db->Query("SELECT count(*) FROM trials WHERE session_id = $1 AND sequence = $2", key));
    return !rows.empty() && rows[0].Int(0) > 0;
}

Status HistoryStore::EndSession(std::int64_t session, const std::string& endedAt,
                                double totalSeconds) {
    const std::array<SqlValue, 3> values{Str(endedAt), Known(totalSeconds), Int(session)};
    return _db->Execute("UPDATE sessions SET ended_at = $1, total_seconds = $2 WHERE id = $3",
                        values);
}

Status HistoryStore::SetAthlete(std::int64_t session, std::string_view name) {
    const std::string athleteName(name.empty() ? HistoryNames::NoName : name);
    return _db->InTransaction([&]() -> Status {
        const SqlValue key = Int(session);
        SqlRows before =
            TRY(_db->Query("SELECT athlete_id FROM sessions WHERE id = $1", std::span(&key, 1)));
        const std::int64_t athlete = TRY(AthleteId(athleteName));
        const std::array<SqlValue, 2> values{Int(athlete), Int(session)};
        TRY(_db->Execute("UPDATE sessions SET athlete_id = $1 WHERE id = $2", values));
        // A name left without games (often "Sin nombre", before the real one was typed) goes.
        if (before.empty() || before[0].Int(0) == athlete)
            return {};
        const SqlValue old = Int(before[0].Int(0));
        return _db->Execute(
            "DELETE FROM athletes WHERE id = $1 AND NOT EXISTS (SELECT 1 FROM sessions WHERE "
            "athlete_id = $1)",
            std::span(&old, 1));
    });
}

Status HistoryStore::SetDescription(std::int64_t session, std::string_view description) {
    const std::array<SqlValue, 2> values{Str(description), Int(session)};
    return _db->Execute("UPDATE sessions SET description = $1 WHERE id = $2", values);
}

ErrorOr<std::vector<AthleteSummary>> HistoryStore::Athletes() {
    SqlRows rows = TRY(_db->Query(
        "SELECT a.id, a.name, count(s.id), max(s.started_at) FROM athletes a LEFT JOIN sessions "
        "s ON s.athlete_id = a.id GROUP BY a.id, a.name ORDER BY a.name"));
    std::vector<AthleteSummary> athletes;
    athletes.reserve(rows.size());
    for (const SqlRow& row : rows)
        athletes.push_back({row.Int(0), row.Text(1), static_cast<int>(row.Int(2)), row.Text(3)});
    return athletes;
}

ErrorOr<std::vector<std::string>> HistoryStore::NamesStartingWith(std::string_view prefix,
                                                                  int limit) {
    // Folding accents is beyond SQL's LIKE in both backends; a club's names are few.
    SqlRows rows = TRY(_db->Query("SELECT name FROM athletes ORDER BY name"));
    std::vector<std::string> names;
    for (const SqlRow& row : rows) {
        if (static_cast<int>(names.size()) >= limit)
            break;
        std::string name = row.Text(0);
        if (NameFold::StartsWith(name, prefix))
            names.push_back(std::move(name));
    }
    return names;
}

ErrorOr<std::vector<SessionSummary>> HistoryStore::Sessions(std::int64_t athlete) {
    const SqlValue key = Int(athlete);
    SqlRows rows = TRY(_db->Query(
        std::string("SELECT s.id, s.mode, s.started_at, s.ended_at, ") + SummaryColumns +
            " FROM sessions s LEFT JOIN trials t ON t.session_id = s.id WHERE s.athlete_id = $1 "
            "GROUP BY s.id, s.mode, s.started_at, s.ended_at ORDER BY s.started_at, s.id",
        std::span(&key, 1)));
    std::vector<SessionSummary> sessions;
    sessions.reserve(rows.size());
    for (const SqlRow& row : rows) {
        SessionSummary s = SummaryOf(row, 4);
        s.id = row.Int(0);
        s.mode = HistoryNames::Mode(row.Text(1)).value_or(GameMode::None);
        s.startedAt = row.Text(2);
        s.endedAt = row.Text(3);
        sessions.push_back(std::move(s));
    }
    return sessions;
}

ErrorOr<std::vector<HistoryStore::DrillSession>> HistoryStore::DrillSessions(GameMode mode) {
    const SqlValue key = Str(HistoryNames::Of(mode));
    const SqlRows rows = TRY(_db->Query(
        std::string("SELECT s.id, a.name, s.settings, s.started_at, s.ended_at, s.total_seconds, "
                    "(SELECT c.in_baseline FROM baseline_choices c WHERE c.session_id = s.id), ") +
            SummaryColumns +
            " FROM sessions s JOIN athletes a ON a.id = s.athlete_id "
            "LEFT JOIN trials t ON t.session_id = s.id WHERE s.mode = $1 "
            "GROUP BY s.id, a.name, s.settings, s.started_at, s.ended_at, s.total_seconds "
            "ORDER BY s.started_at, s.id",
        std::span(&key, 1)));
    std::vector<DrillSession> out;
    out.reserve(rows.size());
    for (const SqlRow& row : rows) {
        DrillSession s;
        s.record.id = row.Int(0);
        s.record.athlete = row.Text(1);
        s.record.mode = mode;
        s.record.settings = row.Text(2);
        s.record.startedAt = row.Text(3);
        s.record.endedAt = row.Text(4);
        s.record.totalSeconds = row.Real(5, -1);
        if (!row.IsNull(6))
            s.baselineChoice = row.Int(6) != 0;
        s.summary = SummaryOf(row, 7);
        s.summary.id = s.record.id;
        s.summary.mode = mode;
        s.summary.startedAt = s.record.startedAt;
        s.summary.endedAt = s.record.endedAt;
        out.push_back(std::move(s));
    }
    return out;
}

ErrorOr<std::vector<SessionRecord>> HistoryStore::SessionsWhere(std::string_view where,
                                                                std::span<const SqlValue> params) {
    std::string sql = std::string("SELECT ") + SessionColumns +
                      " FROM sessions s JOIN athletes a ON a.id = s.athlete_id " +
                      std::string(where) + " ORDER BY s.started_at, s.id";
    SqlRows rows = TRY(_db->Query(sql, params));
    std::vector<SessionRecord> sessions;
    sessions.reserve(rows.size());
    for (const SqlRow& row : rows)
        sessions.push_back(SessionOf(row));
    return sessions;
}

ErrorOr<SessionRecord> HistoryStore::Session(std::int64_t id) {
    const SqlValue key = Int(id);
    std::vector<SessionRecord> found = TRY(SessionsWhere("WHERE s.id = $1", std::span(&key, 1)));
    if (found.empty())
        return Error{"No hay ninguna sesión " + std::to_string(id) + " en el historial"};
    return std::move(found.front());
}

ErrorOr<std::optional<std::int64_t>> HistoryStore::FindSession(std::string_view uid) {
    const SqlValue key = Str(uid);
    SqlRows rows = TRY(_db->Query("SELECT id FROM sessions WHERE uid = $1", std::span(&key, 1)));
    if (rows.empty())
        return std::optional<std::int64_t>{};
    return std::optional<std::int64_t>{rows[0].Int(0)};
}

ErrorOr<std::vector<SessionRecord>> HistoryStore::AllSessions(std::optional<std::int64_t> athlete) {
    if (!athlete)
        return SessionsWhere("", {});
    const SqlValue key = Int(*athlete);
    return SessionsWhere("WHERE s.athlete_id = $1", std::span(&key, 1));
}

ErrorOr<std::vector<TrialRecord>> HistoryStore::Trials(std::int64_t session) {
    const SqlValue key = Int(session);
    SqlRows rows = TRY(_db->Query(
        "SELECT sequence, module, tile_x, tile_y, symbol, status, time_ms, clock, frame_time_ms, "
        "hub_time_ms, rtt_ms, uncertainty_ms, elapsed_s, player, set_number, position, set_length, "
        "virtual_module FROM trials WHERE session_id = $1 "
        "ORDER BY sequence",
        std::span(&key, 1)));
    std::vector<TrialRecord> trials;
    trials.reserve(rows.size());
    for (const SqlRow& row : rows) {
        TrialRecord t;
        t.sequence = static_cast<int>(row.Int(0));
        t.module = static_cast<int>(row.Int(1));
        t.tileX = row.Real(2);
        t.tileY = row.Real(3);
        t.symbol = row.Text(4);
        t.status = HistoryNames::Status(row.Text(5)).value_or(Secuencia::FailReason::None);
        t.timeMs = row.Real(6, -1);
        t.clock = HistoryNames::Clock(row.Text(7)).value_or(Secuencia::Clock::Frame);
        t.frameTimeMs = row.Real(8, -1);
        t.hubTimeMs = row.Real(9, -1);
        t.rttMs = row.Real(10, -1);
        t.uncertaintyMs = row.Real(11, -1);
        t.elapsedSeconds = row.Real(12);
        t.player = static_cast<int>(row.Int(13));
        t.set = static_cast<int>(row.Int(14));
        t.position = static_cast<int>(row.Int(15));
        t.length = static_cast<int>(row.Int(16));
        t.virtualModule = row.Int(17) != 0;
        trials.push_back(std::move(t));
    }
    return trials;
}

Status HistoryStore::ChooseBaseline(std::span<const std::int64_t> sessions,
                                    std::span<const std::int64_t> chosen) {
    return _db->InTransaction([&]() -> Status {
        TRY(ProposeBaseline(sessions));
        const std::string now = Timestamp::Now();
        for (std::int64_t session : sessions) {
            const bool in = std::find(chosen.begin(), chosen.end(), session) != chosen.end();
            const std::array<SqlValue, 3> values{Int(session), Int(in ? 1 : 0), Str(now)};
            TRY(_db->Execute(
                "INSERT INTO baseline_choices (session_id, in_baseline, chosen_at) VALUES ($1, "
                "$2, $3)",
                values));
        }
        return {};
    });
}

Status HistoryStore::ProposeBaseline(std::span<const std::int64_t> sessions) {
    return _db->InTransaction([&]() -> Status {
        for (std::int64_t session : sessions) {
            const SqlValue key = Int(session);
            TRY(_db->Execute("DELETE FROM baseline_choices WHERE session_id = $1",
                             std::span(&key, 1)));
        }
        return {};
    });
}

ErrorOr<std::map<std::int64_t, bool>> HistoryStore::BaselineChoices(std::int64_t athlete) {
    const SqlValue key = Int(athlete);
    SqlRows rows = TRY(_db->Query(
        "SELECT c.session_id, c.in_baseline FROM baseline_choices c JOIN sessions s ON s.id = "
        "c.session_id WHERE s.athlete_id = $1",
        std::span(&key, 1)));
    std::map<std::int64_t, bool> choices;
    for (const SqlRow& row : rows)
        choices[row.Int(0)] = row.Int(1) != 0;
    return choices;
}

ErrorOr<int> HistoryStore::MergeAthlete(std::int64_t from, std::int64_t into) {
    return MergeOn(*_db, from, into);
}

ErrorOr<int> HistoryStore::MergeOn(Database& db, std::int64_t from, std::int64_t into) {
    if (from == into)
        return Error{"Un atleta no se puede unir consigo mismo"};
    return db.InTransaction([&]() -> ErrorOr<int> {
        const std::array<SqlValue, 2> ids{Int(from), Int(into)};
        SqlRows both = TRY(db.Query(
            "SELECT id, uid, name FROM athletes WHERE id IN ($1, $2) ORDER BY id = $1", ids));
        if (both.size() != 2)
            return Error{"No existe uno de los dos atletas"};
        const SqlRow& target = both[0];
        const SqlRow& source = both[1];
        SqlRows moved = TRY(
            db.Query("SELECT count(*) FROM sessions WHERE athlete_id = $1", std::span(&ids[0], 1)));
        const std::array<SqlValue, 2> move{Int(into), Int(from)};
        TRY(db.Execute("UPDATE sessions SET athlete_id = $1 WHERE athlete_id = $2", move));
        const std::array<SqlValue, 3> merge{source.values[1], target.values[1],
                                            Str(Timestamp::Now())};
        TRY(db.Execute(
            "INSERT INTO athlete_merges (uid, into_uid, merged_at) VALUES ($1, $2, $3) ON "
            "CONFLICT (uid) DO UPDATE SET into_uid = excluded.into_uid, merged_at = "
            "excluded.merged_at",
            merge));
        // Whoever was merged into `from` before is `into`'s now.
        const std::array<SqlValue, 2> repoint{target.values[1], source.values[1]};
        TRY(db.Execute("UPDATE athlete_merges SET into_uid = $1 WHERE into_uid = $2", repoint));
        TRY(db.Execute("DELETE FROM athletes WHERE id = $1", std::span(&ids[0], 1)));
        const std::string fromName = source.Text(2), intoName = target.Text(2);
        if (intoName.starts_with(fromName + " (")) {
            const std::array<SqlValue, 2> rename{Str(fromName), Int(into)};
            TRY(db.Execute("UPDATE athletes SET name = $1 WHERE id = $2", rename));
        }
        return static_cast<int>(moved.empty() ? 0 : moved[0].Int(0));
    });
}

Status HistoryStore::DeleteAthlete(std::int64_t id) {
    const SqlValue key = Int(id);
    return _db->Execute("DELETE FROM athletes WHERE id = $1", std::span(&key, 1));
}

Status HistoryStore::DeleteSession(std::int64_t id) {
    const SqlValue key = Int(id);
    return _db->Execute("DELETE FROM sessions WHERE id = $1", std::span(&key, 1));
}

ErrorOr<bool> HistoryStore::Import(SessionRecord session, const std::vector<TrialRecord>& trials) {
    if (TRY(FindSession(session.uid)))
        return false;
    return _db->InTransaction([&]() -> ErrorOr<bool> {
        TRY(AddSession(session));
        for (const TrialRecord& trial : trials)
            TRY(AddTrial(session.id, trial));
        return true;
    });
}

}  // namespace Brellix
