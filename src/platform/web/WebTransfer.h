#pragma once

#include <optional>

#include "platform/web/WebRequest.h"

namespace Brellix {

// One web request's transfer under way, as a WebTransport carries it out. Destroying it abandons
// the transfer and frees its connection.
class WebTransfer {
  public:
    // How it ended. The answer's bytes went to the request's Received as they arrived.
    struct Outcome {
        WebRequest::Failure failure = WebRequest::Failure::None;
        long responseCode = 0;
    };

    virtual ~WebTransfer() = default;
    // Advances without blocking; the outcome once the transfer has ended.
    virtual std::optional<Outcome> Pump() = 0;
};

}  // namespace Brellix
