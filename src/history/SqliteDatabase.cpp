#include "history/SqliteDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <system_error>

#include "platform/files/SystemReason.h"
#include "platform/log/Log.h"

namespace Brellix {

namespace {

// `$1` written as SQLite's own `?1`; everything else, quoted text included, is left alone.
std::string ToSqliteParameters(std::string_view sql) {
    std::string out;
    out.reserve(sql.size());
    bool quoted = false;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        if (c == '\'')
            quoted = !quoted;
        if (!quoted && c == '$' && i + 1 < sql.size() &&
            std::isdigit(static_cast<unsigned char>(sql[i + 1])))
            c = '?';
        out += c;
    }
    return out;
}

// Made private before SQLite opens it: the history names people and their results.
Status CreatePrivateFile(const std::filesystem::path& path) {
    std::error_code error;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
        if (error)
            return Error{"No se pudo crear la carpeta del historial " +
                         path.parent_path().string() + ": " + SystemReason(error.value())};
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return {};
        return Error{"No se pudo crear el historial " + path.string() + ": " +
                     std::generic_category().message(errno)};
    }
    ::close(fd);
    return {};
}

}  // namespace

Error SqliteDatabase::ErrorFor(int code, const std::string& detail, const std::string& where) {
    // SQLite's own words are in English: for the log file, not for the person.
    if (!detail.empty())
        Log::Detail("SQLite (" + where + "): " + detail);
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Error{"El historial está bloqueado por otro programa (" + where + ")"};
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return Error{"El historial es de solo lectura (" + where + ")"};
        case SQLITE_CANTOPEN:
            return Error{"No se puede abrir el historial (" + where + ")"};
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Error{"El historial está dañado y no se ha tocado (" + where + ")"};
        case SQLITE_FULL:
            return Error{"No queda espacio para el historial (" + where + ")"};
        case SQLITE_IOERR:
            return Error{"El disco no deja escribir el historial; puede estar lleno (" + where +
                         ")"};
        default:
            return Error{"Error del historial (" + where + "); el detalle está en el registro"};
    }
}

ErrorOr<std::unique_ptr<SqliteDatabase>> SqliteDatabase::Open(const std::filesystem::path& path,
                                                              Options options) {
    auto opened = Open(path, options, false);
    // A store in WAL mode whose folder cannot be written has no shared-memory file to read
    // through; nobody can write it then, so it is read as a file that does not change.
    if (opened.IsError() && options.access == Access::ReadOnly)
        if (auto immutable = Open(path, options, true); !immutable.IsError())
            return immutable;
    return opened;
}

ErrorOr<std::unique_ptr<SqliteDatabase>> SqliteDatabase::Open(const std::filesystem::path& path,
                                                              Options options, bool immutable) {
    const bool writable = options.access == Access::ReadWrite;
    if (writable)
        TRY(CreatePrivateFile(path));
    sqlite3* db = nullptr;
    int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    std::string name = path.string();
    if (immutable) {
        name = "file:";
        for (char c : path.string()) {
            if (c == '%' || c == '?' || c == '#') {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
                name += escaped;
            } else {
                name += c;
            }
        }
        name += "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    int code = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    std::unique_ptr<SqliteDatabase> database(new SqliteDatabase(db, path));
    if (code != SQLITE_OK)
        return database->LastError(code);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, options.busyTimeoutMs);
    // A write-protected file opens for reading only without a word: say so now, not at the
    // first trial.
    if (writable && sqlite3_db_readonly(db, "main") == 1)
        return ErrorFor(SQLITE_READONLY, "", path.string());
    // Reading the schema finds a file that is not a database, or is locked, before anything
    // is written.
    SqlRows tables = TRY(database->Query(
        "SELECT count(*), count(CASE WHEN name = 'brellix_schema' THEN 1 END) FROM sqlite_master "
        "WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
    // Another program's database is refused before anything is written to it (the log mode
    // below is written into the file's header).
    if (!tables.empty() && tables[0].Int(0) > 0 && tables[0].Int(1) == 0)
        return Error{path.string() + " no es un historial de Brellix; no se ha tocado"};
    TRY(database->Execute("PRAGMA foreign_keys = ON"));
    if (options.maxPages > 0)
        TRY(database->Query("PRAGMA max_page_count = " + std::to_string(options.maxPages)));
    if (writable) {
        TRY(database->Query("PRAGMA journal_mode = WAL"));
        TRY(database->Execute(options.synchronous == Synchronous::Full
                                  ? "PRAGMA synchronous = FULL"
                                  : "PRAGMA synchronous = NORMAL"));
    }
    return database;
}

SqliteDatabase::~SqliteDatabase() {
    for (auto& [sql, statement] : _statements)
        sqlite3_finalize(statement);
    sqlite3_close_v2(_db);
}

Error SqliteDatabase::LastError(int code) const {
    return ErrorFor(code, _db ? sqlite3_errmsg(_db) : sqlite3_errstr(code), _path.string());
}

ErrorOr<sqlite3_stmt*> SqliteDatabase::Prepare(std::string_view sql) {
    std::string key(sql);
    if (auto found = _statements.find(key); found != _statements.end())
        return found->second;
    const std::string text = ToSqliteParameters(sql);
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v3(_db, text.c_str(), static_cast<int>(text.size()),
                                  SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK)
        return LastError(code);
    _statements.emplace(std::move(key), statement);
    return statement;
}

Status SqliteDatabase::Bind(sqlite3_stmt* statement, std::span<const SqlValue> params) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        int code = std::visit(
            [&](const auto& value) -> int {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    return sqlite3_bind_null(statement, index);
                else if constexpr (std::is_same_v<T, std::int64_t>)
                    return sqlite3_bind_int64(statement, index, value);
                else if constexpr (std::is_same_v<T, double>)
                    return sqlite3_bind_double(statement, index, value);
                else
                    return sqlite3_bind_text(statement, index, value.data(),
                                             static_cast<int>(value.size()), SQLITE_TRANSIENT);
            },
            params[i]);
        if (code != SQLITE_OK)
            return LastError(code);
    }
    return {};
}

