#include "screens/HubPhonePanel.h"

#include "platform/ui/UiFactory.h"
#include "pods/PodQrCode.h"
#include "screens/HubLook.h"
#include "screens/QrPicture.h"

namespace Brellix {

HubPhonePanel::Parts HubPhonePanel::Build(Object& canvas, Object& host, PodService& service) {
    Image& background =
        UiFactory::Panel(canvas, "Añadir teléfono", {0, 0, 720, 1280}, HubLook::Background);
    Object& panel = background.GetObject();
    UiFactory::Panel(panel, "Banda", {0, 0, 720, 170}, HubLook::Accent);
    Text& title = UiFactory::Label(panel, "Titulo", {0, 30, 720, 110}, "Añadir teléfono", 60);
    title.bold = true;
    title.color = Color::White();

    Parts parts;
    Image& code = UiFactory::Panel(panel, "Codigo", {130, 200, 460, 460}, Color::White());
    code.preserveAspect = true;
    Text& help = UiFactory::Label(panel, "Ayuda", {40, 680, 640, 110},
                                  "Con el teléfono en la misma red, escanee el código o abra "
                                  "esta dirección en su navegador:",
                                  32);
    help.color = HubLook::Hint;
    Text& url = UiFactory::Label(panel, "Direccion", {30, 800, 660, 120}, service.Url(), 30);
    url.bold = true;
    Text& present = UiFactory::Label(panel, "Presentes", {40, 940, 640, 60}, "", 36);
    Button& close = UiFactory::MakeButton(panel, "Cerrar", {160, 1165, 400, 100}, "Cerrar");

    Button& open =
        UiFactory::MakeButton(host, "Añadir teléfono", {485, 16, 215, 64}, "Añadir teléfono");
    open.GetObject().Find("Text")->GetComponent<Text>()->fontSize = 26;

    HubPhonePanel& self = panel.AddComponent<HubPhonePanel>();
    self.pods = service;
    self.present = present;
    self.code = code;
    self.url = url;
    self.help = help;
    Object* shown = &panel;
    open.onClick.AddListener(self, [shown] { shown->SetActive(true); });
    close.onClick.AddListener(self, [shown] { shown->SetActive(false); });
    panel.SetActive(false);

    parts.panel = self;
    parts.open = open;
    parts.code = code;
    parts.url = url;
    return parts;
}

void HubPhonePanel::ShowAddress(const PodService& service) {
    Image* picture = code.Get();
    Text* address = url.Get();
    if (!picture || !address)
        return;
    _address = service.Url();
    auto qr = PodQrCode::Encode(_address);
    if (Text* line = help.Get(); line && !service.Unreachable().empty()) {
        line->text = service.Unreachable();
        line->color = HubLook::ErrorColor;
    }
    if (!_address.empty() && !qr.IsError()) {
        picture->sprite = QrPicture::Of(*qr, "código QR");
        picture->color = Color::White();
        address->text = _address;
        address->color = Text::DefaultColor;
    } else {
        picture->sprite = nullptr;
        picture->color = HubLook::Background;
        address->text = service.Problem();
        address->color = HubLook::ErrorColor;
    }
}

void HubPhonePanel::Update() {
    PodService* service = pods.Get();
    Text* label = present.Get();
    if (!service || !label)
        return;
    // The service starts with the screen, after the panel was built.
    if (!_addressShown || _address != service->Url()) {
        _addressShown = true;
        ShowAddress(*service);
    }
    int count = service->PagesPresent();
    if (count == _shown)
        return;
    _shown = count;
    label->text = count == 0   ? "Ningún teléfono conectado"
                  : count == 1 ? "1 teléfono conectado"
                               : std::to_string(count) + " teléfonos conectados";
}

}  // namespace Brellix
