#pragma once

#include <enet/enet.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/net/LinkProtocol.h"

namespace Brellix::Testing {

// A plain ENet host, speaking the link by hand: a module's firmware, a flood of connects, or a
// peer that misbehaves at will. Serviced only when the test says so.
class RawEnetHost {
  public:
    struct Received {
        ENetPeer* peer;
        std::uint8_t channel;
        std::vector<std::uint8_t> bytes;
        double at;  // on the tests' wall clock
    };

    // `bindIp`: the local address it sends from (any loopback address).
    explicit RawEnetHost(int peers = 1, const char* bindIp = "127.0.0.1") {
        enet_initialize();
        ENetAddress local{};
        enet_address_set_host_ip(&local, bindIp);
        local.port = 0;
        host = enet_host_create(&local, static_cast<std::size_t>(peers), 2, 0, 0);
    }
    ~RawEnetHost() {
        if (host)
            enet_host_destroy(host);
    }
    RawEnetHost(const RawEnetHost&) = delete;
    RawEnetHost& operator=(const RawEnetHost&) = delete;

    ENetPeer* Connect(int port, std::uint32_t data = LinkProtocol::ConnectData) {
        ENetAddress to{};
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = static_cast<enet_uint16>(port);
        return enet_host_connect(host, &to, 2, data);
    }

    static void Send(ENetPeer* peer, std::uint8_t channel, std::vector<std::uint8_t> bytes,
                     bool reliable = true) {
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                                reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        enet_peer_send(peer, channel, packet);
    }
    void Flush() { enet_host_flush(host); }

    // Handles whatever has arrived, without waiting.
    void Service(double at) {
        ENetEvent event;
        while (enet_host_service(host, &event, 0) > 0)
            Record(event, at);
    }

    // Services the host for `seconds` of real time, or until `done` holds.
    bool ServiceUntil(const std::function<bool()>& done, double seconds,
                      const std::function<double()>& now) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            ENetEvent event;
            while (enet_host_service(host, &event, 1) > 0)
                Record(event, now());
            if (done())
                return true;
        }
        return done();
    }

    // The module's side of the handshake on one connection: connect, present `key`, await the
    // accept byte.
    bool JoinAsModule(int port, std::string_view key, const std::function<double()>& now,
                      ENetPeer*& peer) {
        peer = Connect(port);
        if (!peer || !ServiceUntil([&] { return Connected(peer); }, 5.0, now))
            return false;
        Send(peer, LinkProtocol::ControlChannel, std::vector<std::uint8_t>(key.begin(), key.end()));
        Flush();
        return ServiceUntil([&] { return Accepted(peer); }, 5.0, now);
    }

    bool Connected(ENetPeer* peer) const {
        for (ENetPeer* p : connects)
            if (p == peer)
                return true;
        return false;
    }
    bool Accepted(ENetPeer* peer) const {
        for (const Received& r : received)
            if (r.peer == peer && r.channel == LinkProtocol::ControlChannel &&
                r.bytes == std::vector<std::uint8_t>{LinkProtocol::AcceptByte})
                return true;
        return false;
    }
    std::vector<Received> MessagesOn(ENetPeer* peer) const {
        std::vector<Received> out;
        for (const Received& r : received)
            if (r.peer == peer && r.channel == LinkProtocol::MessageChannel)
                out.push_back(r);
        return out;
    }

    ENetHost* host = nullptr;
    std::vector<ENetPeer*> connects;
    std::vector<std::uint32_t> disconnects;  // the data of each
    std::vector<Received> received;

  private:
    void Record(ENetEvent& event, double at) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                connects.push_back(event.peer);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                disconnects.push_back(event.data);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                received.push_back(
                    {event.peer, event.channelID,
                     std::vector<std::uint8_t>(event.packet->data,
                                               event.packet->data + event.packet->dataLength),
                     at});
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
};

}  // namespace Brellix::Testing
