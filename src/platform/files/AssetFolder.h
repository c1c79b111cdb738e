#pragma once

#include <filesystem>

namespace Brellix {

// Where the program's pictures and sounds are: $BRELLIX_ASSET_DIR when set; else, for an
// installed program (<prefix>/bin/brellix), <prefix>/share/brellix; else the assets/ folder of the
// source tree the program was built from.
class AssetFolder {
  public:
    static std::filesystem::path Path();

    // The installed folder for a program at `executable`, when it is there.
    static std::filesystem::path InstalledBeside(const std::filesystem::path& executable);
};

}  // namespace Brellix