Status SqliteDatabase::Execute(std::string_view sql, std::span<const SqlValue> params) {
    TRY(Query(sql, params));
    return {};
}

ErrorOr<SqlRows> SqliteDatabase::Query(std::string_view sql, std::span<const SqlValue> params) {
    sqlite3_stmt* statement = TRY(Prepare(sql));
    TRY(Bind(statement, params));
    SqlRows rows;
    const int columns = sqlite3_column_count(statement);
    for (;;) {
        int code = sqlite3_step(statement);
        if (code == SQLITE_DONE)
            break;
        if (code != SQLITE_ROW) {
            Error error = LastError(code);
            sqlite3_reset(statement);
            return error;
        }
        SqlRow& row = rows.emplace_back();
        row.values.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER:
                    row.values.emplace_back(
                        static_cast<std::int64_t>(sqlite3_column_int64(statement, c)));
                    break;
                case SQLITE_FLOAT:
                    row.values.emplace_back(sqlite3_column_double(statement, c));
                    break;
                case SQLITE_NULL:
                    row.values.emplace_back(std::monostate{});
                    break;
                default: {
                    const auto* text =
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                    row.values.emplace_back(std::string(
                        text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
                }
            }
        }
    }
    sqlite3_reset(statement);
    return rows;
}

Status SqliteDatabase::ExecuteScript(std::string_view sql) {
    const std::string text(sql);
    char* message = nullptr;
    int code = sqlite3_exec(_db, text.c_str(), nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        std::string detail = message ? message : sqlite3_errstr(code);
        sqlite3_free(message);
        return ErrorFor(code, detail, _path.string());
    }
    return {};
}

ErrorOr<std::string> SqliteDatabase::Backup(std::string_view tag) {
    std::filesystem::path target = _path;
    target += ".";
    target += std::string(tag);
    target += ".bak";
    if (std::filesystem::exists(target))
        return Error{"Ya existe una copia de seguridad " + target.string() + "; no se sobrescribe"};
    TRY(CreatePrivateFile(target));
    sqlite3* copy = nullptr;
    int code = sqlite3_open_v2(target.c_str(), &copy, SQLITE_OPEN_READWRITE, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", _db, "main");
        if (!backup) {
            code = sqlite3_errcode(copy);
        } else {
            code = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            code = code == SQLITE_DONE ? SQLITE_OK : code;
        }
    }
    sqlite3_close_v2(copy);
    if (code != SQLITE_OK) {
        std::error_code ignored;
        std::filesystem::remove(target, ignored);
        return Error{"No se pudo hacer la copia de seguridad del historial en " + target.string() +
                     ": " + sqlite3_errstr(code)};
    }
    return target.string();
}

ErrorOr<std::optional<std::string>> SqliteDatabase::FindBackup(std::string_view prefix) {
    const std::string start = _path.filename().string() + "." + std::string(prefix);
    std::error_code error;
    const std::filesystem::path folder =
        _path.has_parent_path() ? _path.parent_path() : std::filesystem::path(".");
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(start) && name.ends_with(".bak"))
            return std::optional<std::string>(entry.path().string());
    }
    return std::optional<std::string>();
}

Status SqliteDatabase::Vacuum() {
    return ExecuteScript("VACUUM");
}

}  // namespace Brellix
