#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pods/PodLink.h"
#include "pods/PodSocket.h"

namespace Brellix {

// Between the phones' pages and the hub: each pod (a phone, known by the identity the bridge
// gave it) holds one link connection to the hub, made like any module's. A page that goes away
// takes its link down at once, so the hub knows the module is gone (a lit target becomes
// "Módulo desconectado", not a time-out); for a grace minute the pod keeps its module number
// and its link's port, so a page that comes back with its identity takes back the same module
// (same number, same tile). After that the pod is forgotten. When all sixteen places are taken, a
// new page takes the place of the pod whose page has been gone longest.
// Single-threaded: whoever calls it (the pod server's thread) calls everything.
class PodBridge {
  public:
    static constexpr double Grace = 60.0;
    // Phones at once, as the hub admits modules.
    static constexpr std::size_t MaxPods = 16;
    // Per page: a burst of this many messages, refilled at this rate; beyond it the page is closed.
    static constexpr double MessageBurst = 20;
    static constexpr double MessagesPerSecond = 10;
    // A page that has not said hello by then is closed, so silent sockets cannot hold the places.
    static constexpr double HelloWithin = 5.0;

    // `newIdentity` makes identities (the server draws them from the kernel's generator).
    PodBridge(LinkEndpointFactory& endpoints, NetAddress hub, std::string key,
              std::function<std::string()> newIdentity);
    ~PodBridge();

    // A page connected; it becomes a pod with its hello.
    void Open(PodSocket& page, double now);
    void Receive(PodSocket& page, std::string_view text, double now);
    // The page's connection ended (it closed, failed, or was closed).
    void Closed(PodSocket& page, double now);
    // Services every pod's link and the graces that ran out.
    void Pump(double now);

    std::size_t Pods() const { return _pods.size(); }
    // Pods whose page is there.
    std::size_t PagesPresent() const;

  private:
    struct Pod {
        std::string identity;
        std::unique_ptr<PodLink> link;
        PodSocket* page = nullptr;
        double leftAt = -1;  // when its page went away
    };
    struct Page {
        Pod* pod = nullptr;
        double tokens = MessageBurst;
        double refilledAt = 0;
        double openedAt = 0;
    };

    void Hello(PodSocket& socket, Page& page, const std::string& identity, double now);
    void Attach(PodSocket& socket, Page& page, Pod& pod, bool returning, double now);
    void Refuse(PodSocket& socket, std::string_view why);
    // "Ya hay 16 teléfonos en esta central", with how many of them have their page open.
    std::string FullText() const;
    // Lets the pod whose page has been gone longest go; false when every page is there.
    bool MakeRoom(double now);
    void ToPage(Pod& pod, std::string text);
    Pod* Find(const std::string& identity);

    LinkEndpointFactory& _endpoints;
    NetAddress _hub;
    std::string _key;
    std::function<std::string()> _newIdentity;
    std::vector<std::unique_ptr<Pod>> _pods;
    std::unordered_map<PodSocket*, Page> _pages;
};

}  // namespace Brellix
