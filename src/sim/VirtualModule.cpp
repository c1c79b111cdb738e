#include "sim/VirtualModule.h"

#include <cstdio>
#include <string>

#include "link/LinkMessage.h"
#include "link/TouchReport.h"

namespace Brellix {

namespace {

// A module that lost its hub asks again after this long, as the firmware does.
constexpr double ReconnectDelay = 1.0;
// A pairing request is answered after a delay in this range (seconds), as a person takes to look.
constexpr double PairingDelayMin = 0.05;
constexpr double PairingDelayMax = 0.5;
// The modules' clock reads in nanoseconds; the report carries whole microseconds.
constexpr std::uint32_t ResolutionMicros = 1;

std::string Name(int index) {
    return "módulo " + std::to_string(index + 1) + ": ";
}

}  // namespace

VirtualModule::VirtualModule(LinkEndpointFactory& endpoints, int index, NetAddress hub,
                             std::string key, std::uint32_t seed, Report report)
    : _index(index),
      _hubAddress(hub),
      _key(std::move(key)),
      _random(seed),
      _report(std::move(report)),
      _endpoint(endpoints.Make(*this)) {}

Status VirtualModule::Start(int localPort) {
    TRY(_endpoint->Start(localPort));
    _hub = _endpoint->Connect(_hubAddress, _key);
    return {};
}

void VirtualModule::Pump(double now) {
    _now = now;
    _endpoint->Poll(now);
    if (_pairingReplyAt >= 0 && now >= _pairingReplyAt) {
        _pairingReplyAt = -1;
        Send(NetCode::Pairing, 0);
    }
    if (_reconnectAt >= 0 && now >= _reconnectAt && _endpoint->IsRunning()) {
        _reconnectAt = -1;
        _hub = _endpoint->Connect(_hubAddress, _key);
    }
}

void VirtualModule::OnPeerConnected(LinkPeer& peer) {
    _hub = peer;
    Say(Name(_index) + "conectado a " + peer.Address().ToString());
}

void VirtualModule::OnPeerDisconnected(LinkPeer&, const DisconnectInfo& info) {
    _hub = nullptr;
    _armed = false;
    _pairingReplyAt = -1;
    _reconnectAt = _now + ReconnectDelay;
    Say(Name(_index) + "desconectado (" + std::string(ReasonText(info.reason)) + ")");
}

void VirtualModule::OnNetworkReceive(LinkPeer&, LinkReader& reader, DeliveryMethod,
                                     double receivedAt) {
    // The module shows a message as it arrives, not when its loop next comes round.
    _messageAt = receivedAt;
    std::uint64_t word = 0;
    if (reader.TryGetULong(word))
        OnMessage(static_cast<NetCode>(LinkMessage::CodeOf(word)), LinkMessage::PayloadOf(word));
}

void VirtualModule::OnMessage(NetCode code, std::uint64_t payload) {
    HandleMessage(code, payload);
    _lastCode = code;
}

void VirtualModule::HandleMessage(NetCode code, std::uint64_t payload) {
    switch (code) {
        case NetCode::Pairing:
            _pairingNumber = static_cast<int>(payload & 0xFF);
            if (_pairingNumber != 0) {
                std::uniform_real_distribution<double> delay(PairingDelayMin, PairingDelayMax);
                _pairingReplyAt = _now + delay(_random);
            } else {
                _pairingReplyAt = -1;
            }
            break;
        case NetCode::Correct:
            for (auto it = _touches.rbegin(); it != _touches.rend(); ++it) {
                if (it->verdict < 0) {
                    it->verdict = (payload & 0xF) != 0 ? 1 : 0;
                    Say(Name(_index) + (it->verdict ? "toque correcto" : "toque incorrecto"));
                    break;
                }
            }
            break;
        case NetCode::Tint: {
            auto color = static_cast<std::uint32_t>(payload & 0xFFFFFFFF);
            // Two tints in a row, with no arming between: the first was the rest colour the hub
            // switches every module to between sequences.
            if (_lastCode == NetCode::Tint)
                _restColor = _color;
            if (color != _color || _colorChangedAt < 0) {
                _color = color;
                _colorChangedAt = _messageAt;
            }
            _tintedSinceArmed = true;
            break;
        }
        case NetCode::ColorGame:
            _letter.reset();
            _number.reset();
            Arm(code);
            break;
        case NetCode::LetterGame:
            _letter = static_cast<std::uint16_t>(payload & 0xFFFF);
            _number.reset();
            Arm(code);
            break;
        case NetCode::NumberGame:
            _number = payload;
            _letter.reset();
            Arm(code);
            break;
        default:
            break;  // nothing a module acts on
    }
}

bool VirtualModule::Lit() const {
    if (!_armed || _tintedSinceArmed)
        return false;
    return _letter || _number || !_restColor || _color != *_restColor;
}

void VirtualModule::Arm(NetCode code) {
    _armed = true;
    _tintedSinceArmed = false;
    _armedWith = code;
    _armedAt = _messageAt;
    ++_armSerial;
}

bool VirtualModule::Touch(double now, int target, double litAt, int player) {
    if (!_armed || !Connected())
        return false;
    _armed = false;  // one touch per arming
    // The module knows when it showed its light: it reports its own measurement.
    Send(_armedWith, TouchReport::Encode(now - _armedAt, ResolutionMicros));
    _touches.push_back(TouchRecord{_index, target, _armedWith, litAt, now, -1, player});
    char reaction[32];
    std::snprintf(reaction, sizeof reaction, "%.3f", now - litAt);
    Say(Name(_index) + "tocado a los " + reaction + " s");
    return true;
}

void VirtualModule::Send(NetCode code, std::uint64_t payload) {
    if (LinkPeer* hub = _hub.Get())
        hub->Send(LinkMessage::Encode(code, payload));
}

void VirtualModule::Say(const std::string& line) const {
    if (_report)
        _report(line);
}

}  // namespace Brellix
