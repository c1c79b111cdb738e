#pragma once

#include <string>
#include <vector>

#include "history/Database.h"

namespace Brellix {

// The tables of the history and the forward steps that bring any older store to the newest
// version. The version lives in the table brellix_schema; a store at version v is migrated by the
// steps after v, each in a transaction of its own, after a backup copy of the whole store.
// docs/history.md describes the tables as an open format.
class HistorySchema {
  public:
    // The step that brings a store from version `from` - 1 to `from`, in the dialect-neutral
    // form (`{id}` is the row key column of the dialect).
    static const std::vector<std::string>& Steps();
    static int LatestVersion() { return static_cast<int>(Steps().size()); }

    // The store's version; 0 for a store without the history's tables.
    static ErrorOr<int> VersionOf(Database& db);
    // Brings `db` to `target` (default: the latest). A newer store is refused untouched; a store
    // that has data is copied first. `backupPath` tells where the copy went, if one was made.
    static Status Migrate(Database& db, std::string* backupPath = nullptr, int target = -1);

    // A step's text for `dialect`.
    static std::string ForDialect(const std::string& step, Database::Dialect dialect);

  private:
    static Status MigrateAlone(Database& db, std::string* backupPath, int target);
};

}  // namespace Brellix
