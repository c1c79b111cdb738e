/*
 * Finds the user's base folders from the environment, accepting only absolute paths, so an unset,
 * empty or relative variable falls through to the next source.
 */
#include "platform/storage/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace Brellix {
namespace {

std::filesystem::path FromVariable(const char* name, const char* fallbackUnderHome) {
    const char* value = std::getenv(name);
    if (value && value[0] == '/')
        return value;
    return UserFolders::Home() / fallbackUnderHome;
}

}  // namespace

std::filesystem::path UserFolders::Home() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    // The user database covers processes started without HOME.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/tmp";
}

std::filesystem::path UserFolders::Config() {
    return FromVariable("XDG_CONFIG_HOME", ".config");
}

}  // namespace Brellix
