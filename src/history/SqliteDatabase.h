#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "history/Database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Brellix {

// The history in one SQLite file: write-ahead log, foreign keys on, the file private to its owner
// (0600). A commit in WAL mode with synchronous=NORMAL survives the program being killed; only a
// power cut can lose the last commits, never the file's integrity. Statements are prepared once
// and kept.
class SqliteDatabase : public Database {
  public:
    enum class Access { ReadWrite, ReadOnly };
    enum class Synchronous { Normal, Full };

    struct Options {
        Access access = Access::ReadWrite;
        Synchronous synchronous = Synchronous::Normal;
        // How long a statement waits for another program's lock before it gives up.
        int busyTimeoutMs = 250;
        // The most pages (4 KiB each) the file may grow to; 0: as many as the disk holds.
        int maxPages = 0;
    };

    // Opens, or for ReadWrite creates, the file. A file that is not a database, or is damaged,
    // write-protected (for ReadWrite) or locked is reported and never replaced.
    static ErrorOr<std::unique_ptr<SqliteDatabase>> Open(const std::filesystem::path& path,
                                                         Options options);
    static ErrorOr<std::unique_ptr<SqliteDatabase>> Open(const std::filesystem::path& path) {
        return Open(path, Options{});
    }
    ~SqliteDatabase() override;

    Dialect dialect() const override { return Dialect::Sqlite; }
    std::string Where() const override { return _path.string(); }
    Status Execute(std::string_view sql, std::span<const SqlValue> params = {}) override;
    ErrorOr<SqlRows> Query(std::string_view sql, std::span<const SqlValue> params = {}) override;
    Status ExecuteScript(std::string_view sql) override;
    ErrorOr<std::string> Backup(std::string_view tag) override;
    ErrorOr<std::optional<std::string>> FindBackup(std::string_view prefix) override;
    Status Vacuum() override;

    // The Spanish reason for an SQLite result code, about the file at `where`.
    static Error ErrorFor(int code, const std::string& detail, const std::string& where);

  private:
    static ErrorOr<std::unique_ptr<SqliteDatabase>> Open(const std::filesystem::path& path,
                                                         Options options, bool immutable);
    SqliteDatabase(sqlite3* db, std::filesystem::path path) : _db(db), _path(std::move(path)) {}
    ErrorOr<sqlite3_stmt*> Prepare(std::string_view sql);
    Status Bind(sqlite3_stmt* statement, std::span<const SqlValue> params);
    Error LastError(int code) const;

    sqlite3* _db;
    std::filesystem::path _path;
    std::unordered_map<std::string, sqlite3_stmt*> _statements;
};

}  // namespace Brellix
