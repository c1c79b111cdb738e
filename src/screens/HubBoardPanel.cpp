#include "screens/HubBoardPanel.h"

#include "platform/ui/GridLayout.h"
#include "platform/ui/UiFactory.h"
#include "screens/HubLook.h"
#include "screens/HubTiles.h"

namespace Brellix {

namespace {
constexpr float TileSide = 140;
}  // namespace

HubBoardPanel::Parts HubBoardPanel::Build(Object& canvas) {
    Object& panel =
        UiFactory::Panel(canvas, "Tablero", {0, 0, 720, 1280}, HubLook::Background).GetObject();
    UiFactory::Panel(panel, "Banda", {0, 0, 720, 170}, HubLook::Accent);
    Text& title =
        UiFactory::Label(panel, "Titulo", {0, 30, 720, 110}, "Distribuya los módulos", 60);
    title.bold = true;
    title.color = Color::White();
    UiFactory::Label(panel, "Ayuda", {40, 190, 640, 56},
                     "Arrastre cada módulo hasta donde está en la sala", 32)
        .color = HubLook::Hint;

    // The board's own rectangle is the frame of the tiles' positions, so it carries the grid.
    Image& area =
        UiFactory::Panel(panel, "Tablero de modulos", {40, 260, 640, 860}, HubLook::BoardColor);
    area.cornerRadius = 20;
    Object& boardObject = area.GetObject();
    GridLayout& grid = boardObject.AddComponent<GridLayout>();
    grid.cellSize = {TileSide, TileSide};
    grid.spacing = {20, 20};
    grid.padding = {20, 20};
    grid.constraintCount = 4;
    grid.SetEnabled(false);  // on only in the frame of a re-layout
    SandboxModules& board = boardObject.AddComponent<SandboxModules>();
    board.gridLayout = grid;
    // Centred pivot: a dragged tile sits centred under the finger.
    board.moduleItemTemplate =
        HubTiles::ModuleTile(TileSide, HubLook::TileBoardOn, HubLook::TileBoard, {0.5f, 0.5f});

    Button& next = UiFactory::MakeButton(panel, "Continuar", {160, 1150, 400, 100}, "Continuar");
    return {panel, board, next};
}

}  // namespace Brellix
