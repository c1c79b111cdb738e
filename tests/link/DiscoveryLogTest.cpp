#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "link/NetCode.h"
#include "link/UDPConnection.h"
#include "platform/files/TempFolder.h"
#include "platform/log/LogFile.h"
#include "platform/net/LinkReader.h"
#include "support/NetworkTest.h"

namespace Brellix::Testing {
namespace {

// The hub's connection with its discovery handler driven directly, as the endpoint calls it for
// each request datagram, on the in-memory network.
class DiscoveryProbe : public UDPConnection {
  public:
    void Request(const NetAddress& from) {
        const std::uint8_t datagram[] = {static_cast<std::uint8_t>(NetCode::Request)};
        LinkReader reader(datagram);
        OnNetworkReceiveUnconnected(from, reader, UnconnectedMessageType::Broadcast);
    }

  protected:
    void Start() override {}
};

class DiscoveryLogTest : public NetworkTest {
  protected:
    ScopedTempDir temp;
};

TEST_F(DiscoveryLogTest, FortyThousandRequestsAddLessThan64KilobytesToTheLog) {
    const auto path = temp.path() / "brellix.log";
    LogFile file(path, 64 * 1024 * 1024);  // no rotation hides what was added
    auto& hub = scene().CreateRoot("hub").AddComponent<DiscoveryProbe>();
    Step();
    LogCapture log;
    // 40,000 requests from a thousand senders at 100 a second: 400 s of the hub's clock.
    for (int i = 0; i < 40'000; ++i) {
        hub.Request(*NetAddress::Parse("127.0.0.1", 20'000 + i % 1000));
        clock.Advance(0.01);
    }
    EXPECT_LT(std::filesystem::file_size(path), 64u * 1024);
    EXPECT_FALSE(std::filesystem::exists(LogFile::OldFile(path)));
    RecordProperty("logBytes", static_cast<int>(std::filesystem::file_size(path)));
    EXPECT_GE(log.Count("Request de 127.0.0.1:"), 390) << "still about a line a second";
    EXPECT_LE(log.Count("Request de 127.0.0.1:"), 401);
    EXPECT_TRUE(log.Contains("líneas parecidas omitidas"));
}

}  // namespace
}  // namespace Brellix::Testing
