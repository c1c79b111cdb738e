#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"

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
    int PagesPresent() const;

    PodService();
    ~PodService() override;

    // The host a phone on the local network reaches this machine by: the bound address, or the
    // first IPv4 address of an interface that is up and not loopback.
    static std::string HostFor(const std::string& bind);

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    std::unique_ptr<PodServer> _server;
    std::string _url;
    std::string _problem;
};

}  // namespace Brellix
