#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "pods/ServerRoutes.h"

namespace Brellix {

class PodServer;

// The phones' page while the hub screen is open: made with the screen, with a token of its own,
// and closed with it (so a link seen once stops working when the screen closes). Serves on the
// settings' pods port and address; the bridge reaches the hub on loopback with the link's key.
class PodService : public Component {
  public:
    // The address a phone opens, token included; empty when the page is not served.
    const std::string& Url() const { return _url; }
    // Why the page is not served (Spanish), empty when it is.
    const std::string& Problem() const { return _problem; }
    // Served, but at an address no phone can reach (this machine's own, loopback): said in
    // Spanish; empty when a phone on the network can open it.
    const std::string& Unreachable() const { return _unreachable; }
    // The server's address without any token ("http://HOST:PORT"); empty when not served.
    const std::string& Address() const { return _address; }
    int PagesPresent() const;
    // More pages served on the same port (set before the screen starts).
    std::shared_ptr<ServerRoutes> routes;

    PodService();
    ~PodService() override;

    // The host a phone on the local network reaches this machine by: the bound address, or the
    // first IPv4 address of an interface that is up and not loopback (127.0.0.1 when none is).
    static std::string HostFor(const std::string& bind);
    // Whether `address` (IPv4) belongs to an interface of this machine that is up.
    static bool IsOwnAddress(const std::string& address);

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    std::unique_ptr<PodServer> _server;
    std::string _url;
    std::string _address;
    std::string _problem;
    std::string _unreachable;
};

}  // namespace Brellix
