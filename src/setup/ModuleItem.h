#pragma once

#include <functional>
#include <optional>

#include "link/LinkPeer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/geometry/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "setup/LinkBadge.h"

namespace Brellix {

// One module on screen: its number on a body painted in the on or the off colour, and a press
// action that its owner replaces at will (choose for dragging, pair, play). A game lights a tile
// in the colour its module was sent, so the board mirrors the modules. Once paired, the tile
// stands for one module (its address) for the whole session; while that module is not connected
// the tile is grey and says so.
class ModuleItem : public Component {
  public:
    Ref<Text> idLabel;
    Ref<Image> background;
    Ref<Image> plate;              // behind the number: white, or the lit colour while lit in one
    Ref<Object> disconnectedMark;  // shown while the module is not connected
    Ref<LinkBadge> linkBadge;      // the module's link health, on tiles that show it
    Ref<Object> virtualMark;       // "virtual": the module is one of the program's own
    Color colorOn{0, 1, 0, 1};
    Color colorOff{1, 0, 0, 1};
    static constexpr Color ColorDisconnected{0.55f, 0.55f, 0.55f, 1};

    // The module this tile stands for; none before it is paired.
    std::optional<NetAddress> module;

    // Shows `id`, makes `action` the only press action (run while `owner` lives), switches off.
    void Init(int id, const Trackable& owner, std::function<void()> action);

    bool isOn() const { return _isOn; }
    // Paints the body and the number in the same colour, on every write.
    void SetIsOn(bool value);
    // On, in `color`: body and plate take it, and the number is written in black or white,
    // whichever reads on it. Until the next SetIsOn.
    void Light(const Color& color);
    // The colour the tile was lit in; none unless it is on by Light.
    const std::optional<Color>& litColor() const { return _litColor; }
    bool connected() const { return _connected; }
    void SetConnected(bool value);
    // The module is a virtual one (a demonstration module in the program), not hardware.
    bool isVirtual() const { return _virtual; }
    void SetVirtual(bool value);

    // Runs the press action. The tile template wires it to a PointerEvents on the tile's object,
    // which calls it at the press, so a tile can be chosen and dragged while the button is held.
    void OnClick();

  private:
    void Paint();

    bool _isOn = false;
    std::optional<Color> _litColor;
    bool _connected = true;
    bool _virtual = false;
    Event<> _onClickEvent;
};

}  // namespace Brellix
