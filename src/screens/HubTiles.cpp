#include "screens/HubTiles.h"

#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFactory.h"
#include "screens/HubLook.h"
#include "setup/ColorItem.h"
#include "setup/LinkBadge.h"
#include "setup/ModuleItem.h"

namespace Brellix {

namespace {
// The straps across a tile's lower part (the disconnected mark, the link badge): a little wider
// than the tile, inside the grid's spacing, so their words stay readable.
constexpr float StrapWidth = 1.12f, StrapTop = 0.64f, StrapHeight = 0.24f;
}  // namespace

ObjectTemplate HubTiles::ModuleTile(float side, Color colorOn, Color colorOff, Vector2 pivot) {
    return ObjectTemplate("Module Item", [=](Object& tile) {
        BuildModuleTile(tile, side, colorOn, colorOff, pivot, side);
    });
}

ObjectTemplate HubTiles::BoardTile(float side, Color colorOn, Color colorOff, Vector2 pivot) {
    return ObjectTemplate("Module Item", [=](Object& tile) {
        // The number is centred above the strap, so neither covers the other.
        BuildModuleTile(tile, side, colorOn, colorOff, pivot, side * (StrapTop + 0.06f));
        const float band = side * StrapWidth;
        const Rect rect{(side - band) / 2, side * StrapTop, band, side * StrapHeight};
        Image& strap = UiFactory::Panel(tile, "Enlace", rect);
        strap.cornerRadius = side * 0.05f;
        Text& label = UiFactory::Label(strap.GetObject(), "Texto", {0, 0, band, rect.height}, "",
                                       side * 0.165f);
        label.wrap = false;
        LinkBadge& badge = strap.GetObject().AddComponent<LinkBadge>();
        badge.strap = strap;
        badge.label = label;
        badge.markedColor = HubLook::ErrorColor;
        strap.GetObject().SetActive(false);
        tile.GetComponent<ModuleItem>()->linkBadge = badge;
    });
}

void HubTiles::BuildModuleTile(Object& tile, float side, Color colorOn, Color colorOff,
                               Vector2 pivot, float numberHeight) {
    tile.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{side, side}, pivot);
    Image& frame = tile.AddComponent<Image>(colorOff);
    frame.cornerRadius = side * 0.14f;
    const float inset = side * 0.09f;
    Image& plate = UiFactory::Panel(
        tile, "Placa", {inset, inset, side - 2 * inset, side - 2 * inset}, Color::White());
    plate.cornerRadius = side * 0.08f;
    // The number sits a little low, under the "virtual" mark's line.
    const float numberTop = side * 0.12f;
    Text& number = UiFactory::Label(tile, "Numero", {0, numberTop, side, numberHeight - numberTop},
                                    "", side * 0.45f);
    number.bold = true;
    // While the tile shows its module's letter or number, its own number moves to a corner.
    Text& corner =
        UiFactory::Label(tile, "Numero del modulo",
                         {inset * 1.4f, inset * 0.9f, side * 0.3f, side * 0.22f}, "", side * 0.16f);
    corner.bold = true;
    corner.wrap = false;
    corner.GetObject().SetActive(false);
    const float band = side * StrapWidth;
    Image& mark = UiFactory::Panel(tile, "Desconectado",
                                   {(side - band) / 2, side * StrapTop, band, side * StrapHeight},
                                   Color{0.10f, 0.10f, 0.12f, 0.92f});
    mark.cornerRadius = side * 0.05f;
    UiFactory::Label(mark.GetObject(), "Texto", {0, 0, band, side * StrapHeight}, "desconectado",
                     side * 0.16f)
        .color = Color::White();
    mark.GetObject().SetActive(false);
    // Along the plate's top edge to the right, clear of the number, of the corner number a
    // letter or number puts top left, and of the straps below.
    Text& virtualLabel =
        UiFactory::Label(tile, "Virtual", {inset, inset * 0.8f, side - 2.4f * inset, side * 0.18f},
                         "virtual", side * 0.15f, Text::Anchor::MiddleRight);
    virtualLabel.bold = true;
    virtualLabel.wrap = false;
    virtualLabel.color = HubLook::Hint;
    virtualLabel.GetObject().SetActive(false);
    ModuleItem& item = tile.AddComponent<ModuleItem>();
    item.disconnectedMark = mark.GetObject();
    item.virtualMark = virtualLabel.GetObject();
    item.virtualColor = HubLook::Hint;
    item.idLabel = number;
    item.cornerLabel = corner;
    item.background = frame;
    item.plate = plate;
    item.colorOn = colorOn;
    item.colorOff = colorOff;
    PointerEvents& pointer = tile.AddComponent<PointerEvents>();
    pointer.onPointerDown.AddListener(item, [&item] { item.OnClick(); });
}

ObjectTemplate HubTiles::ColorSwatch(float side) {
    return ObjectTemplate("Color", [=](Object& swatch) {
        swatch.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{side, side});
        Image& body = swatch.AddComponent<Image>();
        body.cornerRadius = side * 0.12f;
        swatch.AddComponent<Outline>(Color{0.55f, 0.57f, 0.62f, 1}, Vector2{2, 2});
        Toggle& toggle = swatch.AddComponent<Toggle>();
        toggle.targetGraphic = Ref<Graphic>(body);
        // A dark ring around a white dot: seen on light and dark colours alike.
        const float ring = side * 0.42f, dot = side * 0.22f;
        Image& mark =
            UiFactory::Panel(swatch, "Marca", {(side - ring) / 2, (side - ring) / 2, ring, ring},
                             Color{0.10f, 0.10f, 0.12f, 1});
        mark.cornerRadius = ring / 2;
        UiFactory::Panel(mark.GetObject(), "Punto", {(ring - dot) / 2, (ring - dot) / 2, dot, dot},
                         Color::White())
            .cornerRadius = dot / 2;
        Ref<Object> markObject = mark.GetObject();
        markObject->SetActive(false);
        toggle.onValueChanged.AddListener(toggle, [markObject](bool on) {
            if (Object* shown = markObject.Get())
                shown->SetActive(on);
        });
        swatch.AddComponent<ColorItem>().backgroundImage = body;
    });
}

}  // namespace Brellix
