#include "history/PostgresDatabase.h"

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>
#include <cstdio>

#include <cctype>
#include <charconv>
#include <vector>

namespace Brellix {

namespace {

// Type numbers of the server's built-in types (pg_type.oid).
constexpr Oid Int8 = 20, Int2 = 21, Int4 = 23, Float4 = 700, Float8 = 701, Numeric = 1700;

std::string Trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

std::string ShortestText(double value) {
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::to_string(value);
}

}  // namespace

std::string PostgresDatabase::WithoutPassword(std::string_view uri) {
    // postgresql://user:password@host/...: the password sits between the user's colon and the @.
    std::string text(uri);
    const std::size_t scheme = text.find("://");
    if (scheme == std::string::npos)
        return text;
    const std::size_t at = text.find('@', scheme + 3);
    const std::size_t slash = text.find('/', scheme + 3);
    if (at == std::string::npos || (slash != std::string::npos && slash < at))
        return text;
    const std::size_t colon = text.find(':', scheme + 3);
    if (colon != std::string::npos && colon < at)
        text.erase(colon, at - colon);
    return text;
}

std::string PostgresDatabase::Where(std::string_view uri) {
    std::string host, port, database;
    if (PQconninfoOption* options = PQconninfoParse(std::string(uri).c_str(), nullptr)) {
        for (PQconninfoOption* o = options; o->keyword; ++o) {
            const std::string keyword = o->keyword, value = o->val ? o->val : "";
            if (keyword == "host")
                host = value;
            else if (keyword == "port")
                port = value;
            else if (keyword == "dbname")
                database = value;
        }
        PQconninfoFree(options);
    }
    return "postgresql://" + (host.empty() ? std::string("localhost") : host) + ":" +
           (port.empty() ? std::string("5432") : port) + "/" + database;
}

ErrorOr<std::unique_ptr<PostgresDatabase>> PostgresDatabase::Connect(std::string_view uri,
                                                                     Limits limits) {
    // Ours first: what the address itself says comes after and wins.
    const std::string timeout = std::to_string(limits.connectSeconds);
    const std::string address(uri);
    const char* keywords[] = {"connect_timeout",
                              "keepalives",
                              "keepalives_idle",
                              "keepalives_interval",
                              "keepalives_count",
                              "dbname",
                              nullptr};
    const char* values[] = {timeout.c_str(), "1", "5", "2", "3", address.c_str(), nullptr};
    PGconn* connection = PQconnectdbParams(keywords, values, 1);
    if (!connection)
        return Error{"No hay memoria para conectar con el historial"};
    std::unique_ptr<PostgresDatabase> db(new PostgresDatabase(connection, Where(uri), limits));
    if (PQstatus(connection) != CONNECTION_OK) {
        const std::string detail = Trimmed(PQerrorMessage(connection));
        if (detail.find("password authentication failed") != std::string::npos ||
            detail.find("no password supplied") != std::string::npos)
            return Error{"El servidor " + db->_where +
                         " no acepta el usuario o la contraseña: " + detail};
        if (detail.find("does not exist") != std::string::npos)
            return Error{"No existe la base de datos o el usuario en " + db->_where + ": " +
                         detail};
        if (detail.find("could not translate host name") != std::string::npos)
            return Error{"No se encuentra el servidor de " + db->_where + ": " + detail};
        if (detail.find("Connection refused") != std::string::npos)
            return Error{"El servidor de " + db->_where + " no acepta conexiones: " + detail};
        if (detail.find("timeout expired") != std::string::npos)
            return Error{"El servidor " + db->_where + " no respondió en " + timeout + " s"};
        return Error{"No se puede conectar con el historial en " + db->_where + ": " + detail};
    }
    // The server's notices ("relation already exists, skipping") are not the user's business.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    // Another hub's lock is waited for as long as SQLite waits, then reported.
    TRY(
        db->ExecuteScript("SET client_min_messages = warning; SET lock_timeout = '250ms'; "
                          "SET statement_timeout = '" +
                          std::to_string(limits.statementSeconds) + "s'"));
    return db;
}

PostgresDatabase::~PostgresDatabase() {
    PQfinish(_connection);
}

Status PostgresDatabase::Execute(std::string_view sql, std::span<const SqlValue> params) {
    TRY(Query(sql, params));
    return {};
}

ErrorOr<PGresult*> PostgresDatabase::Ask(const std::string& sql, std::span<const SqlValue> params,
                                         bool withParams) {
    if (_lost)
        return Error{"Se perdió la conexión con el historial en " + _where};
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const SqlValue& p = params[i];
        if (auto* n = std::get_if<std::int64_t>(&p))
            texts[i] = std::to_string(*n);
        else if (auto* d = std::get_if<double>(&p))
            texts[i] = ShortestText(*d);
        else if (auto* s = std::get_if<std::string>(&p))
            texts[i] = *s;
        else
            continue;  // null
        values[i] = texts[i].c_str();
    }
    const int sent =
        withParams ? PQsendQueryParams(_connection, sql.c_str(), static_cast<int>(params.size()),
                                       nullptr, values.data(), nullptr, nullptr, 0)
                   : PQsendQuery(_connection, sql.c_str());
    if (!sent) {
        _lost = PQstatus(_connection) != CONNECTION_OK;
        return Error{"Se perdió la conexión con el historial en " + _where + ": " +
                     Trimmed(PQerrorMessage(_connection))};
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(_limits.answerSeconds));
    // Waits for the socket to be readable (and writable while a long question is still going out).
    auto wait = [&](bool writing) -> Status {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd socket{PQsocket(_connection), static_cast<short>(POLLIN | (writing ? POLLOUT : 0)),
                      0};
        const int ready = left.count() > 0 ? ::poll(&socket, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            return {};
        if (ready <= 0) {
            _lost = true;  // what it would answer now belongs to a question nobody waits for
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%g", _limits.answerSeconds);
            return Error{"El servidor del historial no respondió en " + std::string(seconds) +
                         " s (" + _where + ")"};
        }
        if ((socket.revents & POLLIN) && !PQconsumeInput(_connection)) {
            _lost = true;
            return Error{"Se perdió la conexión con el historial en " + _where + ": " +
                         Trimmed(PQerrorMessage(_connection))};
        }
        return {};
    };
    for (int flushing = PQflush(_connection); flushing != 0; flushing = PQflush(_connection)) {
        if (flushing < 0) {
            _lost = true;
            return Error{"Se perdió la conexión con el historial en " + _where + ": " +
                         Trimmed(PQerrorMessage(_connection))};
        }
        TRY(wait(true));
    }
    // A script answers once per statement; the first failure is the one that tells.
    PGresult* kept = nullptr;
    for (;;) {
        while (PQisBusy(_connection)) {
            Status waited = wait(false);
            if (waited.IsError()) {
                PQclear(kept);
                return waited.ReleaseError();
            }
        }
        PGresult* result = PQgetResult(_connection);
        if (!result)
            break;
        const ExecStatusType status = PQresultStatus(result);
        const bool failed = status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK;
        const bool keptFailed = kept && PQresultStatus(kept) != PGRES_COMMAND_OK &&
                                PQresultStatus(kept) != PGRES_TUPLES_OK;
        if (keptFailed && !failed) {
            PQclear(result);
            continue;
        }
        PQclear(kept);
        kept = result;
    }
    if (!kept) {
        _lost = PQstatus(_connection) != CONNECTION_OK;
        return Error{"Se perdió la conexión con el historial en " + _where + ": " +
                     Trimmed(PQerrorMessage(_connection))};
    }
    return kept;
}

Error PostgresDatabase::Failed(PGresult* result) {
    // Both read from the result, so taken before it is freed.
    const char* code = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const std::string state = code ? code : "";
    std::string detail = Trimmed(PQresultErrorMessage(result));
    PQclear(result);
    if (PQstatus(_connection) != CONNECTION_OK) {
        _lost = true;
        return Error{"Se perdió la conexión con el historial en " + _where + ": " + detail};
    }
    if (state == "25006" || state == "42501")
        return Error{"El historial es de solo lectura (" + _where + "): " + detail};
    if (state == "55P03" || state == "40P01")
        return Error{"El historial está bloqueado por otro programa (" + _where + ")"};
    if (state == "57014")
        return Error{"El servidor del historial tardó demasiado en responder (" + _where + ")"};
    return Error{"Error del historial (" + _where + "): " + detail};
}

ErrorOr<SqlRows> PostgresDatabase::Query(std::string_view sql, std::span<const SqlValue> params) {
    PGresult* result = TRY(Ask(std::string(sql), params, true));
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        return Failed(result);
    SqlRows rows;
    const int count = PQntuples(result), columns = PQnfields(result);
    rows.reserve(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        SqlRow& row = rows.emplace_back();
        row.values.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result, r, c)) {
                row.values.emplace_back(std::monostate{});
                continue;
            }
            const char* value = PQgetvalue(result, r, c);
            const std::size_t length = static_cast<std::size_t>(PQgetlength(result, r, c));
            switch (PQftype(result, c)) {
                case Int8:
                case Int2:
                case Int4: {
                    std::int64_t n = 0;
                    std::from_chars(value, value + length, n);
                    row.values.emplace_back(n);
                    break;
                }
                case Float4:
                case Float8:
                case Numeric: {
                    double d = 0;
                    std::from_chars(value, value + length, d);
                    row.values.emplace_back(d);
                    break;
                }
                default:
                    row.values.emplace_back(std::string(value, length));
            }
        }
    }
    PQclear(result);
    return rows;
}

