#pragma once

#include <string>

#include "link/UDPClient.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace Brellix {

// How the remote screen is entered and left: it connects to the hub given on the command line
// once the link has started, and the back key (or "Volver") closes the link and goes back to
// the start screen, so a hub can be opened afterwards in the same run.
class RemoteScreenFlow : public Component {
  public:
    Ref<UDPClient> client;
    std::string hubHost;  // empty: the client searches by discovery

    void Leave();

  protected:
    void Start() override;
};

}  // namespace Brellix
