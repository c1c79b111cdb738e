#include "pods/PodLink.h"

#include "link/LinkMessage.h"
#include "link/TouchReport.h"

namespace Brellix {

PodLink::PodLink(LinkEndpointFactory& endpoints, NetAddress hub, std::string key,
                 OnMessage onMessage, OnLink onLink)
    : _hubAddress(hub),
      _key(std::move(key)),
      _onMessage(std::move(onMessage)),
      _onLink(std::move(onLink)),
      _endpoint(endpoints.Make(*this)) {}

PodLink::~PodLink() {
    Stop();
}

Status PodLink::Start(double now) {
    _now = now;
    _suspended = false;
    // Back from the port it had, so the hub knows it by the same address.
    Status started = _endpoint->Start(_localPort);
    if (started.IsError() && _localPort != 0)
        started = _endpoint->Start(0);
    if (started.IsError())
        return Error{"no se pudo abrir el enlace del teléfono con la central: " +
                     started.GetError().message};
    _localPort = _endpoint->LocalPort();
    _reconnectAt = -1;
    _hub = _endpoint->Connect(_hubAddress, _key);
    return {};
}

void PodLink::Stop() {
    if (_endpoint && _endpoint->IsRunning())
        _endpoint->Stop();
    _hub = nullptr;
}

void PodLink::Suspend() {
    Stop();
    _suspended = true;
    _pairingReplyAt = -1;
    _pairingShown = false;
    _tint = 0;
    _armed = NetCode::None;
    _armedPayload = 0;
}

Status PodLink::Resume(double now) {
    return Start(now);
}

void PodLink::Pump(double now) {
    _now = now;
    if (!_endpoint->IsRunning())
        return;
    _endpoint->Poll(now);
    if (_pairingReplyAt >= 0 && now >= _pairingReplyAt) {
        _pairingReplyAt = -1;
        Send(NetCode::Pairing, 0);
    }
    if (_reconnectAt >= 0 && now >= _reconnectAt) {
        _reconnectAt = -1;
        _hub = _endpoint->Connect(_hubAddress, _key);
    }
}

void PodLink::OnPeerConnected(LinkPeer& peer) {
    _hub = peer;
    _onLink(true, {});
}

void PodLink::OnPeerDisconnected(LinkPeer&, const DisconnectInfo& info) {
    _hub = nullptr;
    _armed = NetCode::None;
    _pairingReplyAt = -1;
    _pairingShown = false;
    _reconnectAt = _now + ReconnectDelay;
    std::string why = info.reason == DisconnectReason::ConnectionRejected
                          ? "La central no admite más módulos o la clave no coincide"
                          : "Sin enlace con la central";
    _onLink(false, why);
}

void PodLink::OnNetworkReceive(LinkPeer&, LinkReader& reader, DeliveryMethod, double) {
    std::uint64_t word = 0;
    if (!reader.TryGetULong(word) || reader.AvailableBytes() != 0)
        return;
    auto code = static_cast<NetCode>(LinkMessage::CodeOf(word));
    std::uint64_t payload = LinkMessage::PayloadOf(word);
    switch (code) {
        case NetCode::Pairing:
            _pairingNumber = static_cast<int>(payload & 0xFF);
            _pairingShown = _pairingNumber != 0;
            _pairingReplyAt = _pairingShown ? _now + PairingReplyDelay : -1;
            if (!_pairingShown)
                _armed = NetCode::None;
            break;
        case NetCode::Correct:
            _armed = NetCode::None;
            break;
        case NetCode::Tint:
            _tint = static_cast<std::uint32_t>(payload);
            break;
        case NetCode::ColorGame:
        case NetCode::LetterGame:
        case NetCode::NumberGame:
            _pairingShown = false;
            _armed = code;
            _armedPayload = payload;
            _armingClockLost = false;
            break;
        default:
            return;  // nothing a module acts on
    }
    _onMessage(code, payload);
}

bool PodLink::Touch(std::uint32_t reactionMicros, std::uint32_t resolutionMicros) {
    if (_armed == NetCode::None || !Connected())
        return false;
    // The module-clock touch report, marked as a phone's (docs/link-protocol.md); a plain one
    // when the page's clock did not see the light come on.
    Send(_armed, _armingClockLost ? 0
                                  : TouchReport::Encode(reactionMicros / 1e6, resolutionMicros,
                                                        /*phone=*/true));
    _armed = NetCode::None;  // one touch per arming
    return true;
}

void PodLink::Send(NetCode code, std::uint64_t payload) {
    if (LinkPeer* hub = _hub.Get())
        hub->Send(LinkMessage::Encode(code, payload));
}

}  // namespace Brellix
