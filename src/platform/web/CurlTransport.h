#pragma once

#include "platform/web/WebTransport.h"

namespace Brellix {

// Web requests over HTTP and HTTPS with libcurl's multi interface: each transfer advances only
// when pumped, so no thread of ours is needed. Certificates are verified; a limit passed ends the
// transfer.
class CurlTransport final : public WebTransport {
  public:
    std::unique_ptr<WebTransfer> Open(const WebRequest& request,
                                      WebRequest::Received& received) override;
};

}  // namespace Brellix