Status PostgresDatabase::ExecuteScript(std::string_view sql) {
    PGresult* result = TRY(Ask(std::string(sql), {}, false));
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        return Failed(result);
    PQclear(result);
    return {};
}

namespace {

std::string BackupSchema(std::string_view tag) {
    std::string schema = "brellix_backup_";
    for (char c : tag)
        schema +=
            std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
    return schema;
}

}  // namespace

ErrorOr<std::optional<std::string>> PostgresDatabase::FindBackup(std::string_view prefix) {
    const std::string start = BackupSchema(prefix);
    SqlRows schemas = TRY(Query("SELECT schema_name::text FROM information_schema.schemata"));
    for (const SqlRow& row : schemas)
        if (row.Text(0).starts_with(start))
            return std::optional<std::string>(_where + " (esquema " + row.Text(0) + ")");
    return std::optional<std::string>();
}

ErrorOr<std::string> PostgresDatabase::Backup(std::string_view tag) {
    const std::string schema = BackupSchema(tag);
    TRY(Begin());
    Status copied = [&]() -> Status {
        SqlRows tables =
            TRY(Query("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                      "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name"));
        TRY(ExecuteScript("CREATE SCHEMA " + schema));
        for (const SqlRow& table : tables) {
            const std::string name = table.Text(0);
            TRY(ExecuteScript("CREATE TABLE " + schema + "." + name + " AS TABLE " + name));
        }
        return {};
    }();
    if (copied.IsError()) {
        (void)Rollback();
        return copied.ReleaseError();
    }
    TRY(Commit());
    return _where + " (esquema " + schema + ")";
}

Status PostgresDatabase::Vacuum() {
    return ExecuteScript("VACUUM");
}

}  // namespace Brellix
