// The hub end of the phone-pod latency bench (driven by bench/pod_latency.mjs): a bare link
// endpoint on loopback that accepts modules with the key, arms them one at a time (a colour and
// ColorGame), and reports every touch report with the adapter's receipt stamp; beside it the
// phones' page server and bridge, exactly as the hub screen runs them.
//
//   pod_latency_hub PHONES [POLL_MICROSECONDS=500]
//
// Prints "teléfonos: URL" once serving, then "recv PEER PAYLOAD STEADY_NS" per touch report,
// where STEADY_NS is the receipt on the steady clock (CLOCK_MONOTONIC) in nanoseconds. Ends at
// the end of its standard input.

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "link/LinkMessage.h"
#include "platform/net/EnetEndpoint.h"
#include "pods/PodServer.h"

using namespace Brellix;

namespace {

// The steady clock itself, so the stamps compare with other processes' CLOCK_MONOTONIC.
class SteadyClock final : public Clock {
  public:
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

class Hub final : public LinkListener {
  public:
    explicit Hub(const Clock& clock) : _clock(clock) {}

    void OnConnectionRequest(ConnectionRequest& request) override {
        request.AcceptIfKey("BrellixLink");
    }
    void OnNetworkReceive(LinkPeer& peer, LinkReader& reader, DeliveryMethod,
                          double receivedAt) override {
        std::uint64_t word = 0;
        if (!reader.TryGetULong(word) || LinkMessage::CodeOf(word) != 6)
            return;
        std::printf("recv %d %llu %lld\n", peer.Id(),
                    static_cast<unsigned long long>(LinkMessage::PayloadOf(word)),
                    static_cast<long long>(receivedAt * 1e9));
        std::fflush(stdout);
        peer.Send(LinkMessage::Encode(NetCode::Correct, 1));
        peer.Send(LinkMessage::Encode(NetCode::Tint, 0x0F1A4CFF));
        _armAt = _clock.Now() + 0.05;
        _armed = nullptr;
    }
    void OnPeerConnected(LinkPeer& peer) override {
        _peers.push_back(peer);
        peer.Send(LinkMessage::Encode(NetCode::Tint, 0x0F1A4CFF));
    }

    // Arms the next phone in turn once every phone is there and nothing is armed.
    void Step(std::size_t phones) {
        if (_peers.size() < phones || _armed || _clock.Now() < _armAt)
            return;
        LinkPeer* next = _peers[_turn++ % _peers.size()].Get();
        if (!next)
            return;
        next->Send(LinkMessage::Encode(NetCode::Tint, 0xF2E33FFF));
        next->Send(LinkMessage::Encode(NetCode::ColorGame, 0));
        _armed = next;
    }

  private:
    const Clock& _clock;
    std::vector<Ref<LinkPeer>> _peers;
    Ref<LinkPeer> _armed;
    std::size_t _turn = 0;
    double _armAt = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::size_t phones = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1;
    int pollMicros = argc > 2 ? std::atoi(argv[2]) : 500;
    SteadyClock clock;
    Hub hub(clock);
    EnetEndpointFactory endpoints(clock);
    auto endpoint = endpoints.Make(hub);
    if (!endpoint->Start(0))
        return 1;
    PodServer::Options options;
    options.port = 0;
    options.bind = "127.0.0.1";
    options.hub = *NetAddress::Parse("127.0.0.1", endpoint->LocalPort());
    options.key = "BrellixLink";
    int port = 20000 + static_cast<int>(std::random_device{}() % 20000);
    std::unique_ptr<PodServer> server;
    for (int attempt = 0; attempt < 20 && !server; ++attempt, ++port) {
        options.port = port;
        auto started = PodServer::Start(options, PodToken::Make());
        if (!started.IsError())
            server = started.ReleaseValue();
    }
    if (!server)
        return 1;
    std::printf("teléfonos: http://127.0.0.1:%d/?k=%s\n", server->Port(),
                server->Token().Text().c_str());
    std::fflush(stdout);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    char buffer[256];
    while (true) {
        endpoint->Poll(clock.Now());
        hub.Step(phones);
        if (poll(&input, 1, 0) > 0 && read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            break;
        std::this_thread::sleep_for(std::chrono::microseconds(pollMicros));
    }
    endpoint->Stop();
    return 0;
}
