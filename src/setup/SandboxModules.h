#pragma once

#include <vector>

#include "link/Config.h"
#include "link/UDPServer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Ref.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/RectTransform.h"
#include "setup/ModuleItem.h"

namespace Brellix {

// The layout board: one tile per module, first in a grid, then dragged with the pointer anywhere
// inside the board's area. The tile at position p of `modulesItems` is module number p + 1,
// whatever its place.
class SandboxModules : public Component {
  public:
    Ref<GridLayout> gridLayout;         // parent of all tiles
    ObjectTemplate moduleItemTemplate;  // an object carrying a ModuleItem
    // The most tiles the board holds: the hub never has more modules connected.
    int maxModules = Config::MaxConnections;
    // Where a dragged tile may go, in the board's own coordinates; empty: the whole board. A
    // tile is kept wholly inside, so none can be dropped where it cannot be reached again.
    Rect dragArea;

    // A new count of tiles, and a tile dropped where the coach put it.
    Event<int> onCountChanged;
    Event<> onTileDropped;

    int cantModules() const { return _cantModules; }
    // Rebuilds the tiles (appending or removing at the end). The same count again puts every
    // tile back in the grid; another count keeps the places of the tiles that stay and puts the
    // new ones in their grid cells.
    void SetCantModules(int n);
    // Where each tile stands on the board, in tile order.
    std::vector<Vector2> Places() const;
    // Puts the first tiles at `places` (in tile order) at the end of this frame, after any
    // re-layout asked for in it.
    void PlaceTiles(std::vector<Vector2> places);

    const std::vector<Ref<ModuleItem>>& modulesItems() const { return _modulesItems; }
    // The board tile of the module at `address`, as its 1-based number; 0 when none stands for it.
    int NumberOf(const NetAddress& address) const;

    // Keeps every paired tile's connected look true to `server`'s links from now on.
    void Watch(UDPServer& server);
    // Marks each paired tile connected or not as the watched server has it now, and points its
    // link badge at the module's link.
    void RefreshConnections();

    ModuleItem* moduleSelect() const { return _moduleSelect.Get(); }
    // Choosing a tile starts the per-frame drag; none stops it.
    void SetModuleSelect(ModuleItem* value);

    // Lays the tiles out in the grid for this frame only, so they can be dragged afterwards.
    void ResetGridLayout();
    // Puts the chosen tile's reference point under the pointer.
    void DragModuleItem();

  protected:
    void Awake() override;
    void Update() override;

  private:
    // The end of a frame that laid the tiles out or placed them: the grid off, the places kept.
    void EndOfFrameLayout();

    int _cantModules = 0;
    Ref<RectTransform> _canvasRectTransform;
    std::vector<Ref<ModuleItem>> _modulesItems;
    Ref<RectTransform> _moduleRectTransform;
    Ref<ModuleItem> _moduleSelect;
    Ref<UDPServer> _watched;
    std::vector<Vector2> _pendingPlaces;
};

}  // namespace Brellix
