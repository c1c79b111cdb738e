#pragma once

#include <filesystem>

namespace Brellix {

// The user's base folders as the XDG base-directory rules give them: the variable when it holds
// an absolute path, otherwise the usual folder under the home directory.
class UserFolders {
  public:
    static std::filesystem::path Home();
    static std::filesystem::path Config();  // XDG_CONFIG_HOME, ~/.config
};

}  // namespace Brellix
