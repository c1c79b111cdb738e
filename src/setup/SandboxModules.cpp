#include "setup/SandboxModules.h"

#include <algorithm>
#include <optional>

#include "platform/engine/Timer.h"
#include "platform/input/Input.h"
#include "setup/WholeNumber.h"

namespace Brellix {

void SandboxModules::Awake() {
    _canvasRectTransform = GetComponent<RectTransform>();
    SetEnabled(false);  // no per-frame work until a tile is chosen
}

void SandboxModules::SetCantModules(int n) {
    n = std::clamp(n, 0, maxModules);
    const int before = _cantModules;
    // The tiles that stay keep the places the coach gave them.
    std::vector<Vector2> kept = n != before ? Places() : std::vector<Vector2>{};
    if (kept.size() > static_cast<std::size_t>(n))
        kept.resize(static_cast<std::size_t>(n));
    ResetGridLayout();
    if (!kept.empty())
        PlaceTiles(std::move(kept));
    Object* grid = gridLayout ? &gridLayout->GetObject() : nullptr;
    if (_cantModules < n) {
        for (int p = static_cast<int>(_modulesItems.size()); p < n && grid; ++p) {
            Object& copy = moduleItemTemplate.Instantiate(*grid);
            copy.SetName("Module Item " + WholeNumber::TwoDigits(p));
            ModuleItem* tile = copy.GetComponent<ModuleItem>();
            Ref<ModuleItem> self = tile;
            if (tile)
                tile->Init(p + 1, *this, [this, self] { SetModuleSelect(self.Get()); });
            _modulesItems.push_back(self);
        }
    } else {
        for (int p = static_cast<int>(_modulesItems.size()) - 1; p >= n; --p) {
            if (ModuleItem* tile = _modulesItems[p].Get())
                tile->GetObject().Destroy();
            _modulesItems.erase(_modulesItems.begin() + p);
        }
    }
    _cantModules = n;
    if (n != before)
        onCountChanged.Invoke(n);
}

std::vector<Vector2> SandboxModules::Places() const {
    std::vector<Vector2> places;
    for (const Ref<ModuleItem>& item : _modulesItems) {
        const RectTransform* rect = item ? item->GetComponent<RectTransform>() : nullptr;
        places.push_back(rect ? rect->localPosition : Vector2{});
    }
    return places;
}

void SandboxModules::PlaceTiles(std::vector<Vector2> places) {
    _pendingPlaces = std::move(places);
    Timer::WaitForEndOffFrame(Callback::Of<&SandboxModules::EndOfFrameLayout>(this));
}

int SandboxModules::NumberOf(const NetAddress& address) const {
    for (std::size_t p = 0; p < _modulesItems.size(); ++p) {
        const ModuleItem* tile = _modulesItems[p].Get();
        if (tile && tile->module == address)
            return static_cast<int>(p) + 1;
    }
    return 0;
}

void SandboxModules::Watch(UDPServer& server) {
    if (!_watched.Is(&server)) {
        _watched = server;
        server.onModuleConnected.AddListener(*this, [this](LinkPeer&) { RefreshConnections(); });
        server.onModuleLost.AddListener(*this, [this](const NetAddress&) { RefreshConnections(); });
    }
    RefreshConnections();
}

void SandboxModules::RefreshConnections() {
    const UDPServer* server = _watched.Get();
    if (!server)
        return;
    for (const Ref<ModuleItem>& item : _modulesItems) {
        ModuleItem* tile = item.Get();
        if (!tile || !tile->module)
            continue;
        Ref<LinkPeer> peer = server->PeerOf(*tile->module);
        tile->SetConnected(static_cast<bool>(peer));
        if (LinkBadge* badge = tile->linkBadge.Get())
            badge->Watch(peer);
    }
}

void SandboxModules::SetModuleSelect(ModuleItem* value) {
    SetEnabled(value != nullptr);
    _moduleSelect = value;
    _moduleRectTransform = value ? value->GetComponent<RectTransform>() : nullptr;
}

void SandboxModules::ResetGridLayout() {
    if (GridLayout* grid = gridLayout.Get())
        grid->SetEnabled(true);
    Timer::WaitForEndOffFrame(Callback::Of<&SandboxModules::EndOfFrameLayout>(this));
}

void SandboxModules::EndOfFrameLayout() {
    if (GridLayout* grid = gridLayout.Get()) {
        if (grid->enabled())
            grid->ApplyLayout();  // the tiles added this frame take their cells first
        grid->SetEnabled(false);
    }
    for (std::size_t p = 0; p < _pendingPlaces.size() && p < _modulesItems.size(); ++p) {
        ModuleItem* tile = _modulesItems[p].Get();
        if (RectTransform* rect = tile ? tile->GetComponent<RectTransform>() : nullptr)
            rect->localPosition = _pendingPlaces[p];
    }
    _pendingPlaces.clear();
}

void SandboxModules::Update() {
    if (Input::GetButtonUp(Input::Fire1)) {
        SetModuleSelect(nullptr);
        onTileDropped.Invoke();
    }
    if (Input::GetButton(Input::Fire1))
        DragModuleItem();
}

void SandboxModules::DragModuleItem() {
    RectTransform* board = _canvasRectTransform.Get();
    RectTransform* tile = _moduleRectTransform.Get();
    if (!board || !tile)
        return;
    // The board is drawn over the screen, so no camera takes part in the conversion.
    std::optional<Vector2> point = board->ScreenPointToLocalPoint(Input::mousePosition());
    if (!point)
        return;
    const Rect area = dragArea.width > 0 && dragArea.height > 0
                          ? dragArea
                          : Rect{0, 0, board->size.x, board->size.y};
    // The pivot sits this far from the tile's top-left and bottom-right corners.
    const Vector2 before = tile->size * tile->pivot;
    const Vector2 after = tile->size - before;
    tile->localPosition = {std::clamp(point->x, area.x + before.x,
                                      std::max(area.x + before.x, area.max().x - after.x)),
                           std::clamp(point->y, area.y + before.y,
                                      std::max(area.y + before.y, area.max().y - after.y))};
}

}  // namespace Brellix
