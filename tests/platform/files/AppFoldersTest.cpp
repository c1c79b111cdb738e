#include "platform/files/AppFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace Brellix {
namespace {

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name))
            _old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old)
            ::setenv(_name, _old->c_str(), 1);
        else
            ::unsetenv(_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* _name;
    std::optional<std::string> _old;
};

TEST(AppFolders, EachFolderFollowsItsXdgVariableOrTheHomeFolder) {
    struct Case {
        const char* xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"/var/cache/ana", "/var/cache/ana/brellix"},
        {nullptr, "/home/ana/.cache/brellix"},
        {"", "/home/ana/.cache/brellix"},
        {"relativa/cache", "/home/ana/.cache/brellix"},  // the rules say: ignore relative values
    };
    ScopedEnv home("HOME", "/home/ana");
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_CACHE_HOME", c.xdg);
        EXPECT_EQ(AppFolders::TemporaryCache(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }

    ScopedEnv data("XDG_DATA_HOME", nullptr);
    ScopedEnv config("XDG_CONFIG_HOME", "/etc/ana");
    ScopedEnv state("XDG_STATE_HOME", nullptr);
    EXPECT_EQ(AppFolders::PersistentData(), "/home/ana/.local/share/brellix");
    EXPECT_EQ(AppFolders::Config(), "/etc/ana/brellix");
    EXPECT_EQ(AppFolders::State(), "/home/ana/.local/state/brellix");
}

TEST(AppFolders, WithoutAHomeVariableTheAccountsHomeIsUsed) {
    ScopedEnv xdg("XDG_CACHE_HOME", nullptr);
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relativa"}) {
        ScopedEnv home("HOME", unusable);
        const std::filesystem::path folder = AppFolders::TemporaryCache();
        EXPECT_TRUE(folder.is_absolute()) << folder;
        EXPECT_EQ(folder.filename(), "brellix");
        EXPECT_EQ(folder.parent_path().filename(), ".cache");
    }
}

TEST(AppFolders, ABareFileNameLandsInTheDataFolderAndAPathIsKept) {
    ScopedEnv data("XDG_DATA_HOME", "/datos");
    EXPECT_EQ(AppFolders::ResolveDataFile("arenero.png"), "/datos/brellix/arenero.png");
    EXPECT_EQ(AppFolders::ResolveDataFile("/tmp/x/arenero.png"), "/tmp/x/arenero.png");
    EXPECT_EQ(AppFolders::ResolveDataFile("sub/arenero.png"), "sub/arenero.png");
}

}  // namespace
}  // namespace Brellix
