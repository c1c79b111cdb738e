#include "history/ClubSync.h"

#include <array>
#include <set>

#include "history/HistoryStore.h"
#include "history/Timestamp.h"

namespace Brellix {

namespace {

constexpr const char* TrialColumns =
    "sequence, module, tile_x, tile_y, symbol, status, time_ms, clock, frame_time_ms, "
    "hub_time_ms, rtt_ms, uncertainty_ms, elapsed_s, player, set_number, position, set_length, "
    "virtual_module";
constexpr std::size_t TrialColumnCount = 18;
// Trials per INSERT: few round trips to a distant server, well under its 65535 parameters.
constexpr std::size_t Batch = 500;

SqlValue Text(std::string text) {
    return SqlValue{std::move(text)};
}

SqlValue Whole(std::int64_t n) {
    return SqlValue{n};
}

// A name free on `db`: `name`, else "name (hub)", else with the uid's start too.
ErrorOr<std::string> FreeName(Database& db, const std::string& name, const std::string& hub,
                              const std::string& uid) {
    const std::array<std::string, 3> tries = {
        name, name + " (" + (hub.empty() ? std::string("otra central") : hub) + ")",
        name + " (" + (hub.empty() ? std::string("otra central") : hub) + ", " + uid.substr(0, 6) +
            ")"};
    for (const std::string& candidate : tries) {
        const SqlValue key = Text(candidate);
        SqlRows taken =
            TRY(db.Query("SELECT count(*) FROM athletes WHERE name = $1", std::span(&key, 1)));
        if (taken.empty() || taken[0].Int(0) == 0)
            return candidate;
    }
    return Error{"No se encontró un nombre libre para el atleta " + name};
}

// The athlete `uid` on `db`, made with `name` (or a free variant) when it is not there. Another
// hub may take the name meanwhile: the insert then does nothing and a free name is looked for
// again.
ErrorOr<std::int64_t> AthleteOn(Database& db, const std::string& uid, const std::string& name,
                                const std::string& createdAt, const std::string& hub) {
    const SqlValue key = Text(uid);
    for (int attempt = 0; attempt < 3; ++attempt) {
        SqlRows found = TRY(db.Query("SELECT id FROM athletes WHERE uid = $1", std::span(&key, 1)));
        if (!found.empty())
            return found[0].Int(0);
        const std::array<SqlValue, 3> values{Text(TRY(FreeName(db, name, hub, uid))),
                                             Text(createdAt), key};
        SqlRows made = TRY(db.Query(
            "INSERT INTO athletes (name, created_at, uid) VALUES ($1, $2, $3) ON CONFLICT DO "
            "NOTHING RETURNING id",
            values));
        if (!made.empty())
            return made[0].Int(0);
    }
    return Error{"No se pudo guardar el atleta " + name};
}

struct Sent {
    std::int64_t trials = 0;  // sent now
    std::int64_t held = 0;    // the club holds after it
};

// One session, whole, in one transaction on the club.
ErrorOr<Sent> SendSession(Database& local, Database& club, const std::string& uid) {
    const SqlValue key = Text(uid);
    SqlRows rows = TRY(local.Query(
        "SELECT s.id, s.mode, s.settings, s.layout, s.description, s.started_at, s.ended_at, "
        "s.total_seconds, s.program_version, s.picture_path, s.hub, a.uid, a.name, a.created_at "
        "FROM sessions s JOIN athletes a ON a.id = s.athlete_id WHERE s.uid = $1",
        std::span(&key, 1)));
    if (rows.empty())
        return Sent{};  // deleted meanwhile
    const SqlRow& s = rows[0];
    // The athlete in a short transaction of its own, so that hubs sending sessions of athletes
    // of the same name at once wait for each other only that long.
    const std::int64_t athlete = TRY(club.InTransaction([&]() -> ErrorOr<std::int64_t> {
        // An athlete another hub merged away is sent as the one she became.
        const SqlValue uid = s.values[11];
        SqlRows merged = TRY(
            club.Query("SELECT into_uid FROM athlete_merges WHERE uid = $1", std::span(&uid, 1)));
        if (!merged.empty())
            return AthleteOn(club, merged[0].Text(0), s.Text(12), s.Text(13), s.Text(10));
        return AthleteOn(club, s.Text(11), s.Text(12), s.Text(13), s.Text(10));
    }));
    return club.InTransaction([&]() -> ErrorOr<Sent> {
        SqlRows there =
            TRY(club.Query("SELECT id FROM sessions WHERE uid = $1", std::span(&key, 1)));
        std::int64_t id = 0;
        if (there.empty()) {
            const std::array<SqlValue, 12> values{
                key,         Whole(athlete), s.values[1], s.values[2], s.values[3], s.values[4],
                s.values[5], s.values[6],    s.values[7], s.values[8], s.values[9], s.values[10]};
            SqlRows made = TRY(club.Query(
                "INSERT INTO sessions (uid, athlete_id, mode, settings, layout, description, "
                "started_at, ended_at, total_seconds, program_version, picture_path, hub) VALUES "
                "($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12) RETURNING id",
                values));
            if (made.empty())
                return Error{"El club no guardó la sesión " + uid};
            id = made[0].Int(0);
        } else {
            id = there[0].Int(0);
            // What may change after a session first went: its end, athlete and description.
            const std::array<SqlValue, 5> values{Whole(athlete), s.values[4], s.values[6],
                                                 s.values[7], Whole(id)};
            TRY(
                club.Execute("UPDATE sessions SET athlete_id = $1, description = $2, ended_at = "
                             "$3, total_seconds = $4 WHERE id = $5",
                             values));
        }
        const SqlValue clubId = Whole(id);
        SqlRows last =
            TRY(club.Query("SELECT coalesce(max(sequence), 0) FROM trials WHERE session_id = $1",
                           std::span(&clubId, 1)));
        const std::array<SqlValue, 2> after{Whole(s.Int(0)),
                                            Whole(last.empty() ? 0 : last[0].Int(0))};
        SqlRows trials = TRY(local.Query(std::string("SELECT ") + TrialColumns +
                                             " FROM trials WHERE session_id = $1 AND sequence > "
                                             "$2 ORDER BY sequence",
                                         after));
        for (std::size_t from = 0; from < trials.size(); from += Batch) {
            const std::size_t count = std::min(Batch, trials.size() - from);
            std::string sql =
                std::string("INSERT INTO trials (session_id, ") + TrialColumns + ") VALUES ";
            std::vector<SqlValue> values;
            values.reserve(count * (TrialColumnCount + 1));
            for (std::size_t r = 0; r < count; ++r) {
                sql += r ? ", (" : "(";
                values.push_back(clubId);
                sql.append("$").append(std::to_string(values.size()));
                for (const SqlValue& v : trials[from + r].values) {
                    values.push_back(v);
                    sql.append(", $").append(std::to_string(values.size()));
                }
                sql += ")";
            }
            sql += " ON CONFLICT (session_id, sequence) DO NOTHING";
            TRY(club.Execute(sql, values));
        }
        SqlRows held = TRY(
            club.Query("SELECT count(*) FROM trials WHERE session_id = $1", std::span(&clubId, 1)));
        return Sent{static_cast<std::int64_t>(trials.size()), held.empty() ? 0 : held[0].Int(0)};
    });
}

// Notes in the hub's store what the club now holds of session `uid`.
Status NoteSent(Database& local, const std::string& club, const std::string& uid,
                std::int64_t held) {
    const SqlValue key = Text(uid);
    SqlRows rows = TRY(local.Query(
        "SELECT s.ended_at, a.uid, s.description FROM sessions s JOIN athletes a ON a.id = "
        "s.athlete_id WHERE s.uid = $1",
        std::span(&key, 1)));
    if (rows.empty())
        return {};
    const std::array<SqlValue, 6> values{
        Text(club), key, Whole(held), rows[0].values[0], rows[0].values[1], rows[0].values[2]};
    return local.Execute(
        "INSERT INTO club_sessions (club, session_uid, trials, ended_at, athlete_uid, "
        "description) VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (club, session_uid) DO UPDATE "
        "SET trials = excluded.trials, ended_at = excluded.ended_at, athlete_uid = "
        "excluded.athlete_uid, description = excluded.description",
        values);
}

// The merges of `from`'s store made on `to` too: the merged athlete's sessions move to the one she
// became, she goes, and the merge is kept there. One transaction per merge.
ErrorOr<int> CarryMerges(Database& from, Database& to) {
    int made = 0;
    for (const SqlRow& m : TRY(from.Query("SELECT uid, into_uid, merged_at FROM athlete_merges"))) {
        SqlRows known = TRY(to.Query(
            "SELECT (SELECT count(*) FROM athlete_merges WHERE uid = $1 AND into_uid = $2), "
            "(SELECT id FROM athletes WHERE uid = $1), (SELECT id FROM athletes WHERE uid = $2)",
            std::span(m.values.data(), 2)));
        const bool kept = known[0].Int(0) > 0;
        const bool there = !known[0].IsNull(1);
        if (kept && !there)
            continue;
        TRY(to.InTransaction([&]() -> Status {
            if (there) {
                std::int64_t into = known[0].Int(2);
                if (known[0].IsNull(2)) {
                    // The athlete she became is not on this side yet: made as `from` has her.
                    SqlRows who =
                        TRY(from.Query("SELECT name, created_at FROM athletes WHERE uid = $1",
                                       std::span(&m.values[1], 1)));
                    if (who.empty())
                        return {};
                    into = TRY(AthleteOn(to, m.Text(1), who[0].Text(0), who[0].Text(1), ""));
                }
                TRY(HistoryStore::MergeOn(to, known[0].Int(1), into));
            }
            return to.Execute(
                "INSERT INTO athlete_merges (uid, into_uid, merged_at) VALUES ($1, $2, $3) ON "
                "CONFLICT (uid) DO UPDATE SET into_uid = excluded.into_uid",
                m.values);
        }));
        ++made;
    }
    return made;
}

// The club's athletes this store does not know, brought down.
ErrorOr<int> PullAthletes(Database& local, Database& club) {
    std::set<std::string> known;
    for (const SqlRow& row : TRY(local.Query("SELECT uid FROM athletes WHERE uid IS NOT NULL")))
        known.insert(row.Text(0));
    SqlRows theirs = TRY(club.Query(
        "SELECT a.uid, a.name, a.created_at, max(s.hub) FROM athletes a LEFT JOIN sessions s ON "
        "s.athlete_id = a.id WHERE a.uid IS NOT NULL GROUP BY a.uid, a.name, a.created_at"));
    int pulled = 0;
    for (const SqlRow& row : theirs) {
        if (known.contains(row.Text(0)))
            continue;
        TRY(local.InTransaction([&]() -> ErrorOr<std::int64_t> {
            return AthleteOn(local, row.Text(0), row.Text(1), row.Text(2), row.Text(3));
        }));
        ++pulled;
    }
    return pulled;
}

}  // namespace

std::string ClubSync::Key(HistoryStore& club) {
    return club.Where();
}

ErrorOr<std::vector<ClubSync::Waiting>> ClubSync::WaitingFor(HistoryStore& local,
                                                             const std::string& key) {
    const SqlValue club = Text(key);
    SqlRows rows = TRY(local.database().Query(
        "SELECT s.id, s.uid FROM sessions s JOIN athletes a ON a.id = s.athlete_id "
        "LEFT JOIN club_sessions c ON c.club = $1 AND c.session_uid = s.uid "
        "LEFT JOIN (SELECT session_id, count(*) AS n FROM trials GROUP BY session_id) t "
        "ON t.session_id = s.id "
        "WHERE c.session_uid IS NULL OR c.trials <> coalesce(t.n, 0) OR c.athlete_uid IS "
        "DISTINCT FROM a.uid OR c.description <> s.description OR c.ended_at IS DISTINCT FROM "
        "s.ended_at ORDER BY s.started_at, s.id",
        std::span(&club, 1)));
    std::vector<Waiting> waiting;
    waiting.reserve(rows.size());
    for (const SqlRow& row : rows)
        waiting.push_back({row.Int(0), row.Text(1)});
    return waiting;
}

ErrorOr<ClubSync::State> ClubSync::StateOf(HistoryStore& local, const std::string& key) {
    State state;
    const SqlValue club = Text(key);
    SqlRows rows = TRY(local.database().Query(
        "SELECT synced_at, problem FROM club_state WHERE club = $1", std::span(&club, 1)));
    if (!rows.empty()) {
        state.syncedAt = rows[0].Text(0);
        state.problem = rows[0].Text(1);
    }
    state.waiting = static_cast<int>(TRY(WaitingFor(local, key)).size());
    return state;
}

Status ClubSync::Note(HistoryStore& local, const std::string& key, const std::string& problem) {
    if (problem.empty()) {
        const std::array<SqlValue, 2> values{Text(key), Text(Timestamp::Now())};
        return local.database().Execute(
            "INSERT INTO club_state (club, synced_at, problem) VALUES ($1, $2, '') ON CONFLICT "
            "(club) DO UPDATE SET synced_at = excluded.synced_at, problem = ''",
            values);
    }
    const std::array<SqlValue, 2> values{Text(key), Text(problem)};
    return local.database().Execute(
        "INSERT INTO club_state (club, problem) VALUES ($1, $2) ON CONFLICT (club) DO UPDATE SET "
        "problem = excluded.problem",
        values);
}

ErrorOr<ClubSync::Report> ClubSync::Run(HistoryStore& local, HistoryStore& club,
                                        const Progress& progress,
                                        const std::function<bool()>& stopped) {
    const std::string key = Key(club);
    // Another hub's session in flight may hold a lock a sync needs for longer than a game's
    // writes would wait.
    if (club.database().dialect() == Database::Dialect::Postgres)
        TRY(club.database().Execute("SET lock_timeout = '10s'"));
    // The coach's merges first, so that the sessions after them go to the athlete they became.
    TRY(CarryMerges(local.database(), club.database()));
    const std::vector<Waiting> waiting = TRY(WaitingFor(local, key));
    Report report;
    for (const Waiting& session : waiting) {
        if (stopped && stopped())
            return report;
        const Sent sent = TRY(SendSession(local.database(), club.database(), session.uid));
        TRY(NoteSent(local.database(), key, session.uid, sent.held));
        ++report.sessions;
        report.trials += sent.trials;
        if (progress)
            progress(report.sessions, static_cast<int>(waiting.size()));
    }
    report.athletes = TRY(PullAthletes(local.database(), club.database()));
    report.merges = TRY(CarryMerges(club.database(), local.database()));
    return report;
}

}  // namespace Brellix
