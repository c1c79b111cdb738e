#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "history/Database.h"

struct pg_conn;

namespace Brellix {

// The history on a PostgreSQL server, for a club whose hubs share one store. The address is a
// libpq connection URI (postgresql://user@host:port/database); the password, if any, comes from
// it or from ~/.pgpass and is never shown.
class PostgresDatabase : public Database {
  public:
    static ErrorOr<std::unique_ptr<PostgresDatabase>> Connect(std::string_view uri);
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
    PostgresDatabase(pg_conn* connection, std::string where)
        : _connection(connection), _where(std::move(where)) {}

    pg_conn* _connection;
    std::string _where;
};

}  // namespace Brellix
