#include "pods/PodBridge.h"

#include <algorithm>

#include "platform/text/Plural.h"
#include "pods/PodMessage.h"

namespace Brellix {

PodBridge::PodBridge(LinkEndpointFactory& endpoints, NetAddress hub, std::string key,
                     std::function<std::string()> newIdentity)
    : _endpoints(endpoints),
      _hub(hub),
      _key(std::move(key)),
      _newIdentity(std::move(newIdentity)) {}

PodBridge::~PodBridge() = default;

std::size_t PodBridge::PagesPresent() const {
    return static_cast<std::size_t>(
        std::count_if(_pods.begin(), _pods.end(), [](const auto& pod) { return pod->page; }));
}

void PodBridge::Open(PodSocket& page, double now) {
    _pages[&page] = Page{nullptr, MessageBurst, now, now};
}

void PodBridge::Receive(PodSocket& socket, std::string_view text, double now) {
    auto found = _pages.find(&socket);
    if (found == _pages.end())
        return;  // already closed by us
    Page& page = found->second;
    page.tokens = std::min(MessageBurst, page.tokens + (now - page.refilledAt) * MessagesPerSecond);
    page.refilledAt = now;
    if (page.tokens < 1)
        return Refuse(socket, "Demasiados mensajes");
    page.tokens -= 1;

    auto message = PodMessage::Parse(text);
    if (message.IsError())
        return Refuse(socket, "Mensaje no válido");
    if (auto* hello = std::get_if<PodMessage::Hello>(&*message)) {
        if (page.pod)
            return Refuse(socket, "Mensaje no válido");
        return Hello(socket, page, hello->identity, now);
    }
    const auto& touch = std::get<PodMessage::Touch>(*message);
    if (!page.pod)
        return Refuse(socket, "Mensaje no válido");
    page.pod->link->Touch(touch.reactionMicros, touch.resolutionMicros);
}

void PodBridge::Hello(PodSocket& socket, Page& page, const std::string& identity, double now) {
    if (Pod* pod = identity.empty() ? nullptr : Find(identity)) {
        if (pod->page && pod->page != &socket) {
            PodSocket* previous = pod->page;
            _pages.erase(previous);
            previous->Close("Este teléfono se abrió en otra página");
        }
        return Attach(socket, page, *pod, true, now);
    }
    if (_pods.size() >= MaxPods && !MakeRoom(now))
        return Refuse(socket, FullText());
    auto pod = std::make_unique<Pod>();
    pod->identity = _newIdentity();
    Pod* raw = pod.get();
    pod->link = std::make_unique<PodLink>(
        _endpoints, _hub, _key,
        [this, raw](NetCode code, std::uint64_t payload) {
            if (std::string text = PodMessage::FromHub(code, payload); !text.empty())
                ToPage(*raw, std::move(text));
        },
        [this, raw](bool up, const std::string& why) { ToPage(*raw, PodMessage::Link(up, why)); });
    if (auto started = pod->link->Start(now); started.IsError())
        return Refuse(socket, started.GetError().message);
    _pods.push_back(std::move(pod));
    Attach(socket, page, *raw, false, now);
}

void PodBridge::Attach(PodSocket& socket, Page& page, Pod& pod, bool returning, double now) {
    page.pod = &pod;
    pod.page = &socket;
    pod.leftAt = -1;
    if (pod.link->Suspended()) {
        if (auto resumed = pod.link->Resume(now); resumed.IsError())
            return Refuse(socket, resumed.GetError().message);
    }
    socket.Send(PodMessage::Welcome(pod.identity, returning, pod.link->PairingNumber()));
    socket.Send(PodMessage::Link(pod.link->Connected()));
    if (!returning)
        return;
    // A second page of the same phone takes over a link that stayed up: what the hub shows on it.
    // The face lit before this page could draw it, so its touch for that arming is timed by the
    // hub, not by this page's clock.
    PodLink& link = *pod.link;
    if (link.PairingShown())
        socket.Send(PodMessage::FromHub(NetCode::Pairing, link.PairingNumber()));
    socket.Send(PodMessage::FromHub(NetCode::Tint, link.Tint()));
    if (link.Armed() != NetCode::None) {
        link.LoseArmingClock();
        socket.Send(PodMessage::FromHub(link.Armed(), link.ArmedPayload()));
    }
}

std::string PodBridge::FullText() const {
    // What is true: the places include phones whose page closed within the grace.
    const long long open = static_cast<long long>(PagesPresent());
    std::string text = "Ya hay 16 teléfonos en esta central";
    if (open < static_cast<long long>(MaxPods))
        text += " (" + std::to_string(open) + " con la página abierta" + " y " +
                std::to_string(static_cast<long long>(MaxPods) - open) +
                " que la cerraron hace menos de un minuto)";
    return text;
}

void PodBridge::Refuse(PodSocket& socket, std::string_view why) {
    Closed(socket, -1);
    socket.Close(why);
}

void PodBridge::Closed(PodSocket& socket, double now) {
    auto found = _pages.find(&socket);
    if (found == _pages.end())
        return;
    if (Pod* pod = found->second.pod) {
        pod->page = nullptr;
        pod->leftAt = now;
        pod->link->Suspend();  // the hub sees the module leave now, not when the grace ends
    }
    _pages.erase(found);
}

void PodBridge::Pump(double now) {
    std::vector<PodSocket*> silent;
    for (auto& [socket, page] : _pages) {
        if (!page.pod && now - page.openedAt > HelloWithin)
            silent.push_back(socket);
    }
    for (PodSocket* socket : silent)
        Refuse(*socket, "La página no se presentó");
    for (auto& pod : _pods) {
        // A page closed by the bridge itself starts its grace at the next pump.
        if (!pod->page && pod->leftAt < 0)
            pod->leftAt = now;
        pod->link->Pump(now);
    }
    std::erase_if(_pods, [now](const auto& pod) {
        if (pod->page || now - pod->leftAt < Grace)
            return false;
        pod->link->Stop();  // the hub sees the module leave
        return true;
    });
}

bool PodBridge::MakeRoom(double now) {
    // A page that is here comes before one that went away: the one gone longest gives way.
    auto goneSince = [now](const std::unique_ptr<Pod>& pod) {
        return pod->leftAt < 0 ? now : pod->leftAt;  // closed by us: its grace starts now
    };
    auto gone = _pods.end();
    for (auto it = _pods.begin(); it != _pods.end(); ++it) {
        if (!(*it)->page && (gone == _pods.end() || goneSince(*it) < goneSince(*gone)))
            gone = it;
    }
    if (gone == _pods.end())
        return false;
    (*gone)->link->Stop();
    _pods.erase(gone);
    return true;
}

void PodBridge::ToPage(Pod& pod, std::string text) {
    if (pod.page)
        pod.page->Send(std::move(text));
}

PodBridge::Pod* PodBridge::Find(const std::string& identity) {
    for (auto& pod : _pods) {
        if (pod->identity == identity)
            return pod.get();
    }
    return nullptr;
}

}  // namespace Brellix
