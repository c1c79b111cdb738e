#include "platform/files/AssetFolder.h"

#include <cstdlib>
#include <system_error>

namespace Brellix {

std::filesystem::path AssetFolder::InstalledBeside(const std::filesystem::path& executable) {
    std::error_code error;
    const std::filesystem::path share =
        executable.parent_path().parent_path() / "share" / "brellix";
    return std::filesystem::is_directory(share, error) ? share : std::filesystem::path{};
}

std::filesystem::path AssetFolder::Path() {
    if (const char* configured = std::getenv("BRELLIX_ASSET_DIR"); configured && *configured)
        return configured;
    // Found from the program's own place, so an installed tree works wherever it was unpacked.
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        if (auto installed = InstalledBeside(self); !installed.empty())
            return installed;
    }
    return BRELLIX_SOURCE_ASSET_DIR;
}

}  // namespace Brellix
