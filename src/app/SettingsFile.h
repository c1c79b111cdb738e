#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "account/AccountConfig.h"
#include "link/Config.h"
#include "platform/engine/ErrorOr.h"

namespace Brellix {

// The program's settings: the link's values (Config), the account service's address and the
// frame rate, kept in a JSON file that holds the connection key, so it is written atomically and
// private to its owner (0600). A missing file is created with the defaults; a file that cannot be
// used (a folder, a FIFO, unreadable, corrupt, too big, a value out of range) is an error, and the
// program starts with the defaults and leaves it as it is for the user to mend. It is read once,
// at start-up.
class SettingsFile {
  public:
    static constexpr std::size_t MaxBytes = 64 * 1024;

    struct Values {
        Config::Settings link;
        std::string accountUrl{AccountConfig::DefaultUrl};
        int fps = 60;
        // The athlete history: a SQLite file or a postgresql:// address; empty for the default
        // file. `--history` overrides it.
        std::string history;
        // The club's PostgreSQL server the history syncs with (postgresql://..., without a
        // password: that goes in ~/.pgpass); empty: none. `--club` sets and remembers it.
        std::string club;
    };

    static std::filesystem::path DefaultPath();  // ~/.config/brellix/settings.json
    // The values in the file; a missing file is created with the defaults (a failure to write
    // it is logged: the defaults are still good). Fails, saying why, on a file that cannot be
    // read or holds a value that cannot be used; the file is then not touched.
    static ErrorOr<Values> Read(const std::filesystem::path& path);
    // Read(), or the defaults with one warning that says why.
    static Values Load(const std::filesystem::path& path);
    static Status Write(const std::filesystem::path& path, const Values& values);
    // Sets one text member in the file and leaves the rest as it is; a file that cannot be read
    // as settings is not touched.
    static Status Remember(const std::filesystem::path& path, const char* name,
                           const std::string& value);
};

}  // namespace Brellix
