#include "platform/files/AppFolders.h"

#include <cstdlib>

namespace Brellix {

namespace {

std::filesystem::path Home() {
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    return std::filesystem::temp_directory_path();
}

std::filesystem::path Base(const char* variable, const char* fallbackUnderHome) {
    const char* value = std::getenv(variable);
    // The XDG rules say relative values are to be ignored.
    if (value && *value && std::filesystem::path(value).is_absolute())
        return std::filesystem::path(value) / "brellix";
    return Home() / fallbackUnderHome / "brellix";
}

}  // namespace

std::filesystem::path AppFolders::PersistentData() {
    return Base("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path AppFolders::TemporaryCache() {
    return Base("XDG_CACHE_HOME", ".cache");
}

std::filesystem::path AppFolders::Config() {
    return Base("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path AppFolders::State() {
    return Base("XDG_STATE_HOME", ".local/state");
}

std::filesystem::path AppFolders::ResolveDataFile(std::string_view name) {
    std::filesystem::path path(name);
    if (path.has_parent_path())
        return path;
    return PersistentData() / path;
}

}  // namespace Brellix
