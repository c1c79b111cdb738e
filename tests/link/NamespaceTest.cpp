#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "NamespacePair.h"
#include "link/Config.h"
#include "link/UDPClient.h"
#include "link/UDPServer.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/net/EnetEndpoint.h"

namespace Brellix::Testing {
namespace {

// Runs the calling thread in a namespace for its lifetime; sockets made meanwhile stay there.
class InNamespace {
  public:
    explicit InNamespace(const std::string& name) {
        _home = open("/proc/self/ns/net", O_RDONLY);
        int target = open(("/var/run/netns/" + name).c_str(), O_RDONLY);
        ok = _home >= 0 && target >= 0 && setns(target, CLONE_NEWNET) == 0;
        if (target >= 0)
            close(target);
    }
    ~InNamespace() {
        if (_home >= 0) {
            setns(_home, CLONE_NEWNET);
            close(_home);
        }
    }
    bool ok = false;

  private:
    int _home = -1;
};

struct Judge : Component {};

// The hub, in its own process inside its namespace: answers one touch with a verdict, then waits
// for the remote's goodbye. Exit status 0 when it heard the touch.
[[noreturn]] void RunHub(const std::string& ns) {
    {
        InNamespace inside(ns);
        if (!inside.ok)
            _exit(3);
        MonotonicClock clock;
        Engine engine(clock);
        Config::Current().appPort = 7002;
        EnetEndpointFactory endpoints(engine.GetClock());
        engine.Provide<LinkEndpointFactory>(endpoints);
        auto& server = engine.GetScene().CreateRoot("hub").AddComponent<UDPServer>();
        server.StartConnection();
        auto& judge = engine.GetScene().CreateRoot("judge").AddComponent<Judge>();
        bool touched = false;
        server.AddListener(NetCode::ColorGame, judge, [&](LinkPeer& peer, std::uint64_t) {
            touched = true;
            const Ref<LinkPeer> to[] = {Ref<LinkPeer>(peer)};
            server.SendData(NetCode::Correct, 1, to);
        });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            engine.RunFrame();
            if (touched && server.Manager()->ConnectedPeersCount() == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        _exit(touched ? 0 : 4);
    }
}

TEST(NamespaceTest, HubAndRemoteOnPort7002FindEachOtherByBroadcast) {
    if (geteuid() != 0)
        GTEST_SKIP() << "network namespaces need root";
    NamespacePair pair;
    ASSERT_TRUE(pair.ok) << "could not set up the namespaces";

    pid_t hub = fork();
    ASSERT_GE(hub, 0);
    if (hub == 0)
        RunHub(pair.hub);

    int verdict = -1;
    bool connected = false;
    {
        ManualClock clock;
        Engine engine(clock);  // its settings: port 7002, bind port 7002, broadcast 255.255.255.255
        EnetEndpointFactory endpoints(engine.GetClock());
        engine.Provide<LinkEndpointFactory>(endpoints);
        auto object = Object::Make("remote");
        auto& remote = object->AddComponent<UDPClient>();
        engine.GetScene().Add(std::move(object));
        {
            InNamespace inside(pair.remote);
            ASSERT_TRUE(inside.ok);
            remote.StartConnection();  // the socket is made here, inside the remote's namespace
        }
        remote.onConnectionStatus.AddListener(remote, [&](bool up) { connected = up; });
        remote.AddListener(NetCode::Correct, remote,
                           [&](LinkPeer&, std::uint64_t payload) { verdict = int(payload); });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        bool sent = false;
        while (verdict < 0 && std::chrono::steady_clock::now() < deadline) {
            clock.Advance(1.0 / 60);
            engine.RunFrame();
            if (connected && !sent) {
                remote.SendData(NetCode::ColorGame, 0);
                sent = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(connected);
        EXPECT_EQ(verdict, 1);
    }  // the remote quits: its hub hears the goodbye and ends

    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 500 && done == 0; ++i) {
        done = waitpid(hub, &status, WNOHANG);
        if (done == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done == 0) {
        kill(hub, SIGKILL);
        waitpid(hub, &status, 0);
        FAIL() << "the hub did not end";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "hub status " << status;
}

}  // namespace
}  // namespace Brellix::Testing
