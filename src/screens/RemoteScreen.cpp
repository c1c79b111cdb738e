#include "screens/RemoteScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "link/Config.h"
#include "link/UDPClient.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/log/Log.h"
#include "platform/ui/UiFactory.h"
#include "remote/RemoteButton.h"
#include "remote/RemoteMode.h"
#include "screens/HubAddress.h"
#include "screens/RemoteScreenFlow.h"
#include "screens/RemoteSounds.h"
#include "services/UIUtils.h"

namespace Brellix {

namespace {

constexpr Color Background{0.07f, 0.08f, 0.10f, 1};
constexpr Color BarColor{0.13f, 0.14f, 0.17f, 1};
constexpr Color Muted{0.80f, 0.82f, 0.86f, 1};
constexpr Color BackColor{0.30f, 0.32f, 0.37f, 1};
constexpr float BarHeight = 130;

// A white ring with soft edges, to be tinted: the button's coloured face. Its middle is empty, so
// the label drawn there in the same colour stays readable against the dark screen.
std::shared_ptr<const Sprite> RingSprite() {
    constexpr int Side = 512;
    constexpr float Outer = 250, Inner = 180, Centre = Side / 2.0f;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(Side) * Side * 4, 255);
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            float d = std::hypot(x + 0.5f - Centre, y + 0.5f - Centre);
            float coverage = std::clamp(std::min(Outer - d, d - Inner) + 0.5f, 0.0f, 1.0f);
            rgba[(static_cast<std::size_t>(y) * Side + x) * 4 + 3] =
                static_cast<std::uint8_t>(std::lround(coverage * 255));
        }
    }
    return std::make_shared<const Sprite>(Side, Side, std::move(rgba), "anillo");
}

RemoteButton& MakeRemoteButton(Object& canvas, Rect rect) {
    Object& object = canvas.AddChild("BotonRemoto");
    object.AddComponent<RectTransform>(rect.min(), Vector2{rect.width, rect.height});
    auto& icon = object.AddComponent<Image>(Color::White(), RingSprite());
    icon.preserveAspect = true;
    auto& button = object.AddComponent<Button>();
    button.targetGraphic = Ref<Graphic>(icon);
    // The face shows the hub's colour as sent, armed or not: the player reads the colour, and a
    // hardware module does not dim either.
    button.colors.disabled = Color::White();
    auto& remote = object.AddComponent<RemoteButton>();
    auto& text = UiFactory::Label(object, "Texto", {0, 0, rect.width, rect.height}, "", 300);
    text.bold = true;
    text.wrap = false;
    text.color = Color::White();
    text.raycastTarget = false;
    remote.iconImg = Ref<Image>(icon);
    remote.buttonText = Ref<Text>(text);
    return remote;
}

}  // namespace

RemoteScreen::Connection& RemoteScreen::Settings() {
    return Engine::Current().Own<Connection>();
}

bool RemoteScreen::UseHub(std::string_view text, Connection& remote, Config::Settings& link) {
    auto address = HubAddress::Parse(text);
    if (!address) {
        Log::Error("Dirección de central no válida (se espera HOST o HOST:PUERTO): " +
                   std::string(text));
        return false;
    }
    remote.isAutomatic = false;
    remote.hubHost = address->host;
    if (address->port)
        link.appPort = *address->port;
    return true;
}

Rect RemoteScreen::ButtonRect(bool isAutomatic) {
    return {24, BarHeight + 24, 672, isAutomatic ? 1090.0f : 920.0f};
}
Rect RemoteScreen::AddressRect() {
    return {24, 1110, 440, 110};
}
Rect RemoteScreen::ConnectRect() {
    return {484, 1110, 212, 110};
}
Rect RemoteScreen::BackRect() {
    return {24, 25, 180, 80};
}
Rect RemoteScreen::SoundRect() {
    return {470, 31, 226, 68};
}

void RemoteScreen::Build(Scene& scene) {
    const Connection& settings = Settings();
    // The remote's own client must be the live connection; one left from another screen goes.
    UIUtils::DestroyConnection();
    auto link = Object::Make("-- UDP CONNECTION --");
    auto& client = link->AddComponent<UDPClient>();
    client.isAutomatic = settings.isAutomatic;
    scene.Add(std::move(link));

    Object& canvas = scene.Add(UiFactory::MakeCanvas(Name));
    UiFactory::Panel(canvas, "Fondo", {0, 0, 720, 1280}, Background);
    UiFactory::Panel(canvas, "Barra", {0, 0, 720, BarHeight}, BarColor);

    auto& back = UiFactory::MakeButton(canvas, "Volver", BackRect(), "Volver", BackColor);
    auto& status = UiFactory::Panel(canvas, "Estado", {236, 41, 48, 48}, RemoteMode::Red);
    status.cornerRadius = 24;
    auto& sound = UiFactory::MakeToggle(canvas, "Sonido", SoundRect(), "Sonido", true);
    if (Object* label = sound.GetObject().Find("Label"))
        label->GetComponent<Text>()->color = Muted;

    Rect face = ButtonRect(settings.isAutomatic);
    auto& waiting = UiFactory::Label(canvas, "Espera", face, "", 44);
    waiting.color = Muted;
    RemoteButton& remoteButton = MakeRemoteButton(canvas, face);

    auto& audio = canvas.AddComponent<AudioSource>();
    auto& remote = canvas.AddComponent<RemoteMode>();
    remote.client = Ref<UDPClient>(client);
    remote.remoteButton = Ref<RemoteButton>(remoteButton);
    remote.statusIcon = Ref<Image>(status);
    remote.statusText = Ref<Text>(waiting);
    remote.audioSource = Ref<AudioSource>(audio);
    remote.correctClip = RemoteSounds::Correct();
    remote.incorrectClip = RemoteSounds::Incorrect();
    sound.onValueChanged.AddListener(remote, [&remote](bool on) { remote.MuteAudioSource(on); });

    auto& flow = canvas.AddComponent<RemoteScreenFlow>();
    flow.client = Ref<UDPClient>(client);
    flow.hubHost = settings.hubHost;
    back.onClick.AddListener(flow, [&flow] { flow.Leave(); });
    canvas.AddComponent<UIUtils>().onBack.AddListener(flow, [&flow] { flow.Leave(); });

    if (!settings.isAutomatic) {
        auto& field =
            UiFactory::MakeInputField(canvas, "Direccion", AddressRect(), settings.hubHost,
                                      InputField::ContentType::Standard, "Dirección de la central");
        auto& connect = UiFactory::MakeButton(canvas, "Conectar", ConnectRect(), "Conectar");
        connect.onClick.AddListener(
            remote, [link = Ref<UDPClient>(client), typed = Ref<InputField>(field)] {
                if (link && typed)
                    link->ManualConnect(typed->text);
            });
    }
}

}  // namespace Brellix
