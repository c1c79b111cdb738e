#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "history/Database.h"

struct pg_conn;
struct pg_result;

namespace Brellix {

// The history on a PostgreSQL server, for a club whose hubs share one store. The address is a
// libpq connection URI (postgresql://user@host:port/database); the password, if any, comes from
// it or from ~/.pgpass and is never shown.
//
// No call waits for long: the connection gives up after `connectSeconds`, the server cancels a
// statement after `statementSeconds`, and the client gives up on an answer that has not come
// `answerSeconds` after the question went (a server that was stopped answers nothing, not even
// a cancel); TCP keepalives find a peer that is gone. A connection that failed so is lost and
// every later call says so; the caller connects again.
class PostgresDatabase : public Database {
  public:
    struct Limits {
        int connectSeconds = 3;
        int statementSeconds = 10;
        double answerSeconds = 15;
    };
    static ErrorOr<std::unique_ptr<PostgresDatabase>> Connect(std::string_view uri, Limits limits);
    static ErrorOr<std::unique_ptr<PostgresDatabase>> Connect(std::string_view uri) {
        return Connect(uri, Limits{});
    }
    // The address with its password left out, as it may be shown and kept.
    static std::string WithoutPassword(std::string_view uri);
    // The server and database an address names, postgresql://host:port/database, as Where()
    // says it once connected.
    static std::string Where(std::string_view uri);
    ~PostgresDatabase() override;

    Dialect dialect() const override { return Dialect::Postgres; }
    std::string Where() const override { return _where; }
    Status Execute(std::string_view sql, std::span<const SqlValue> params = {}) override;
    ErrorOr<SqlRows> Query(std::string_view sql, std::span<const SqlValue> params = {}) override;
    Status ExecuteScript(std::string_view sql) override;
    // The tables copied into a schema of their own, brellix_backup_<tag>.
    ErrorOr<std::string> Backup(std::string_view tag) override;
    ErrorOr<std::optional<std::string>> FindBackup(std::string_view prefix) override;
    Status Vacuum() override;

  private:
    PostgresDatabase(pg_conn* connection, std::string where, Limits limits)
        : _connection(connection), _where(std::move(where)), _limits(limits) {}
    // Sends one statement and waits, up to the answer's limit, for its last result.
    ErrorOr<pg_result*> Ask(const std::string& sql, std::span<const SqlValue> params,
                            bool withParams);
    Error Failed(pg_result* result);

    pg_conn* _connection;
    std::string _where;
    Limits _limits;
    bool _lost = false;
};

}  // namespace Brellix
