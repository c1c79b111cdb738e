#include "platform/files/AppFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace Brellix {

std::filesystem::path AppFolders::Home() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    // Started without HOME (a service, a bare environment): the account's own home folder.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return std::filesystem::temp_directory_path();
}

namespace {

std::filesystem::path Base(const char* variable, const char* fallbackUnderHome) {
    const char* value = std::getenv(variable);
    // The XDG rules say relative values are to be ignored.
    if (value && *value && std::filesystem::path(value).is_absolute())
        return std::filesystem::path(value) / "brellix";
    return AppFolders::Home() / fallbackUnderHome / "brellix";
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

std::filesystem::path AppFolders::Documents() {
    const char* value = std::getenv("XDG_DOCUMENTS_DIR");
    if (value && *value && std::filesystem::path(value).is_absolute())
        return value;
    return Home() / "Documents";
}

std::filesystem::path AppFolders::ResolveDataFile(std::string_view name) {
    std::filesystem::path path(name);
    if (path.has_parent_path())
        return path;
    return PersistentData() / path;
}

}  // namespace Brellix
