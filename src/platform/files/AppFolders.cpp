#include "platform/files/AppFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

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

namespace {

// The documents folder as the desktop names it in user-dirs.dirs (xdg-user-dirs): a line
// XDG_DOCUMENTS_DIR="$HOME/Documentos" or with an absolute path. One set to the home folder
// itself means the user has none; that, and anything else, reads as nothing.
std::optional<std::filesystem::path> UserDirsDocuments(const std::filesystem::path& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path file =
        (config && *config && std::filesystem::path(config).is_absolute()
             ? std::filesystem::path(config)
             : home / ".config") /
        "user-dirs.dirs";
    std::ifstream in(file);
    std::string line;
    std::optional<std::filesystem::path> found;
    while (std::getline(in, line)) {
        constexpr std::string_view key = "XDG_DOCUMENTS_DIR=\"";
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        const std::size_t end = line.rfind('"');
        if (end <= start + key.size() - 1)
            continue;
        std::string value = line.substr(start + key.size(), end - start - key.size());
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            value = home.string() + value.substr(5);
        std::filesystem::path path(value);
        found = path.is_absolute() && path.lexically_normal() != home.lexically_normal() &&
                        path.lexically_normal() != (home / "").lexically_normal()
                    ? std::optional(path)
                    : std::nullopt;
    }
    return found;  // the last line that names it, as the shell that reads the file would
}

}  // namespace

std::filesystem::path AppFolders::Documents() {
    const char* value = std::getenv("XDG_DOCUMENTS_DIR");
    if (value && *value && std::filesystem::path(value).is_absolute())
        return value;
    const std::filesystem::path home = Home();
    return UserDirsDocuments(home).value_or(home / "Documents");
}

std::filesystem::path AppFolders::Named(std::string_view name) {
    const std::filesystem::path path(name);
    std::error_code failed;
    std::filesystem::path whole = std::filesystem::absolute(path, failed);
    // The current folder gone: the name as given still means it to the system.
    return failed ? path : whole.lexically_normal();
}

std::filesystem::path AppFolders::ResolveDataFile(std::string_view name) {
    std::filesystem::path path(name);
    if (path.has_parent_path())
        return path;
    return PersistentData() / path;
}

}  // namespace Brellix
