#pragma once

#include <curl/curl.h>

namespace Brellix {

// libcurl's own process-wide set-up, done once before the first use of it.
inline void EnsureCurlReady() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ready;
}

}  // namespace Brellix
