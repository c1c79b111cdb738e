#include "platform/storage/CredentialStore.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/log/Log.h"
#include "platform/storage/TempHome.h"

namespace Brellix::Testing {
namespace {

constexpr std::string_view Warning = "No se pueden guardar las credenciales en este equipo";

// A Unix socket that takes connections and never says a word: a hung session bus.
class SilentSocket {
  public:
    explicit SilentSocket(const std::filesystem::path& path) {
        _fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_fd, 8);
    }
    ~SilentSocket() { ::close(_fd); }
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;

  private:
    int _fd = -1;
};

class CredentialStoreWithoutService : public ::testing::Test {
  protected:
    TempHome home;
    LogCapture log;

    void SetUp() override { home.WithoutSessionBus(); }

    // Nothing is kept, nothing is written anywhere, every call says why, and the log says it
    // once.
    void ExpectNothingKept(CredentialStore& store) {
        EXPECT_FALSE(store.Available());
        EXPECT_FALSE(store.Reachable());
        const Status set = store.Set("jwt", "token-secreto");
        const auto got = store.Get("jwt");
        const Status removed = store.Remove("jwt");
        for (const Status* failed : {&set, &removed}) {
            ASSERT_TRUE(failed->IsError());
            EXPECT_EQ(failed->GetError().message.find(Warning), 0u) << failed->GetError().message;
        }
        ASSERT_TRUE(got.IsError()) << "an unreachable store is no empty one";
        EXPECT_EQ(got.GetError().message, set.GetError().message);
        EXPECT_FALSE(store.Available());
        EXPECT_EQ(log.Count(Warning), 1);
        for (auto& file : TempHome::FilesUnder(home.Root()))
            EXPECT_EQ(TempHome::Read(file).find("token-secreto"), std::string::npos) << file;
    }
};

TEST_F(CredentialStoreWithoutService, NoSessionBus) {
    CredentialStore store;
    ExpectNothingKept(store);
}

TEST_F(CredentialStoreWithoutService, ABusThatNeverAnswersIsGivenUpAfterTheLimit) {
    SilentSocket bus(home.Root() / "bus");
    home.Override("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home.Root() / "bus").string());
    CredentialStore store(std::chrono::milliseconds(300));
    ExpectNothingKept(store);
}

TEST_F(CredentialStoreWithoutService, TheUsersBusSocketIsFoundWithoutTheVariable) {
    // Present but silent: the store must try it (and give up), not declare "no bus".
    SilentSocket bus(home.Root() / "bus");
    CredentialStore store(std::chrono::milliseconds(300));
    ExpectNothingKept(store);
    EXPECT_FALSE(log.Contains("no hay bus de sesión"));
}

}  // namespace
}  // namespace Brellix::Testing
