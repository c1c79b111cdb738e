#include "platform/net/ConnectionRequest.h"

#include <algorithm>
#include <utility>

#include "platform/net/LinkPeer.h"

namespace Brellix {

ConnectionRequest::ConnectionRequest(LinkPeer& peer, std::span<const std::uint8_t> key,
                                     Actions actions)
    : _peer(peer), _key(key), _actions(std::move(actions)) {}

NetAddress ConnectionRequest::RemoteEndPoint() const {
    return _peer.Address();
}

LinkPeer* ConnectionRequest::AcceptIfKey(std::string_view key) {
    if (_answered)
        return Connected();
    if (!Presented(key)) {
        Reject();
        return nullptr;
    }
    _answered = true;
    _actions.accept();
    return Connected();
}

void ConnectionRequest::Reject() {
    if (_answered)
        return;
    _answered = true;
    _actions.reject();
}

bool ConnectionRequest::Presented(std::string_view key) const {
    return std::ranges::equal(_key, key, [](std::uint8_t a, char b) {
        return a == static_cast<std::uint8_t>(b);
    });
}

LinkPeer* ConnectionRequest::Connected() const {
    return _peer.IsConnected() ? &_peer : nullptr;
}

}  // namespace Brellix
