#include <gtest/gtest.h>

#include <cstdio>

#include "platform/log/Log.h"
#include "platform/storage/CredentialStore.h"
#include "platform/storage/KeyringFixture.h"
#include "platform/storage/TempHome.h"

namespace Brellix::Testing {
namespace {

// Output of a command, as an independent reader of the keyring.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

class CredentialStoreKeyringTest : public ::testing::Test {
  protected:
    void SetUp() override { RequireKeyringSession(); }
    void TearDown() override {
        CredentialStore cleanup;
        if (cleanup.Available()) {
            EXPECT_TRUE(cleanup.Remove("jwt"));
            EXPECT_TRUE(cleanup.Remove("password"));
        }
    }
    LogCapture log;
};

TEST_F(CredentialStoreKeyringTest, StoresReplacesAndRemovesByKey) {
    CredentialStore store;
    ASSERT_TRUE(store.Available());
    EXPECT_EQ(Secret(store, "jwt"), std::nullopt);
    EXPECT_TRUE(store.Set("jwt", "primero"));
    EXPECT_TRUE(store.Set("password", "clave"));
    EXPECT_TRUE(store.Set("jwt", "segundo"));
    EXPECT_EQ(Secret(store, "jwt"), "segundo");
    EXPECT_EQ(Secret(store, "password"), "clave");
    EXPECT_TRUE(store.Remove("jwt"));
    EXPECT_EQ(Secret(store, "jwt"), std::nullopt);
    EXPECT_EQ(Secret(store, "password"), "clave") << "removing one key leaves the others";
    EXPECT_TRUE(store.Remove("jwt")) << "removing an absent key is no failure";
    EXPECT_FALSE(log.Contains("No se pueden"));
}

TEST_F(CredentialStoreKeyringTest, SecretsOutliveTheStoreAndReadBackByteForByte) {
    const std::string secret = "ñ \"comillas\" \\ \t= &?";
    {
        CredentialStore store;
        ASSERT_TRUE(store.Set("password", secret));
    }
    CredentialStore later;
    EXPECT_EQ(Secret(later, "password"), secret);
}

TEST_F(CredentialStoreKeyringTest, KeptUnderTheApplicationsSchemaAndNotInAnyPlainFile) {
    CredentialStore store;
    ASSERT_TRUE(store.Set("jwt", "token-de-prueba-123"));
    EXPECT_EQ(Shell("secret-tool lookup key jwt"), "token-de-prueba-123");
    std::string listing = Shell("secret-tool search --all key jwt 2>&1");
    EXPECT_NE(listing.find("schema = org.brellix.Credential"), std::string::npos) << listing;

    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    auto files = TempHome::FilesUnder(home);
    EXPECT_FALSE(files.empty()) << "the keyring keeps its data under the session's home";
    for (auto& file : files)
        EXPECT_EQ(TempHome::Read(file).find("token-de-prueba-123"), std::string::npos) << file;
}

}  // namespace
}  // namespace Brellix::Testing
