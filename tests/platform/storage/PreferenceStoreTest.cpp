#include "platform/storage/PreferenceStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "platform/files/SmallDisk.h"
#include "platform/log/Log.h"
#include "platform/storage/TempHome.h"

namespace Brellix::Testing {
namespace {

class PreferenceStoreTest : public ::testing::Test {
  protected:
    TempHome home;
    std::filesystem::path file = home.Config() / "brellix" / "preferences.json";
};

TEST_F(PreferenceStoreTest, DefaultFileFollowsTheXdgRules) {
    struct Case {
        std::optional<std::string> xdgConfigHome;
        std::filesystem::path expected;
    };
    for (const Case& c : {Case{home.Root().string() + "/elsewhere",
                               home.Root() / "elsewhere/brellix/preferences.json"},
                          Case{std::nullopt, home.Root() / ".config/brellix/preferences.json"},
                          Case{"relative/path", home.Root() / ".config/brellix/preferences.json"},
                          Case{"", home.Root() / ".config/brellix/preferences.json"}}) {
        SCOPED_TRACE(c.xdgConfigHome.value_or("(unset)"));
        home.Override("XDG_CONFIG_HOME", c.xdgConfigHome);
        EXPECT_EQ(PreferenceStore::DefaultFile(), c.expected);
    }
}

TEST_F(PreferenceStoreTest, ValuesSurviveANewStoreOnTheSameFile) {
    {
        PreferenceStore store;
        EXPECT_EQ(store.File(), file);
        EXPECT_TRUE(store.SetInt("privacidad", 1));
        EXPECT_TRUE(store.SetString("email", "ana@example.com"));
        EXPECT_TRUE(store.SetString("nombre", "Ñandú \"comillas\" \\ \n"));
    }
    PreferenceStore again;
    EXPECT_EQ(again.GetInt("privacidad"), 1);
    EXPECT_EQ(again.GetString("email"), "ana@example.com");
    EXPECT_EQ(again.GetString("nombre"), "Ñandú \"comillas\" \\ \n");
    EXPECT_TRUE(again.HasKey("email"));
}

TEST_F(PreferenceStoreTest, MissingKeysAndOtherTypesReadAsAbsent) {
    PreferenceStore store(file);
    EXPECT_TRUE(store.SetInt("n", -7));
    EXPECT_TRUE(store.SetString("s", "7"));
    EXPECT_EQ(store.GetInt("n"), -7);
    EXPECT_EQ(store.GetString("n"), std::nullopt);
    EXPECT_EQ(store.GetInt("s"), std::nullopt);
    EXPECT_EQ(store.GetInt("nada"), std::nullopt);
    EXPECT_FALSE(store.HasKey("nada"));
}

TEST_F(PreferenceStoreTest, DeleteKeyRemovesOnlyThatKey) {
    PreferenceStore store(file);
    EXPECT_TRUE(store.SetString("email", "a@b.c"));
    EXPECT_TRUE(store.SetInt("privacidad", 0));
    EXPECT_TRUE(store.DeleteKey("email"));
    EXPECT_TRUE(store.DeleteKey("email")) << "deleting an absent key is no failure";
    PreferenceStore again(file);
    EXPECT_FALSE(again.HasKey("email"));
    EXPECT_EQ(again.GetInt("privacidad"), 0);
}

TEST_F(PreferenceStoreTest, TwoStoresOnOneFileSeeEachOthersChanges) {
    PreferenceStore a(file), b(file);
    EXPECT_TRUE(a.SetInt("privacidad", 1));
    EXPECT_TRUE(b.SetString("email", "x@y.z"));
    EXPECT_EQ(a.GetString("email"), "x@y.z");
    EXPECT_EQ(b.GetInt("privacidad"), 1);
}

TEST_F(PreferenceStoreTest, WritesAreWholeJsonFilesWithNoTemporaryLeftBehind) {
    PreferenceStore store(file);
    EXPECT_TRUE(store.SetInt("privacidad", 1));
    EXPECT_TRUE(store.SetString("email", "a@b.c"));
    EXPECT_TRUE(store.Flush());
    auto files = TempHome::FilesUnder(file.parent_path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], file);
    std::string text = TempHome::Read(file);
    EXPECT_NE(text.find("\"privacidad\": 1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"email\": \"a@b.c\""), std::string::npos) << text;
}

TEST_F(PreferenceStoreTest, ACorruptOrHugeFileIsSetAsideBeforeTheFirstChangeNotOverwritten) {
    struct Case {
        std::string name;
        std::string content;
    };
    for (const Case& c :
         {Case{"broken json", "{\"privacidad\": 1, \"email\": \"ana@"},
          Case{"not an object", "[1, 2]"}, Case{"binary", std::string("\0\xff\xfe", 3)},
          Case{"huge", "{\"relleno\": \"" + std::string(PreferenceStore::MaxBytes, 'x') + "\"}"}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(file.parent_path());
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << c.content;
        LogCapture log;
        PreferenceStore store(file);
        EXPECT_EQ(store.GetInt("privacidad"), std::nullopt);
        EXPECT_EQ(store.GetString("email"), std::nullopt);
        EXPECT_EQ(log.Count("Preferencias ilegibles"), 1) << "said once, not at every read";
        EXPECT_EQ(TempHome::Read(file), c.content) << "reading changes nothing";

        EXPECT_TRUE(store.SetInt("privacidad", 1));
        auto aside = file;
        aside += ".corrupt";
        EXPECT_EQ(TempHome::Read(aside), c.content) << "nothing of the old file is lost";
        EXPECT_TRUE(log.Contains("se guardan aparte en " + aside.string()));
        EXPECT_EQ(PreferenceStore(file).GetInt("privacidad"), 1);
    }
}

TEST_F(PreferenceStoreTest, TheFileIsPrivateToItsOwner) {
    PreferenceStore store(file);
    ASSERT_TRUE(store.SetString("email", "ana@example.com"));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PreferenceStoreTest, AChangeThatCannotBeWrittenSaysWhyAndChangesNothing) {
    SmallDisk disk;
    struct Case {
        const char* name;
        // Puts the obstacle in place and gives the preferences file to use.
        std::function<std::filesystem::path()> make;
        const char* why;  // what the error says after the file's name; empty: the system's words
        bool needsSmallDisk = false;
    };
    const Case cases[] = {
        {"a folder in its place",
         [&] {
             std::filesystem::create_directories(file);
             return file;
         },
         "el archivo que hay no se puede leer y no se sobrescribe"},
        {"a fifo in its place",
         [&] {
             std::filesystem::create_directories(file.parent_path());
             EXPECT_EQ(::mkfifo(file.c_str(), 0600), 0);  // no writer: a plain read would hang
             return file;
         },
         "el archivo que hay no se puede leer y no se sobrescribe"},
        {"a file where its folder should be",
         [&] {
             std::filesystem::create_directories(home.Root() / "x");
             std::ofstream(home.Root() / "x" / "file") << "a file where a folder should be";
             return home.Root() / "x" / "file" / "preferences.json";
         },
         ""},
        {"a read-only disk",
         [&] {
             EXPECT_TRUE(disk.MakeReadOnly());
             return disk.Path() / "preferences.json";
         },
         "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsSmallDisk && !disk.Mounted())
            continue;  // mounting needs root
        std::filesystem::remove_all(file.parent_path());
        const std::filesystem::path where = c.make();
        const auto before = std::filesystem::status(where).type();
        LogCapture log;
        PreferenceStore store(where);
        const std::string failed = "No se pueden guardar las preferencias en " + where.string();
        for (const Status& change :
             {store.SetInt("privacidad", 1), store.SetString("email", "a@b.c"), store.Flush()}) {
            ASSERT_TRUE(change.IsError());
            EXPECT_EQ(change.GetError().message.rfind(failed + ": " + c.why, 0), 0u)
                << change.GetError().message;
        }
        EXPECT_EQ(store.GetInt("privacidad"), std::nullopt) << "nothing changes in memory";
        EXPECT_EQ(log.Count("No se pueden guardar"), 0) << "the caller says it";
        EXPECT_EQ(std::filesystem::status(where).type(), before) << "left as it was";
        if (std::filesystem::is_directory(where.parent_path())) {
            for (const auto& entry : std::filesystem::directory_iterator(where.parent_path()))
                EXPECT_EQ(entry.path(), where) << "no copy, no temporary";
        }
    }
}

}  // namespace
}  // namespace Brellix::Testing
