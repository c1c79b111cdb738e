#include "screens/CoachPanel.h"

#include "coach/CoachRoutes.h"
#include "platform/ui/UiFactory.h"
#include "pods/PodQrCode.h"
#include "screens/AppLook.h"
#include "screens/HubLook.h"
#include "screens/QrPicture.h"

namespace Brellix {

namespace {

// "123 456": easier to read aloud and to type.
std::string Spaced(const std::string& code) {
    return code.size() == 6 ? code.substr(0, 3) + " " + code.substr(3) : code;
}

}  // namespace

CoachPanel::Parts CoachPanel::Build(Object& canvas, const Host& hub, PodService& service) {
    auto door = std::make_shared<CoachDoor>();
    auto channel = std::make_shared<CoachChannel>();
    service.routes = std::make_shared<CoachRoutes>(door, channel);

    CoachConsole& console = canvas.AddComponent<CoachConsole>();
    console.door = door;
    console.channel = channel;
    console.flow = hub.flow;
    console.game = hub.game;
    console.settings = hub.settings;
    console.board = hub.board;
    console.endByTime = hub.endByTime;
    console.endByCount = hub.endByCount;

    Image& background =
        UiFactory::Panel(canvas, "Consola del entrenador", {0, 0, 720, 1280}, HubLook::Background);
    Object& panel = background.GetObject();
    UiFactory::Panel(panel, "Banda", {0, 0, 720, 170}, HubLook::Accent);
    Text& title =
        UiFactory::Label(panel, "Titulo", {0, 30, 720, 110}, "Consola del entrenador", 56);
    title.bold = true;
    title.color = Color::White();
    Image& code = UiFactory::Panel(panel, "Codigo", {170, 190, 380, 380}, Color::White());
    code.preserveAspect = true;
    Text& help = UiFactory::Label(panel, "Ayuda", {40, 585, 640, 110},
                                  "Escanee el código con el teléfono o la tableta, o abra esta "
                                  "dirección y escriba el código de 6 cifras:",
                                  30);
    help.color = HubLook::Hint;
    Text& address = UiFactory::Label(panel, "Direccion", {30, 700, 660, 60}, "", 34);
    address.bold = true;
    Text& digits = UiFactory::Label(panel, "Cifras", {30, 770, 660, 110}, "", 96);
    digits.bold = true;
    Text& present =
        UiFactory::Label(panel, "Presentes", {40, 900, 640, 60}, "Ninguna consola conectada", 32);
    Button& renew = UiFactory::MakeButton(panel, "Nuevo código", {160, 1050, 400, 90},
                                          "Nuevo código", AppLook::Muted);
    Button& close = UiFactory::MakeButton(panel, "Cerrar", {160, 1165, 400, 100}, "Cerrar");

    Button& open =
        UiFactory::MakeButton(hub.settingsPanel, "Consola", {530, 16, 170, 64}, "Consola");

    CoachPanel& self = panel.AddComponent<CoachPanel>();
    self.door = door;
    self.pods = service;
    self.console = console;
    self.code = code;
    self.address = address;
    self.digits = digits;
    self.present = present;
    CoachPanel* shown = &self;
    Object* overlay = &panel;
    open.onClick.AddListener(self, [shown] { shown->Show(); });
    renew.onClick.AddListener(self, [shown] { shown->Renew(); });
    close.onClick.AddListener(self, [overlay] { overlay->SetActive(false); });
    panel.SetActive(false);

    return {self, console, open, renew, code, address, digits};
}

std::string CoachPanel::FullAddress() const {
    const PodService* service = pods.Get();
    if (!service || service->Address().empty() || !door->IsOpen())
        return "";
    return service->Address() + CoachRoutes::Path + "#k=" + door->Token();
}

std::string CoachPanel::ShortAddress() const {
    const PodService* service = pods.Get();
    if (!service || service->Address().empty())
        return "";
    return service->Address() + CoachRoutes::Path;
}

void CoachPanel::Show() {
    door->Open();
    GetObject().SetActive(true);
    ShowCode();
}

void CoachPanel::Renew() {
    door->Renew();
    ShowCode();
}

void CoachPanel::ShowCode() {
    _generation = door->Generation();
    Image* picture = code.Get();
    Text* link = address.Get();
    Text* numbers = digits.Get();
    if (!picture || !link || !numbers)
        return;
    const std::string full = FullAddress();
    auto qr = PodQrCode::Encode(full);
    if (!full.empty() && !qr.IsError()) {
        picture->sprite = QrPicture::Of(*qr, "código QR de la consola");
        picture->color = Color::White();
        link->text = ShortAddress();
        link->color = Text::DefaultColor;
        numbers->text = Spaced(door->Code());
    } else {
        picture->sprite = nullptr;
        picture->color = HubLook::Background;
        link->text = pods ? pods->Problem() : "";
        link->color = HubLook::ErrorColor;
        numbers->text.clear();
    }
}

void CoachPanel::Update() {
    if (door && door->Generation() != _generation)
        ShowCode();
    Text* label = present.Get();
    const CoachConsole* consoles = console.Get();
    if (!label || !consoles || consoles->Consoles() == _consoles)
        return;
    _consoles = consoles->Consoles();
    label->text = _consoles == 0   ? "Ninguna consola conectada"
                  : _consoles == 1 ? "1 consola conectada"
                                   : std::to_string(_consoles) + " consolas conectadas";
}

}  // namespace Brellix
