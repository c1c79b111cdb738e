/*
 * Checks a name lookup that is polled rather than waited for. Each test gives HostLookup a
 * resolver of its own, so no name server is involved, and polls for the result: an address joined
 * with the given port, or an error. A resolver may outlast its lookup, so whatever it touches must
 * live long enough.
 */
#include "platform/net/HostLookup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <arpa/inet.h>

namespace Brellix::Testing {
namespace {

using namespace std::chrono_literals;

// Polls as a frame loop would, a bounded number of times.
std::optional<ErrorOr<NetAddress>> PollUntilDone(HostLookup& lookup) {
    for (int i = 0; i < 2000; ++i) {
        if (auto result = lookup.Poll())
            return result;
        std::this_thread::sleep_for(1ms);
    }
    // Empty means that no result came in 2000 polls, at least 2 s of sleeping, as opposed to a
    // result that holds an error.
    return std::nullopt;
}

TEST(HostLookupTest, NumericAndReservedAddressesAreAnsweredAtOnceWithoutAResolver) {
    std::atomic<int> calls{0};
    auto counting = [&](const std::string&, std::string&) -> std::optional<std::uint32_t> {
        ++calls;
        return std::nullopt;
    };
    HostLookup numeric("127.0.0.9", 7002, 1s, counting);
    auto address = numeric.Poll();
    ASSERT_TRUE(address && !address->IsError());
    EXPECT_EQ(address->Value().ToString(), "127.0.0.9:7002");
    // The upper-case spelling with a final dot must be recognised as reserved too.
    for (const char* name : {"central.invalid", "CENTRAL.INVALID.", ""}) {
        HostLookup reserved(name, 7002, 1s, counting);
        auto refused = reserved.Poll();
        ASSERT_TRUE(refused);
        EXPECT_TRUE(refused->IsError()) << name;
    }
    EXPECT_EQ(calls, 0);
}

TEST(HostLookupTest, ASlowResolverNeverHoldsThePollAndTimesOut) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Declared outside the inner scope because the resolver writes to it after the lookup has been
    // destroyed.
    std::atomic<bool> finished{false};
    {
        HostLookup lookup("central.lan", 7002, 100ms,
                          [released, &finished](const std::string&, std::string&) {
                              released.wait();
                              finished = true;
                              return std::optional<std::uint32_t>(htonl(INADDR_LOOPBACK));
                          });
        EXPECT_FALSE(lookup.Poll()) << "still looking: the poll returns at once";
        auto result = PollUntilDone(lookup);
        ASSERT_TRUE(result);
        ASSERT_TRUE(result->IsError());
        EXPECT_EQ(result->GetError().message,
                  "No se encuentra la dirección central.lan: la búsqueda tardó demasiado");
    }
    release.set_value();  // the resolver ends after its lookup is gone, and harms nothing
    // The resolver still holds a reference to the local variable finished, so the test waits for
    // that write before it returns.
    for (int i = 0; i < 2000 && !finished; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(finished);
}

TEST(HostLookupTest, TheResolversAnswerOrReasonIsHandedOver) {
    HostLookup found("central.lan", 7100, 5s, [](const std::string& host, std::string&) {
        // The answer is in network byte order: htonl lays 0x7F000005 out as the bytes 127, 0, 0,
        // 5.
        return host == "central.lan" ? std::optional<std::uint32_t>(htonl(0x7F000005))
                                     : std::nullopt;
    });
    auto address = PollUntilDone(found);
    ASSERT_TRUE(address && !address->IsError());
    EXPECT_EQ(address->Value().ToString(), "127.0.0.5:7100");

    HostLookup missing("nadie.lan", 7002, 5s, [](const std::string&, std::string& failure) {
        // The second parameter carries the reason out, and the error message ends with it.
        failure = "el nombre no existe";
        return std::optional<std::uint32_t>();
    });
    auto refused = PollUntilDone(missing);
    ASSERT_TRUE(refused && refused->IsError());
    EXPECT_EQ(refused->GetError().message,
              "No se encuentra la dirección nadie.lan: el nombre no existe");
}

}  // namespace
}  // namespace Brellix::Testing
