#include "history/PostgresDatabase.h"

#include <libpq-fe.h>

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

ErrorOr<std::unique_ptr<PostgresDatabase>> PostgresDatabase::Connect(std::string_view uri) {
    // A server that does not answer must not hold a game up for long.
    std::string text(uri);
    if (text.find("connect_timeout=") == std::string::npos)
        text +=
            (text.find('?') == std::string::npos ? "?" : "&") + std::string("connect_timeout=3");
    PGconn* connection = PQconnectdb(text.c_str());
    if (!connection)
        return Error{"No hay memoria para conectar con el historial"};
    std::string where = std::string(PQhost(connection) ? PQhost(connection) : "") + ":" +
                        (PQport(connection) ? PQport(connection) : "") + "/" +
                        (PQdb(connection) ? PQdb(connection) : "");
    std::unique_ptr<PostgresDatabase> db(new PostgresDatabase(connection, "postgresql://" + where));
    if (PQstatus(connection) != CONNECTION_OK)
        return Error{"No se puede conectar con el historial en " + db->_where + ": " +
                     Trimmed(PQerrorMessage(connection))};
    // The server's notices ("relation already exists, skipping") are not the user's business.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    // Another hub's lock is waited for as long as SQLite waits, then reported.
    TRY(db->ExecuteScript("SET client_min_messages = warning; SET lock_timeout = '250ms'"));
    return db;
}

PostgresDatabase::~PostgresDatabase() {
    PQfinish(_connection);
}

Status PostgresDatabase::Execute(std::string_view sql, std::span<const SqlValue> params) {
    TRY(Query(sql, params));
    return {};
}

ErrorOr<SqlRows> PostgresDatabase::Query(std::string_view sql, std::span<const SqlValue> params) {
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
    const std::string text(sql);
    PGresult* result = PQexecParams(_connection, text.c_str(), static_cast<int>(params.size()),
                                    nullptr, values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // Both read from the result, so taken before it is freed.
        const char* code = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        const std::string state = code ? code : "";
        std::string detail =
            Trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(_connection));
        PQclear(result);
        if (PQstatus(_connection) != CONNECTION_OK)
            return Error{"Se perdió la conexión con el historial en " + _where + ": " + detail};
        if (state == "25006" || state == "42501")
            return Error{"El historial es de solo lectura (" + _where + "): " + detail};
        if (state == "55P03" || state == "40P01")
            return Error{"El historial está bloqueado por otro programa (" + _where + ")"};
        return Error{"Error del historial (" + _where + "): " + detail};
    }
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
    const std::string text(sql);
    PGresult* result = PQexec(_connection, text.c_str());
    const ExecStatusType status = PQresultStatus(result);
    std::string detail =
        Trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(_connection));
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        return Error{"Error del historial (" + _where + "): " + detail};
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
