#include "screens/HubPairingPanel.h"

#include <algorithm>
#include <string>

#include "link/Config.h"
#include "platform/text/ValueReading.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/UiFactory.h"
#include "screens/HubDemoChoice.h"
#include "screens/HubLook.h"
#include "screens/HubTiles.h"

namespace Brellix {

namespace {

constexpr float TileSide = 135;

// "-" and "+" write the next count into the field and apply it as if it had been typed.
void Step(PairingModules& pairing, InputField& count, int delta) {
    int n = ValueReading::Int32Nearest(count.text).value_or(0) + delta;
    n = std::clamp(n, 1, Config::MaxConnections);
    count.text = std::to_string(n);
    pairing.CreateModulesItems(count);
}

// The tiles as they now are, for the demonstration modules.
void TellTiles(const PairingModules& pairing, HubDemoChoice& demo) {
    demo.OnTileCount(static_cast<int>(pairing.modulesItems().size()));
}

}  // namespace

HubPairingPanel::Parts HubPairingPanel::Build(Object& canvas, SandboxModules& board) {
    Object& panel =
        UiFactory::Panel(canvas, "Emparejamiento", {0, 0, 720, 1280}, HubLook::Background)
            .GetObject();
    UiFactory::Panel(panel, "Banda", {0, 0, 720, 170}, HubLook::Accent);
    Text& title = UiFactory::Label(panel, "Titulo", {0, 84, 720, 80}, "Emparejar módulos", 52);
    title.bold = true;
    title.color = Color::White();

    UiFactory::Label(panel, "Pregunta", {40, 185, 640, 55}, "Número de módulos", 40);
    Button& less = UiFactory::MakeButton(panel, "Menos", {110, 245, 130, 100}, "-");
    InputField& count = UiFactory::MakeInputField(panel, "Cantidad", {260, 245, 200, 100}, "",
                                                  InputField::ContentType::IntegerNumber, "0");
    count.characterLimit = 3;
    count.fontSize = 56;
    Button& more = UiFactory::MakeButton(panel, "Mas", {480, 245, 130, 100}, "+");
    for (Button* stepper : {&less, &more}) {
        Text* sign = stepper->GetObject().Find("Text")->GetComponent<Text>();
        sign->fontSize = 72;
        sign->bold = true;
    }
    UiFactory::Label(panel, "Ayuda", {40, 352, 640, 44}, "Toque cada módulo para emparejarlo", 32)
        .color = HubLook::Hint;
    HubDemoChoice& demo = panel.AddComponent<HubDemoChoice>();
    demo.toggle = UiFactory::MakeToggle(panel, "Demostracion", {120, 400, 500, 54},
                                        "Módulos de demostración", false);

    PairingModules& pairing = panel.AddComponent<PairingModules>();
    Object& tiles = panel.AddChild("Modulos");
    tiles.AddComponent<RectTransform>(Vector2{60, 470}, Vector2{600, 600});
    GridLayout& grid = tiles.AddComponent<GridLayout>();
    grid.cellSize = {TileSide, TileSide};
    grid.spacing = {20, 20};
    grid.constraintCount = 4;

    // Over the tiles, so a tap while a module is being asked reaches no tile.
    Image& loading =
        UiFactory::Panel(panel, "Cargando", {40, 455, 640, 630}, HubLook::LoadingColor);
    loading.cornerRadius = 20;
    UiFactory::Label(loading.GetObject(), "Texto", {20, 250, 600, 130},
                     "Esperando la respuesta del módulo", 44)
        .color = Color::White();
    loading.GetObject().SetActive(false);

    Text& error = UiFactory::Label(panel, "Error", {40, 1085, 640, 70}, "", 34);
    error.color = HubLook::ErrorColor;
    Button& next = UiFactory::MakeButton(panel, "Siguiente", {160, 1165, 400, 100}, "Siguiente");
    next.interactable = false;  // nothing to lay out before a count is given

    pairing.sandboxModules = board;
    pairing.moduleItemTemplate =
        HubTiles::ModuleTile(TileSide, HubLook::TilePaired, HubLook::TileUnpaired);
    pairing.moduleContent = tiles;
    pairing.errorText = error;
    pairing.panelLoading = loading.GetObject();
    pairing.nextButton = next;

    PairingModules* owner = &pairing;
    InputField* field = &count;
    HubDemoChoice* choice = &demo;
    count.onEndEdit.AddListener(pairing, [owner, field, choice](const std::string&) {
        owner->CreateModulesItems(*field);
        TellTiles(*owner, *choice);
    });
    less.onClick.AddListener(pairing, [owner, field, choice] {
        Step(*owner, *field, -1);
        TellTiles(*owner, *choice);
    });
    more.onClick.AddListener(pairing, [owner, field, choice] {
        Step(*owner, *field, +1);
        TellTiles(*owner, *choice);
    });
    next.onClick.AddListener(pairing, [owner] { owner->Next(); });
    return {pairing, count, demo};
}

void HubPairingPanel::WatchLinks(PairingModules& pairing, UDPServer& server) {
    Ref<PairingModules> tiles = pairing;
    Ref<UDPServer> links = server;
    auto refresh = [tiles, links] {
        const PairingModules* owner = tiles.Get();
        const UDPServer* hub = links.Get();
        if (!owner || !hub)
            return;
        for (const Ref<ModuleItem>& item : owner->modulesItems()) {
            if (ModuleItem* tile = item.Get(); tile && tile->module)
                tile->SetConnected(static_cast<bool>(hub->PeerOf(*tile->module)));
        }
    };
    server.onModuleLost.AddListener(pairing, [refresh](const NetAddress&) { refresh(); });
    server.onModuleConnected.AddListener(pairing, [refresh](LinkPeer&) { refresh(); });
}

}  // namespace Brellix
