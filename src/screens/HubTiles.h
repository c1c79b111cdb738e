#pragma once

#include "platform/engine/ObjectTemplate.h"
#include "platform/geometry/Color.h"
#include "platform/geometry/Vector2.h"

namespace Brellix {

// The templates the hub screen copies: module tiles and colour swatches.
class HubTiles {
  public:
    // A square tile: a frame painted in the tile's state colour around a white plate that shows
    // the number in the same colour; a tile lit in a module's colour is filled with it. A press
    // (not its release) runs the tile's action, so a board tile can be picked up and dragged while
    // the button is still held.
    static ObjectTemplate ModuleTile(float side, Color colorOn, Color colorOff,
                                     Vector2 pivot = {0, 0});
    // A module tile that also shows, on a strap across its lower part, how its module's link is
    // doing (LinkBadge): the board's tiles, seen while laying out and during a game.
    static ObjectTemplate BoardTile(float side, Color colorOn, Color colorOff, Vector2 pivot);

    // A colour toggle: a swatch with a thin border and, while the colour is chosen, a mark in its
    // middle, so the choice does not rest on telling colours apart.
    static ObjectTemplate ColorSwatch(float side);

  private:
    // `numberHeight`: the number is centred in the tile's top part this tall.
    static void BuildModuleTile(Object& tile, float side, Color colorOn, Color colorOff,
                                Vector2 pivot, float numberHeight);
};

}  // namespace Brellix
