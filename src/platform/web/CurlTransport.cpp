#include "platform/web/CurlTransport.h"

#include <curl/curl.h>

#include <string>

#include "platform/web/CurlReady.h"

namespace Brellix {
namespace {

// Returning less than was given aborts the transfer: past the limit nothing more is read.
size_t Collect(char* data, size_t size, size_t count, void* target) {
    auto* received = static_cast<WebRequest::Received*>(target);
    return received->Append(std::string_view(data, size * count)) ? size * count : 0;
}

class CurlTransfer final : public WebTransfer {
  public:
    CurlTransfer() = default;
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;
    ~CurlTransfer() override {
        if (_multi && _easy)
            curl_multi_remove_handle(_multi, _easy);
        if (_easy)
            curl_easy_cleanup(_easy);
        if (_multi)
            curl_multi_cleanup(_multi);
        curl_slist_free_all(_headers);
    }

    bool Begin(const WebRequest& request, WebRequest::Received& received) {
        if (!_easy || !_multi)
            return false;
        const WebRequest::Limits& limits = request.GetLimits();
        curl_easy_setopt(_easy, CURLOPT_URL, request.Url().c_str());
        curl_easy_setopt(_easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(_easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(_easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(_easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(_easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(limits.connect.count()));
        curl_easy_setopt(_easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total.count()));
        curl_easy_setopt(_easy, CURLOPT_USERAGENT, "Brellix");
        curl_easy_setopt(_easy, CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(_easy, CURLOPT_WRITEDATA, &received);

        if (request.GetMethod() == WebRequest::Method::Post) {
            const std::string& sent = request.Body();
            curl_easy_setopt(_easy, CURLOPT_POST, 1L);
            curl_easy_setopt(_easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(sent.size()));
            // The request outlives its transfer, and with it the body it holds.
            curl_easy_setopt(_easy, CURLOPT_POSTFIELDS, sent.data());
            // The body goes at once; waiting for "100 Continue" only slows servers that never
            // send it.
            _headers = curl_slist_append(_headers, "Expect:");
        } else {
            curl_easy_setopt(_easy, CURLOPT_HTTPGET, 1L);
        }
        for (auto& [name, value] : request.GetHeaders())
            _headers = curl_slist_append(_headers, (name + ": " + value).c_str());
        curl_easy_setopt(_easy, CURLOPT_HTTPHEADER, _headers);
        return curl_multi_add_handle(_multi, _easy) == CURLM_OK;
    }

    std::optional<WebTransfer::Outcome> Pump() override {
        int running = 0;
        if (curl_multi_perform(_multi, &running) != CURLM_OK)
            return WebTransfer::Outcome{WebRequest::Failure::Unreachable};
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(_multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            WebTransfer::Outcome outcome;
            if (message->data.result == CURLE_OPERATION_TIMEDOUT)
                outcome.failure = WebRequest::Failure::TimedOut;
            else if (message->data.result != CURLE_OK)
                outcome.failure = WebRequest::Failure::Unreachable;
            else
                curl_easy_getinfo(_easy, CURLINFO_RESPONSE_CODE, &outcome.responseCode);
            return outcome;
        }
        return std::nullopt;
    }

  private:
    CURLM* _multi = curl_multi_init();
    CURL* _easy = curl_easy_init();
    curl_slist* _headers = nullptr;
};

}  // namespace

std::unique_ptr<WebTransfer> CurlTransport::Open(const WebRequest& request,
                                                 WebRequest::Received& received) {
    EnsureCurlReady();
    auto transfer = std::make_unique<CurlTransfer>();
    if (!transfer->Begin(request, received))
        return nullptr;
    return transfer;
}

}  // namespace Brellix
