#pragma once

#include <filesystem>
#include <string>

#include "link/Config.h"

namespace Brellix {

// The program's settings: the link and account values of Config plus the frame rate, kept in
// a JSON file. A missing file is created with the defaults; a file that cannot be read as
// settings gives one warning and the defaults, and is left as it is for the user to mend.
class SettingsFile {
  public:
    struct Values {
        Config::Settings link;
        int fps = 60;
        // The athlete history: a SQLite file or a postgresql:// address; empty for the default
        // file. `--history` overrides it.
        std::string history;
    };

    static std::filesystem::path DefaultPath();  // ~/.config/brellix/settings.json
    static Values Load(const std::filesystem::path& path);
    static bool Write(const std::filesystem::path& path, const Values& values);
};

}  // namespace Brellix
