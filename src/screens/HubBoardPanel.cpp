#include "screens/HubBoardPanel.h"

#include "platform/ui/GridLayout.h"
#include "platform/ui/UiFactory.h"
#include "screens/HubLook.h"
#include "screens/HubTiles.h"

namespace Brellix {

namespace {
constexpr float TileSide = 140;
// The board's own area: drawn, and where a dragged tile stays.
constexpr Rect BoardArea{40, 260, 640, 860};
}  // namespace

HubBoardPanel::Parts HubBoardPanel::Build(Object& canvas) {
    Object& panel =
        UiFactory::Panel(canvas, "Tablero", {0, 0, 720, 1280}, HubLook::Background).GetObject();
    UiFactory::Panel(panel, "Banda", {0, 0, 720, 170}, HubLook::Accent);
    Text& title = UiFactory::Label(panel, "Titulo", {0, 84, 720, 80}, "Distribuya los módulos", 52);
    title.bold = true;
    title.color = Color::White();
    UiFactory::Label(panel, "Ayuda", {40, 190, 640, 56},
                     "Arrastre cada módulo a su sitio en la sala", 32)
        .color = HubLook::Hint;

    Image& area = UiFactory::Panel(panel, "Fondo del tablero", BoardArea, HubLook::BoardColor);
    area.cornerRadius = 20;
    Button& next = UiFactory::MakeButton(panel, "Continuar", {160, 1150, 400, 100}, "Continuar");

    // The panel is the board: the pairing panel shows the board's object when it moves on. The
    // tiles' parent covers the same rectangle, so a tile's position and the pointer converted
    // into the board's rectangle are in one frame; the padding starts the grid inside the area.
    // Added last, so a tile dragged anywhere is drawn above the rest.
    SandboxModules& board = panel.AddComponent<SandboxModules>();
    board.dragArea = BoardArea;  // the tiles' parent covers the panel: one frame for both
    Object& tiles = panel.AddChild("Tablero de modulos");
    tiles.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{720, 1280});
    GridLayout& grid = tiles.AddComponent<GridLayout>();
    grid.cellSize = {TileSide, TileSide};
    grid.spacing = {20, 20};
    grid.padding = {60, 280};
    grid.constraintCount = 4;
    grid.SetEnabled(false);  // on only in the frame of a re-layout
    board.gridLayout = grid;
    // Centred pivot: a dragged tile sits centred under the finger.
    board.moduleItemTemplate =
        HubTiles::BoardTile(TileSide, HubLook::TileBoardOn, HubLook::TileBoard, {0.5f, 0.5f});

    return {panel, board, next};
}

}  // namespace Brellix
