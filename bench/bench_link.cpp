// Round trip of one link message, module -> hub -> module, against raw ENet ping-pong measured
// in the same run. The hub runs the real UDPServer in an engine frame loop on its own thread,
// either polling as fast as it can or at 60 frames per second; the module side is an endpoint
// speaking the link exactly as a virtual module does, on another thread.
//
//   bench_link [iterations] [iterations at 60 fps]
#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "platform/stats/Percentile.h"

#include "link/Config.h"
#include "link/LinkMessage.h"
#include "link/UDPServer.h"
#include "platform/engine/Engine.h"
#include "platform/net/EnetEndpoint.h"

namespace {

using namespace Brellix;
using Clock = std::chrono::steady_clock;

struct Stats {
    double p50, p99, mean;
};

Stats Summarise(const std::vector<double>& micros) {
    auto at = [&](double q) { return Percentile(micros, q).value_or(std::nan("")); };
    double sum = 0;
    for (double m : micros)
        sum += m;
    return {at(0.50), at(0.99), sum / static_cast<double>(micros.size())};
}

void Print(const char* name, const Stats& s, std::size_t n) {
    std::printf("%-34s n=%-6zu p50 %9.1f us   p99 %9.1f us   mean %9.1f us\n", name, n, s.p50,
                s.p99, s.mean);
}

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// --- raw ENet: an echo host and a pinging host, both servicing flat out ---

std::vector<double> RawEnetPingPong(int warmup, int iterations) {
    ENetAddress any{};
    any.host = ENET_HOST_ANY;
    any.port = 0;
    ENetHost* echo = enet_host_create(&any, 1, 2, 0, 0);
    ENetHost* pinger = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!echo || !pinger) {
        std::fprintf(stderr, "cannot create ENet hosts\n");
        std::exit(1);
    }
    std::atomic<bool> stop{false};
    std::thread echoThread([&] {
        ENetEvent event;
        while (!stop) {
            while (enet_host_service(echo, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    ENetPacket* back = enet_packet_create(
                        event.packet->data, event.packet->dataLength, ENET_PACKET_FLAG_RELIABLE);
                    enet_peer_send(event.peer, 0, back);
                    enet_host_flush(echo);
                    enet_packet_destroy(event.packet);
                }
            }
        }
    });
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = echo->address.port;
    ENetPeer* peer = enet_host_connect(pinger, &to, 2, 0);
    ENetEvent event;
    bool connected = false;
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!connected && Clock::now() < deadline) {
        if (enet_host_service(pinger, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
            connected = true;
    }
    std::vector<double> samples;
    const std::uint8_t word[8] = {0x06, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; connected && i < warmup + iterations; ++i) {
        auto start = Clock::now();
        enet_peer_send(peer, 0, enet_packet_create(word, 8, ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(pinger);
        bool back = false;
        while (!back) {
            while (enet_host_service(pinger, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    enet_packet_destroy(event.packet);
                    back = true;
                }
            }
        }
        if (i >= warmup)
            samples.push_back(Micros(start, Clock::now()));
    }
    stop = true;
    echoThread.join();
    enet_host_destroy(pinger);
    enet_host_destroy(echo);
    return samples;
}

// --- the link: a module endpoint and a real hub in a frame loop ---

class BenchModule final : public LinkListener {
  public:
    MonotonicClock clock;
    EnetEndpoint endpoint{*this, clock};
    Ref<LinkPeer> hub;
    int verdicts = 0;

    void OnConnectionRequest(ConnectionRequest& request) override { request.Reject(); }
    void OnNetworkReceive(LinkPeer&, LinkReader& reader, DeliveryMethod, double) override {
        std::uint64_t word = 0;
        if (reader.TryGetULong(word) && LinkMessage::CodeOf(word) == 4)
            ++verdicts;
    }
    void OnPeerConnected(LinkPeer& peer) override { hub = peer; }
    void OnPeerDisconnected(LinkPeer&, const DisconnectInfo&) override { hub = nullptr; }
};

// Answers every touch with a verdict, as the game controller does.
struct BenchJudge : Component {};

// Opens `endpoint` on any free port, or ends the benchmark saying why it could not.
void StartOrExit(EnetEndpoint& endpoint) {
    if (Status started = endpoint.Start(0); started.IsError()) {
        std::fprintf(stderr, "%s\n", started.GetError().message.c_str());
        std::exit(1);
    }
}

int FreePort() {
    BenchModule probe;
    StartOrExit(probe.endpoint);
    return probe.endpoint.LocalPort();
}

std::vector<double> LinkRoundTrip(int warmup, int iterations, double frameSeconds) {
    const int port = FreePort();
    std::atomic<bool> ready{false};
    std::atomic<bool> stop{false};
    std::thread hubThread([&] {
        MonotonicClock clock;
        Engine engine(clock);
        Config::Current().appPort = port;
        EnetEndpointFactory endpoints(engine.GetClock());
        engine.Provide<LinkEndpointFactory>(endpoints);
        auto& server = engine.GetScene().CreateRoot("hub").AddComponent<UDPServer>();
        auto& judge = engine.GetScene().CreateRoot("judge").AddComponent<BenchJudge>();
        server.AddListener(NetCode::ColorGame, judge, [&](LinkPeer& peer, std::uint64_t) {
            const Ref<LinkPeer> to[] = {Ref<LinkPeer>(peer)};
            server.SendData(NetCode::Correct, 1, to);
        });
        engine.RunFrame();
        ready = true;
        auto next = Clock::now();
        while (!stop) {
            engine.RunFrame();
            if (frameSeconds > 0) {
                next += std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>(frameSeconds));
                std::this_thread::sleep_until(next);
            }
        }
    });
    while (!ready)
        std::this_thread::yield();

    BenchModule module;
    StartOrExit(module.endpoint);
    module.endpoint.Connect(*NetAddress::Parse("127.0.0.1", port),
                            std::string(Config::DefaultKeyConnection));
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!module.hub && Clock::now() < deadline)
        module.endpoint.Poll(module.clock.Now());
    std::vector<double> samples;
    const auto touch = LinkMessage::Encode(NetCode::ColorGame, 0);
    // With a framed hub, touches come at any moment of a frame, as a player's do; without the
    // jitter every send would fall just after a poll and wait one whole frame.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> phase(0.0, frameSeconds);
    for (int i = 0; module.hub && i < warmup + iterations; ++i) {
        if (frameSeconds > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(phase(random)));
        int before = module.verdicts;
        auto start = Clock::now();
        module.hub->Send(touch);
        while (module.verdicts == before)
            module.endpoint.Poll(module.clock.Now());
        if (i >= warmup)
            samples.push_back(Micros(start, Clock::now()));
    }
    module.endpoint.Stop();
    stop = true;
    hubThread.join();
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    int iterations = argc > 1 ? std::atoi(argv[1]) : 5000;
    int framed = argc > 2 ? std::atoi(argv[2]) : 300;
    if (enet_initialize() != 0)
        return 1;

    auto raw = RawEnetPingPong(200, iterations);
    auto link = LinkRoundTrip(200, iterations, 0);
    auto at60 = LinkRoundTrip(20, framed, 1.0 / 60);
    if (raw.empty() || link.empty() || at60.empty()) {
        std::fprintf(stderr, "a connection could not be made\n");
        return 1;
    }
    Stats r = Summarise(raw), l = Summarise(link), f = Summarise(at60);
    Print("raw ENet ping-pong", r, raw.size());
    Print("link round trip, hub flat out", l, link.size());
    Print("link round trip, hub at 60 fps", f, at60.size());
    std::printf("ratio link/raw: p50 %.2fx   p99 %.2fx\n", l.p50 / r.p50, l.p99 / r.p99);
    enet_deinitialize();
    return 0;
}
