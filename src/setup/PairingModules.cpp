#include "setup/PairingModules.h"

#include <algorithm>
#include <string>

#include "link/Config.h"
#include "link/UDPConnection.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Timer.h"
#include "platform/text/ValueReading.h"
#include "setup/WholeNumber.h"
#include "sim/DemoModules.h"

namespace Brellix {

void PairingModules::Start() {
    _peerPairing.reset();
    _moduleItemPairing = nullptr;
    server = RefCast<UDPServer>(Ref<UDPConnection>(UDPConnection::main()));
    if (UDPServer* hub = server.Get()) {
        hub->StartConnection();
        ClearErrorText();  // says so when the port could not be opened
        hub->AddListener(NetCode::Pairing, *this, [this](LinkPeer& peer, std::uint64_t payload) {
            OnDataReceive(peer, payload);
        });
    }
}

int PairingModules::MaxTiles() const {
    const SandboxModules* board = sandboxModules.Get();
    return board ? board->maxModules : Config::MaxConnections;
}

void PairingModules::CreateModulesItems(InputField& input) {
    std::optional<int> n = ValueReading::Int32Nearest(input.text);
    if (!n || *n <= 0)
        return;
    // More tiles than the hub can ever connect could never be paired; keep to what fits.
    if (*n > MaxTiles()) {
        n = MaxTiles();
        input.text = std::to_string(*n);
    }
    SetTileCount(*n);
    RefreshNextButton();
}

void PairingModules::SetTileCount(int n) {
    Object* content = moduleContent.Get();
    if (!content)
        return;
    int c = static_cast<int>(content->ChildCount());
    if (n >= c) {
        for (int x = c; x < n; ++x) {
            Object& copy = moduleItemTemplate.Instantiate(*content);
            copy.SetName("Module Item " + WholeNumber::TwoDigits(x));
            ModuleItem* tile = copy.GetComponent<ModuleItem>();
            if (tile)
                tile->Init(x + 1, *this, [this, x] { CheckModule(x); });
            _modulesItems.push_back(tile);
        }
    } else {
        // The list holds one entry per child, in child order: drop the last ones from both.
        while (static_cast<int>(_modulesItems.size()) > n) {
            Release(_modulesItems.back().Get());
            content->Child(_modulesItems.size() - 1).Destroy();
            _modulesItems.pop_back();
        }
    }
}

void PairingModules::Release(const ModuleItem* tile) {
    const UDPServer* hub = server.Get();
    if (!tile || !hub)
        return;
    // Its module, and the one it was asking if it goes mid-pairing (that pairing ends), hold no
    // number any more and are not part of the game: "pairing over" tells them, so that a phone
    // can say it is not in the game.
    Ref<LinkPeer> asked;
    if (_peerPairing && _moduleItemPairing.Get() == tile) {
        asked = _peerPairing->peer;
        EndPairing();
    }
    const PeerTable::Entry* own =
        tile->module ? hub->clients().FindAddress(*tile->module) : nullptr;
    Ref<LinkPeer> held = own ? own->peer : Ref<LinkPeer>();
    if (asked.Get() == held.Get())
        asked = nullptr;
    for (const Ref<LinkPeer>& peer : {held, asked}) {
        if (peer && !HeldByATile(*peer, tile))
            SendPairing(peer, 0);
    }
}

bool PairingModules::HeldByATile(const LinkPeer& peer, const ModuleItem* except) const {
    return std::any_of(_modulesItems.begin(), _modulesItems.end(), [&](const auto& tile) {
        return tile && tile.Get() != except && tile->module == peer.Address();
    });
}

std::optional<PeerTable::Entry> PairingModules::ModuleFor(int i) const {
    const UDPServer* hub = server.Get();
    if (!hub)
        return std::nullopt;
    const ModuleItem* tile =
        i < static_cast<int>(_modulesItems.size()) ? _modulesItems[i].Get() : nullptr;
    auto taken = [this](const LinkPeer& peer) { return HeldByATile(peer); };
    // Demonstration modules only fill tiles no hardware is there for: a real module always comes
    // before a virtual one.
    const DemoModules* demo = Engine::Current().Service<DemoModules>();
    auto isVirtual = [demo](const LinkPeer& peer) {
        return demo && demo->IsVirtual(peer.Address());
    };
    auto firstFree = [&]() -> std::optional<PeerTable::Entry> {
        for (bool real : {true, false}) {
            for (const PeerTable::Entry& entry : hub->clients()) {
                if (entry.peer && !taken(*entry.peer) && isVirtual(*entry.peer) != real)
                    return entry;
            }
        }
        return std::nullopt;
    };
    // A tile paired already asks its own module again. When that module is not connected (one
    // that restarted comes back from a new port) it asks the first module no tile has, and takes
    // that one's address when it answers; a module another tile has is never taken from it.
    if (tile && tile->module) {
        if (const PeerTable::Entry* own = hub->clients().FindAddress(*tile->module))
            return *own;
        return firstFree();
    }
    // The module at the tile's position, unless another tile has it (a module before it dropped
    // and the rest moved up) or it is virtual while a real one is free; then the first free one.
    const PeerTable::Entry* at = hub->clients().At(i);
    if (!at || !at->peer)
        return std::nullopt;
    const bool atFree = !taken(*at->peer);
    if (atFree && !isVirtual(*at->peer))
        return *at;
    std::optional<PeerTable::Entry> free = firstFree();
    if (free && !isVirtual(*free->peer))
        return free;
    return atFree ? std::optional(*at) : free;
}

void PairingModules::CheckModule(int i) {
    std::optional<PeerTable::Entry> module = ModuleFor(i);
    if (!module) {
        ShowError(kFaltaDeModulos);
        return;
    }
    _peerPairing = *module;
    _moduleItemPairing = i < static_cast<int>(_modulesItems.size()) ? _modulesItems[i] : nullptr;
    SendPairing(_peerPairing->peer, static_cast<std::uint64_t>(i) + 1);
    if (Object* panel = panelLoading.Get())
        panel->SetActive(true);
    Timer::In(Config::timeOutPairing, Callback::Of<&PairingModules::TimeOutDataReceive>(this));
}

void PairingModules::OnDataReceive(LinkPeer& peer, std::uint64_t /*payload*/) {
    if (!_peerPairing)
        return;
    if (peer.Id() == _peerPairing->id) {
        if (ModuleItem* tile = _moduleItemPairing.Get()) {
            tile->StandFor(peer.Address());
            tile->SetIsOn(true);
        }
    } else {
        if (ModuleItem* tile = _moduleItemPairing.Get())
            tile->SetIsOn(false);
        ShowError(kModuloNoCorresponde);
        SendPairing(Ref<LinkPeer>(peer), 0);
    }
    EndPairing();
}

void PairingModules::TimeOutDataReceive() {
    if (!_peerPairing)
        return;
    if (ModuleItem* tile = _moduleItemPairing.Get())
        tile->SetIsOn(false);
    ShowError(kTiempoDeEspera);
    SendPairing(_peerPairing->peer, 0);
    EndPairing();
}

void PairingModules::ShowError(std::string_view text) {
    if (Text* line = errorText.Get())
        line->text = std::string(text);
    Callback clear = Callback::Of<&PairingModules::ClearErrorText>(this);
    Timer::StopIn(clear);
    Timer::In(timeOutErrorLog, clear);
}

void PairingModules::ClearErrorText() {
    // A port that could not be opened stays said: until it is free, no module can come.
    const UDPServer* hub = server.Get();
    if (Text* line = errorText.Get())
        line->text = hub ? hub->startFailure() : std::string();
}

void PairingModules::EndPairing() {
    _peerPairing.reset();
    _moduleItemPairing = nullptr;
    if (Object* panel = panelLoading.Get())
        panel->SetActive(false);
    Timer::StopIn(Callback::Of<&PairingModules::TimeOutDataReceive>(this));
    RefreshNextButton();
}

void PairingModules::SendPairing(const Ref<LinkPeer>& peer, std::uint64_t number) {
    if (UDPServer* hub = server.Get())
        hub->SendData(NetCode::Pairing, number, std::span<const Ref<LinkPeer>>(&peer, 1));
}

bool PairingModules::CheckIfAllModulesActives() const {
    return std::all_of(_modulesItems.begin(), _modulesItems.end(),
                       [](const Ref<ModuleItem>& tile) { return tile && tile->isOn(); });
}

void PairingModules::RefreshNextButton() {
    if (Button* next = nextButton.Get())
        next->interactable = CheckIfAllModulesActives();
}

void PairingModules::Next() {
    if (SandboxModules* board = sandboxModules.Get()) {
        board->GetObject().SetActive(true);
        // Back from the board and on again: the same count keeps the tiles where they were put.
        if (board->cantModules() != static_cast<int>(_modulesItems.size()))
            board->SetCantModules(static_cast<int>(_modulesItems.size()));
        // Each board tile stands for the module its pairing tile was paired with.
        for (std::size_t p = 0; p < _modulesItems.size() && p < board->modulesItems().size(); ++p) {
            if (ModuleItem* tile = board->modulesItems()[p].Get()) {
                tile->module = _modulesItems[p] ? _modulesItems[p]->module : std::nullopt;
                tile->SetVirtual(_modulesItems[p] && _modulesItems[p]->isVirtual());
            }
        }
        if (UDPServer* hub = server.Get())
            board->Watch(*hub);
    }
    GetObject().SetActive(false);
}

}  // namespace Brellix
