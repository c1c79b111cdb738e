#pragma once

#include <functional>
#include <optional>
#include <string>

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
// in the colour its module was sent, and writes on it the letter or number its module shows, so
// the board mirrors the modules. Once paired, the tile
// stands for one module (its address) for the whole session; while that module is not connected
// the tile is grey and says so.
class ModuleItem : public Component {
  public:
    Ref<Text> idLabel;      // the module number, or the symbol while one is shown
    Ref<Text> cornerLabel;  // the module number, small, while a symbol takes its place
    Ref<Image> background;
    Ref<Image> plate;              // behind the number: white, or the lit colour while lit in one
    Ref<Object> disconnectedMark;  // shown while the module is not connected
    Ref<LinkBadge> linkBadge;      // the module's link health, on tiles that show it
    Ref<Object> virtualMark;       // "virtual": the module is one of the program's own
    Color virtualColor{0.45f, 0.47f, 0.52f, 1};  // its words, but on a lit tile: readable there
    Color colorOn{0, 1, 0, 1};
    Color colorOff{1, 0, 0, 1};
    static constexpr Color ColorDisconnected{0.55f, 0.55f, 0.55f, 1};

    // The module this tile stands for; none before it is paired.
    std::optional<NetAddress> module;
    // From now on the tile stands for the module at `address`, marked "virtual" when that is one
    // of the program's own demonstration modules.
    void StandFor(const NetAddress& address);

    // Shows `id`, makes `action` the only press action (run while `owner` lives), switches off.
    void Init(int id, const Trackable& owner, std::function<void()> action);

    bool isOn() const { return _isOn; }
    // Paints the body and the number in the same colour, on every write.
    void SetIsOn(bool value);
    // On, in `color`: body and plate take it, and the number is written in black or white,
    // whichever reads on it. Until the next SetIsOn.
    void Light(const Color& color);
    // Shows `symbol` (a letter, a number) where the number was, the number small in a corner,
    // with the on look when the tile is the target and the off look otherwise. Until the next
    // SetIsOn or Light.
    void ShowSymbol(const std::string& symbol, bool target);
    // The colour the tile was lit in; none unless it is on by Light.
    const std::optional<Color>& litColor() const { return _litColor; }
    // The symbol shown; empty when none is.
    const std::string& symbol() const { return _symbol; }
    int number() const { return _number; }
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
    int _number = 0;
    std::optional<Color> _litColor;
    std::string _symbol;
    bool _connected = true;
    bool _virtual = false;
    Event<> _onClickEvent;
};

}  // namespace Brellix
