#pragma once

#include <string>

#include "link/LinkPeer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/geometry/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Brellix {

// A strap on a module's tile telling how its link is doing: the round trip that 99 % of the
// recent samples stayed under, and the share of packets sent again. Marked (a red strap in bold
// type) once that round trip passes `limitMs`: the hub's own stamps of that module's touches are
// then less sure, and a coach should look at the network before trusting close times. The strap
// sits on its own object, hidden while the tile has no connected module.
class LinkBadge : public Component {
  public:
    // A round trip over this on a local network means trouble (a crowded channel, a weak signal);
    // healthy modules stay far below it.
    static constexpr int DefaultLimitMs = 20;
    // How often the strap reads the link: it follows the link and stays still long enough to read.
    static constexpr double RefreshPeriod = 0.5;

    struct Reading {
        std::string text;
        bool marked = false;
        bool operator==(const Reading&) const = default;
    };
    // What the strap says for `health`.
    static Reading Read(const LinkHealth& health, int limitMs);

    Ref<Image> strap;
    Ref<Text> label;
    int limitMs = DefaultLimitMs;
    Color plainColor{0.93f, 0.94f, 0.96f, 1};
    Color plainTextColor{0.22f, 0.24f, 0.28f, 1};
    Color markedColor{0.75f, 0.10f, 0.10f, 1};
    Color markedTextColor = Color::White();

    // Follows `peer` from now on, shown at once; none hides the strap.
    void Watch(Ref<LinkPeer> peer);
    bool marked() const { return _marked; }

  protected:
    void Update() override;

  private:
    void Show(const LinkPeer& peer);

    Ref<LinkPeer> _peer;
    double _nextRead = 0;
    bool _marked = false;
};

}  // namespace Brellix
