#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "history/SqlValue.h"
#include "platform/engine/ErrorOr.h"

namespace Brellix {

// A connection to the SQL database that holds the history. Statements are written once for every
// backend: parameters are `$1`, `$2`, ... and the few words that differ between dialects come from
// the schema. Every failure is an Error in Spanish that a coach can act on.
class Database {
  public:
    enum class Dialect { Sqlite, Postgres };

    virtual ~Database() = default;

    virtual Dialect dialect() const = 0;
    // Where the data is, as a person would name it (a file path, or the server and database).
    virtual std::string Where() const = 0;

    // One statement, in a transaction of its own unless one is open.
    virtual Status Execute(std::string_view sql, std::span<const SqlValue> params = {}) = 0;
    virtual ErrorOr<SqlRows> Query(std::string_view sql, std::span<const SqlValue> params = {}) = 0;
    // Several statements separated by semicolons, without parameters (a schema step).
    virtual Status ExecuteScript(std::string_view sql) = 0;

    // A whole copy of the data as it is now, kept beside it; returns where it went.
    virtual ErrorOr<std::string> Backup(std::string_view tag) = 0;
    // Where a copy whose tag starts with `prefix` was kept, if there is one.
    virtual ErrorOr<std::optional<std::string>> FindBackup(std::string_view prefix) = 0;
    // Gives the space of deleted rows back.
    virtual Status Vacuum() = 0;

    // Transactions nest: an inner one is a savepoint of the outer.
    Status Begin();
    Status Commit();
    Status Rollback();
    // Runs `body` (returning a Status or an ErrorOr) in a transaction: committed when it
    // succeeds, rolled back otherwise.
    template <class Body>
    auto InTransaction(Body body) -> decltype(body()) {
        TRY(Begin());
        auto result = body();
        if (result.IsError()) {
            (void)Rollback();
            return result;
        }
        if (Status committed = Commit(); committed.IsError())
            return committed.ReleaseError();
        return result;
    }

  private:
    int _depth = 0;
};

}  // namespace Brellix
