// A hub for the remote's tests and for pictures of the remote screen: a real UDPServer in a
// process of its own (only one link connection lives per process), driven line by line.
//
//   remote_test_hub --port P [--pair N] [--lifetime SECONDS] [--fps F] [--original-discovery 1]
//
// Commands on standard input: "send CODE PAYLOAD" (to the module at position 0), "stop" (the hub
// stops and sends its disconnect notice), "start" (a new hub on the same port), "quit".
// Reports on standard output: "ready", "peers N", "recv CODE PAYLOAD NANOSECONDS" (the steady
// clock when the poll delivered it), "stopped".
// With --pair N the hub asks the first module that connects to show N. The process ends on
// "quit", at the end of its standard input, or after its lifetime (default 60 s). It runs F frames
// a second (default: as fast as a 1 ms pause allows). With --original-discovery 1 it answers
// discovery as hubs built before the token did: the one byte 2, nothing echoed.

#include <poll.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "link/Config.h"
#include "link/UDPServer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FramePacer.h"
#include "platform/net/EnetEndpoint.h"

namespace Brellix {
namespace {

struct Reporter : Component {};

// A hub that answers discovery in the original form.
class OriginalDiscoveryHub : public UDPServer {
  protected:
    void OnNetworkReceiveUnconnected(const NetAddress& from, LinkReader& reader,
                                     UnconnectedMessageType type) override {
        std::uint8_t request = 0;
        if (type != UnconnectedMessageType::Broadcast || !reader.TryGetByte(request) ||
            request != static_cast<std::uint8_t>(NetCode::Request))
            return;
        const std::uint8_t response[] = {static_cast<std::uint8_t>(NetCode::Response)};
        _manager->SendDiscoveryResponse(response, from);
    }
};

class TestHub {
  public:
    TestHub(Engine& engine, int pair, bool originalDiscovery)
        : _engine(engine), _pair(pair), _originalDiscovery(originalDiscovery) {
        _reporter = &engine.GetScene().CreateRoot("reporter").AddComponent<Reporter>();
    }

    void Start() {
        Object& link = _engine.GetScene().CreateRoot("-- UDP CONNECTION --");
        UDPServer& server = _originalDiscovery ? link.AddComponent<OriginalDiscoveryHub>()
                                               : link.AddComponent<UDPServer>();
        server.StartConnection();
        for (NetCode code :
             {NetCode::Pairing, NetCode::ColorGame, NetCode::LetterGame, NetCode::NumberGame}) {
            server.AddListener(code, *_reporter, [code](LinkPeer&, std::uint64_t payload) {
                auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("recv %d %llu %lld\n", static_cast<int>(code),
                            static_cast<unsigned long long>(payload),
                            static_cast<long long>(
                                std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            });
        }
        _server = server;
        _peers = 0;
        std::puts("ready");
    }

    void Stop() {
        if (UDPServer* server = _server.Get())
            server->GetObject().Destroy();
        std::puts("stopped");
    }

    void Send(NetCode code, std::uint64_t payload) {
        UDPServer* server = _server.Get();
        if (!server || server->clients().Count() == 0)
            return;
        const std::array<Ref<LinkPeer>, 1> to{server->clients().PeerAt(0)};
        server->SendData(code, payload, to);
    }

    void AfterFrame() {
        UDPServer* server = _server.Get();
        int peers = server ? server->clients().Count() : 0;
        if (peers == _peers)
            return;
        std::printf("peers %d\n", peers);
        if (_peers == 0 && peers > 0 && _pair > 0)
            Send(NetCode::Pairing, static_cast<std::uint64_t>(_pair));
        _peers = peers;
    }

    // False when the hub should end.
    bool Command(const std::string& line) {
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        if (verb == "send") {
            int code = 0;
            unsigned long long payload = 0;
            if (in >> code >> payload)
                Send(static_cast<NetCode>(code), payload);
        } else if (verb == "stop") {
            Stop();
        } else if (verb == "start") {
            Start();
        } else if (verb == "quit") {
            return false;
        }
        return true;
    }

  private:
    Engine& _engine;
    int _pair;
    bool _originalDiscovery;
    Reporter* _reporter;
    Ref<UDPServer> _server;
    int _peers = 0;
};

// Whole lines from standard input without blocking the frame loop. False at its end.
bool ReadCommands(std::string& pending, TestHub& hub) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    while (poll(&fd, 1, 0) > 0) {
        char buffer[256];
        ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        pending.append(buffer, static_cast<std::size_t>(n));
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!hub.Command(line))
                return false;
        }
    }
    return true;
}

int Run(int argc, char** argv) {
    int port = 0, pair = 0, fps = 0;
    bool originalDiscovery = false;
    double lifetime = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string_view flag = argv[i];
        if (flag == "--port")
            port = std::atoi(argv[i + 1]);
        else if (flag == "--pair")
            pair = std::atoi(argv[i + 1]);
        else if (flag == "--lifetime")
            lifetime = std::atof(argv[i + 1]);
        else if (flag == "--fps")
            fps = std::atoi(argv[i + 1]);
        else if (flag == "--original-discovery")
            originalDiscovery = std::atoi(argv[i + 1]) != 0;
    }
    if (port <= 0 || port > 65535) {
        std::fputs("usage: remote_test_hub --port P [--pair N] [--lifetime SECONDS]\n", stderr);
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    MonotonicClock clock;
    Engine engine(clock);
    Config::Current().appPort = port;
    EnetEndpointFactory endpoints(engine.GetClock());
    engine.Provide<LinkEndpointFactory>(endpoints);
    TestHub hub(engine, pair, originalDiscovery);
    hub.Start();
    std::string pending;
    using Steady = std::chrono::steady_clock;
    auto deadline = Steady::now() + std::chrono::duration<double>(lifetime);
    FramePacer pacer(fps);
    while (Steady::now() < deadline && ReadCommands(pending, hub)) {
        engine.RunFrame();
        hub.AfterFrame();
        if (fps > 0)
            pacer.WaitForNextFrame();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // no busy loop
    }
    engine.Shutdown();  // a running hub sends its modules the disconnect notice
    return 0;
}

}  // namespace
}  // namespace Brellix

int main(int argc, char** argv) {
    return Brellix::Run(argc, argv);
}
