#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/ConnectionRequest.h"
#include "platform/net/LinkPeer.h"

namespace Brellix {
namespace {

// A requester the endpoint connects when it carries out an acceptance.
class RequestingPeer : public LinkPeer {
  public:
    int Id() const override { return 1; }
    NetAddress Address() const override { return {0x7f000001, 40001}; }
    bool IsConnected() const override { return connected; }
    std::uint64_t Send(std::span<const std::uint8_t>) override { return 0; }
    std::optional<double> SentAt(std::uint64_t) const override { return std::nullopt; }
    int RoundTripTime() const override { return 0; }
    bool connected = false;
};

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(ConnectionRequestTest, TheFirstAnswerCountsAndIsCarriedOutOnce) {
    // An answer is "accept:<key>" or "reject"; `returned` is what each answer gave back (1: the
    // peer, 0: nothing; a reject gives nothing).
    struct Case {
        const char* name;
        std::string presented;
        std::vector<std::string> answers;
        int accepted;
        int rejected;
        std::vector<int> returned;
        bool connects = true;  // whether the endpoint manages to connect an accepted peer
    };
    const Case cases[] = {
        {"the right key", "Clave", {"accept:Clave"}, 1, 0, {1}},
        {"another key", "Clave", {"accept:clave"}, 0, 1, {0}},
        {"a longer key", "Clave", {"accept:Clave2"}, 0, 1, {0}},
        {"a key cut short", "Clave", {"accept:Clav"}, 0, 1, {0}},
        {"nothing presented", "", {"accept:Clave"}, 0, 1, {0}},
        {"an empty key asked and presented", "", {"accept:"}, 1, 0, {1}},
        {"rejected outright", "Clave", {"reject"}, 0, 1, {0}},
        {"accepted twice", "Clave", {"accept:Clave", "accept:Clave"}, 1, 0, {1, 1}},
        {"rejected, then accepted", "Clave", {"reject", "accept:Clave"}, 0, 1, {0, 0}},
        {"accepted, then rejected", "Clave", {"accept:Clave", "reject", "accept:Clave"}, 1, 0,
         {1, 0, 1}},
        {"wrong key, then right key", "Clave", {"accept:Otra", "accept:Clave"}, 0, 1, {0, 0}},
        {"accepted but not connected", "Clave", {"accept:Clave"}, 1, 0, {0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RequestingPeer peer;
        const std::vector<std::uint8_t> key = Bytes(c.presented);
        int accepted = 0, rejected = 0;
        ConnectionRequest request(peer, key,
                                  {[&] {
                                       ++accepted;
                                       peer.connected = c.connects;
                                   },
                                   [&] { ++rejected; }});
        EXPECT_FALSE(request.Answered());
        EXPECT_EQ(request.RemoteEndPoint().port, 40001);
        EXPECT_EQ(std::string(request.Data().begin(), request.Data().end()), c.presented);
        std::vector<int> returned;
        for (const std::string& answer : c.answers) {
            if (answer == "reject") {
                request.Reject();
                returned.push_back(0);
            } else {
                LinkPeer* given = request.AcceptIfKey(std::string_view(answer).substr(7));
                EXPECT_TRUE(given == nullptr || given == &peer);
                returned.push_back(given ? 1 : 0);
            }
        }
        EXPECT_TRUE(request.Answered());
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(rejected, c.rejected);
        EXPECT_EQ(returned, c.returned);
    }
}

}  // namespace
}  // namespace Brellix
