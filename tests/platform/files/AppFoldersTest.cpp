#include "platform/files/AppFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/files/ScopedEnv.h"
#include "platform/files/TempFolder.h"

namespace Brellix::Testing {
namespace {

TEST(AppFolders, EachFolderFollowsItsXdgVariableOrTheHomeFolder) {
    struct Case {
        std::optional<std::string> xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"/var/cache/ana", "/var/cache/ana/brellix"},
        {std::nullopt, "/home/ana/.cache/brellix"},
        {"", "/home/ana/.cache/brellix"},
        {"relativa/cache", "/home/ana/.cache/brellix"},  // the rules say: ignore relative values
    };
    ScopedEnv home("HOME", "/home/ana");
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_CACHE_HOME", c.xdg);
        EXPECT_EQ(AppFolders::TemporaryCache(), c.expected) << c.xdg.value_or("(unset)");
    }

    ScopedEnv data("XDG_DATA_HOME", std::nullopt);
    ScopedEnv config("XDG_CONFIG_HOME", "/etc/ana");
    ScopedEnv state("XDG_STATE_HOME", std::nullopt);
    EXPECT_EQ(AppFolders::PersistentData(), "/home/ana/.local/share/brellix");
    EXPECT_EQ(AppFolders::Config(), "/etc/ana/brellix");
    EXPECT_EQ(AppFolders::State(), "/home/ana/.local/state/brellix");
}

TEST(AppFolders, WithoutAHomeVariableTheAccountsHomeIsUsed) {
    ScopedEnv xdg("XDG_CACHE_HOME", std::nullopt);
    for (const std::optional<std::string>& unusable :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("relativa")}) {
        ScopedEnv home("HOME", unusable);
        const std::filesystem::path folder = AppFolders::TemporaryCache();
        EXPECT_TRUE(folder.is_absolute()) << folder;
        EXPECT_EQ(folder.filename(), "brellix");
        EXPECT_EQ(folder.parent_path().filename(), ".cache");
    }
}

TEST(AppFolders, TheDocumentsFolderIsTheOneTheDesktopNames) {
    struct Case {
        std::optional<std::string> variable;  // XDG_DOCUMENTS_DIR
        std::optional<std::string> userDirs;  // what user-dirs.dirs holds
        const char* expected;
    };
    const Case cases[] = {
        {std::nullopt,
         "XDG_DESKTOP_DIR=\"$HOME/Escritorio\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n",
         "/home/ana/Documentos"},
        {std::nullopt, "# comentario\n  XDG_DOCUMENTS_DIR=\"/datos/Papeles\"\n", "/datos/Papeles"},
        {"/srv/docs", "XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n", "/srv/docs"},
        {std::nullopt, "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/ana/Documents"},  // none wanted
        {std::nullopt, "XDG_DOCUMENTS_DIR=\"Documentos\"\n", "/home/ana/Documents"},
        {std::nullopt, std::nullopt, "/home/ana/Documents"},
    };
    ScopedTempDir config;
    ScopedEnv home("HOME", "/home/ana");
    ScopedEnv configHome("XDG_CONFIG_HOME", config.path().string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userDirs.value_or("(no user-dirs.dirs)"));
        std::filesystem::remove(config.path() / "user-dirs.dirs");
        if (c.userDirs)
            std::ofstream(config.path() / "user-dirs.dirs") << *c.userDirs;
        ScopedEnv variable("XDG_DOCUMENTS_DIR", c.variable);
        EXPECT_EQ(AppFolders::Documents(), c.expected);
    }
}

TEST(AppFolders, ABareFileNameLandsInTheDataFolderAndAPathIsKept) {
    ScopedEnv data("XDG_DATA_HOME", "/datos");
    EXPECT_EQ(AppFolders::ResolveDataFile("arenero.png"), "/datos/brellix/arenero.png");
    EXPECT_EQ(AppFolders::ResolveDataFile("/tmp/x/arenero.png"), "/tmp/x/arenero.png");
    EXPECT_EQ(AppFolders::ResolveDataFile("sub/arenero.png"), "sub/arenero.png");
}

}  // namespace
}  // namespace Brellix::Testing
