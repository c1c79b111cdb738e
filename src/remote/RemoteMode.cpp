#include "remote/RemoteMode.h"

#include <string>

#include "link/ColorWord.h"
#include "link/TouchReport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Timer.h"
#include "platform/input/Input.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Presentation.h"

namespace Brellix {

namespace {

constexpr float PairReplyDelay = 0.5f;  // seconds from the hub's request to this device's reply

// The character whose UTF-16 code is `code`, as UTF-8. A lone surrogate is no character at all:
// it shows as the replacement mark instead of producing invalid text.
std::string CharacterOf(std::uint16_t code) {
    std::string out;
    Utf8::Append(out, code);
    return out;
}

}  // namespace

void RemoteMode::Start() {
    UDPClient* link = client.Get();
    if (!link)
        return;
    link->StartConnection();
    auto route = [this, link](NetCode code, void (RemoteMode::*handler)(LinkPeer&, std::uint64_t)) {
        link->AddListener(code, *this, [this, handler](LinkPeer& peer, std::uint64_t payload) {
            (this->*handler)(peer, payload);
        });
    };
    route(NetCode::Pairing, &RemoteMode::OnPairReceive);
    route(NetCode::Correct, &RemoteMode::OnCorrectReceive);
    route(NetCode::Tint, &RemoteMode::OnTintReceive);
    route(NetCode::ColorGame, &RemoteMode::OnColorReceive);
    route(NetCode::LetterGame, &RemoteMode::OnLetterReceive);
    route(NetCode::NumberGame, &RemoteMode::OnNumberReceive);
    link->onConnectionStatus.AddListener(*this,
                                         [this](bool connected) { OnConnectionStatus(connected); });
    OnConnectionStatus(static_cast<bool>(link->Server()));
    ShowButton(false);
}

void RemoteMode::Update() {
    (void)LitShownAt();  // taken every frame, so it is the first presentation after the arming
    RefreshStatusText();
}

void RemoteMode::Armed() {
    // The reaction runs from the first frame on the screen after the arming: that frame must be
    // presented even when the armed face looks as it did.
    Presentation::Request();
    _armedAtPresentation = Presentation::Count();
    _armedAt = Engine::Current().GetClock().Now();
    _litShownAt.reset();
}

std::optional<double> RemoteMode::LitShownAt() {
    if (!_litShownAt && Presentation::Count() > _armedAtPresentation)
        _litShownAt = Presentation::LastAt();
    return _litShownAt;
}

void RemoteMode::MuteAudioSource(bool b) {
    if (AudioSource* source = audioSource.Get())
        source->SetMute(!b);
}

void RemoteMode::OnPairReceive(LinkPeer&, std::uint64_t payload) {
    RemoteButton* button = remoteButton.Get();
    if (!button)
        return;
    const auto number = static_cast<unsigned>(payload & 0xFF);
    if (number == 0) {
        ShowButton(false);
        return;
    }
    button->SetColor(Green);
    button->SetText(std::to_string(number));
    ShowButton(true);
    // Every request gets its own reply: the timer keeps running a replaced routine.
    Timer::In(PairReplyDelay, Callback::Of<&RemoteMode::SendPairData>(this));
}

void RemoteMode::SendPairData() {
    if (UDPClient* link = client.Get())
        link->SendData(NetCode::Pairing, 0);
    if (RemoteButton* button = remoteButton.Get())
        button->SetColor(White);
}

void RemoteMode::OnCorrectReceive(LinkPeer&, std::uint64_t payload) {
    const bool correct = (payload & 0xF) != 0;
    if (RemoteButton* button = remoteButton.Get(); button && button->IsShown())
        button->ShowVerdict(correct);  // seen, also with the sound off
    AudioSource* source = audioSource.Get();
    if (!source)
        return;
    source->clip = correct ? correctClip : incorrectClip;
    source->Play();
}

void RemoteMode::OnTintReceive(LinkPeer&, std::uint64_t payload) {
    RemoteButton* button = remoteButton.Get();
    if (!button)
        return;
    const ColorWord::Channels c = ColorWord::Decode(payload & 0xFFFFFFFFu);
    button->SetColor({c.r, c.g, c.b, c.a});
    button->SetOnClickListener([this] { SendColorData(); });
    Armed();
}

void RemoteMode::OnColorReceive(LinkPeer&, std::uint64_t) {
    RemoteButton* button = remoteButton.Get();
    if (!button)
        return;
    button->NextTarget();
    button->SetOnClickListener([this] { SendColorData(); });
    button->SetText("");
    Armed();
}

void RemoteMode::OnLetterReceive(LinkPeer&, std::uint64_t payload) {
    RemoteButton* button = remoteButton.Get();
    if (!button)
        return;
    button->SetColor(White);
    button->NextTarget();
    button->SetOnClickListener([this] { SendLetterData(); });
    button->SetText(CharacterOf(static_cast<std::uint16_t>(payload & 0xFFFF)));
    Armed();
}

void RemoteMode::OnNumberReceive(LinkPeer&, std::uint64_t payload) {
    RemoteButton* button = remoteButton.Get();
    if (!button)
        return;
    button->SetColor(White);
    button->NextTarget();
    button->SetOnClickListener([this] { SendNumberData(); });
    button->SetText(std::to_string(payload));
    Armed();
}

void RemoteMode::SendTouch(NetCode code) {
    UDPClient* link = client.Get();
    if (!link || !link->Server()) {
        // The report cannot leave (the client drops it); say so instead of looking ready.
        OnConnectionStatus(false);
        return;
    }
    std::uint64_t payload = 0;
    std::optional<double> lit = LitShownAt();
    std::optional<double> pressed = Input::LastPressAt();
    // Only a press of this arming is timed here; anything else is left to the hub.
    if (lit && pressed && *pressed >= _armedAt)
        // A press before the face was on screen counts as an instant one: the hub calls it early.
        payload = TouchReport::Encode(*pressed - *lit, PressStampResolutionMicros);
    link->SendData(code, payload);
}

void RemoteMode::OnConnectionStatus(bool connected) {
    _connected = connected;
    if (Image* icon = statusIcon.Get())
        icon->color = connected ? Green : Red;
    if (!connected)
        ShowButton(false);
    RefreshStatusText();
}

void RemoteMode::ShowButton(bool shown) {
    if (RemoteButton* button = remoteButton.Get())
        button->SetEnable(shown);
    RefreshStatusText();
}

void RemoteMode::RefreshStatusText() {
    Text* label = statusText.Get();
    if (!label)
        return;
    std::string text = StatusText();
    if (label->text != text)
        label->text = std::move(text);
}

std::string RemoteMode::StatusText() const {
    RemoteButton* button = remoteButton.Get();
    UDPClient* link = client.Get();
    if (button && button->IsShown())
        return {};
    if (_connected)
        return "Conectado\nEsperando a que la central empareje este módulo";
    if (link && !link->ProblemText().empty())
        return "Sin conexión\n" + link->ProblemText();
    if (link && link->GetState() == UDPClient::State::Resolving)
        return "Sin conexión\nBuscando la dirección de la central…";
    if (link && link->GetState() == UDPClient::State::Connecting)
        return "Sin conexión\nConectando con la central…";
    if (link && link->Manager() && link->Manager()->DiscoveryEnabled())
        return "Sin conexión\nBuscando la central…";
    return "Sin conexión";
}

}  // namespace Brellix
