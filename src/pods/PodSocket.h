#pragma once

#include <string>
#include <string_view>

namespace Brellix {

// One phone page's WebSocket as the bridge sees it. The server owns it and tells the bridge when
// it ends, so the bridge never holds one that is gone.
class PodSocket {
  public:
    virtual ~PodSocket() = default;
    // Queues one text frame for the page.
    virtual void Send(std::string text) = 0;
    // Ends the connection after the frames already queued; `why` is for the page, in Spanish.
    virtual void Close(std::string_view why) = 0;
};

}  // namespace Brellix
