#include "history/Database.h"

namespace Brellix {

Status Database::Begin() {
    // SQLite takes the write lock at once, so a busy store is found here and not half-way.
    const char* begin = dialect() == Dialect::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN";
    TRY(Execute(_depth == 0 ? std::string(begin) : "SAVEPOINT nested" + std::to_string(_depth)));
    ++_depth;
    return {};
}

Status Database::Commit() {
    if (_depth == 0)
        return Error{"No hay ninguna transacción abierta"};
    --_depth;
    if (_depth > 0)
        return Execute("RELEASE nested" + std::to_string(_depth));
    Status committed = Execute("COMMIT");
    if (committed.IsError())
        (void)Execute("ROLLBACK");  // a failed commit may leave the transaction open
    return committed;
}

Status Database::Rollback() {
    if (_depth == 0)
        return Error{"No hay ninguna transacción abierta"};
    --_depth;
    if (_depth == 0)
        return Execute("ROLLBACK");
    const std::string name = "nested" + std::to_string(_depth);
    TRY(Execute("ROLLBACK TO " + name));
    return Execute("RELEASE " + name);
}

}  // namespace Brellix
