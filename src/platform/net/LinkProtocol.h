#pragma once

#include <array>
#include <cstdint>

namespace Brellix::LinkProtocol {

// The link's own wire constants; docs/link-protocol.md describes them for firmware authors.
inline constexpr std::uint32_t ConnectData = 0x42524C01;  // "BRL" and version 1
inline constexpr int PeerSlots = 32;  // more than the hub admits, so extras hear why
inline constexpr int ChannelCount = 2;
inline constexpr std::uint8_t MessageChannel = 0;
inline constexpr std::uint8_t ControlChannel = 1;
inline constexpr std::uint8_t AcceptByte = 0x01;
inline constexpr std::size_t MessageSize = 8;
inline constexpr std::size_t MaxKeySize = 256;

// Codes sent with a disconnection.
inline constexpr std::uint32_t DisconnectRejected = 1;
inline constexpr std::uint32_t DisconnectFailed = 2;  // expired, or a foreign protocol
inline constexpr std::uint32_t DisconnectStopped = 3;

// How long a request may wait for the key and the answer.
inline constexpr std::uint32_t RequestExpiryMs = 3000;
// How long a requester waits for the answer before it gives up.
inline constexpr std::uint32_t ConnectTimeoutMs = 5000;

// How often a quiet peer is pinged: it shows it alive (and refreshes its round trip) that often.
inline constexpr std::uint32_t PingIntervalMs = 100;
// A connected peer that acknowledges nothing for this long is lost: about 3 s, not ENet's default
// 5 to 30 s, so a dead module is named soon; the minimum once ENet's resends to it have reached
// their limit (soon, on a path of a few milliseconds), the maximum otherwise.
inline constexpr std::uint32_t PeerTimeoutMinimumMs = 2500;
inline constexpr std::uint32_t PeerTimeoutMaximumMs = 3000;
// So a peer's last word comes this long before its loss, at the soonest and at the latest: the
// first ping after it leaves within one ping interval, and that ping is the first thing unanswered.
inline constexpr double SilentPeerLostAfterMin = PeerTimeoutMinimumMs / 1000.0;
inline constexpr double SilentPeerLostAfterMax = (PingIntervalMs + PeerTimeoutMaximumMs) / 1000.0;

// Unconnected datagrams: this prefix, a kind byte, then the data bytes.
inline constexpr std::array<std::uint8_t, 4> UnconnectedPrefix = {0xFF, 0xFF, 0x42, 0x58};
inline constexpr std::uint8_t KindBasic = 0;
inline constexpr std::uint8_t KindDiscoveryRequest = 1;
inline constexpr std::uint8_t KindDiscoveryResponse = 2;
inline constexpr std::size_t MaxUnconnectedData = 512;

}  // namespace Brellix::LinkProtocol
