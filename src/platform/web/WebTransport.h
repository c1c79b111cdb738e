#pragma once

#include <memory>

#include "platform/web/WebRequest.h"
#include "platform/web/WebTransfer.h"

namespace Brellix {

// Carries out the transfers of web requests, so that code sending them never names how: the
// program provides one that talks HTTP (CurlTransport), a test one that answers as a scripted
// service on the test's clock. Whoever builds the engine provides it,
// engine.Provide<WebTransport>(transport), and each request reads it when it starts.
class WebTransport {
  public:
    virtual ~WebTransport() = default;
    // Starts `request`, whose address was already found allowed. The answer's bytes go to
    // `received`; once it refuses them the transfer is aborted. Null when it cannot start at all.
    virtual std::unique_ptr<WebTransfer> Open(const WebRequest& request,
                                              WebRequest::Received& received) = 0;
};

}  // namespace Brellix
