#include "platform/web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/engine/Engine.h"
#include "platform/web/CurlReady.h"
#include "platform/web/WebTransport.h"

namespace Brellix {
namespace {

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsLoopback(const std::string& host) {
    if (host == "localhost" || host == "::1" || host == "[::1]")
        return true;
    unsigned a = 0, b = 0, c = 0, d = 0;
    char end = 0;
    return std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &end) == 4 && a == 127 &&
           b < 256 && c < 256 && d < 256;
}

// Whether `url` may be contacted at all. Hosts under the reserved ".invalid" domain are never
// looked up: an unconfigured address must not reach the network, not even a name server.
// Plain http is for this machine only, so a password never crosses a network in clear.
WebRequest::Failure CheckAddress(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed)
        return WebRequest::Failure::NotConfigured;
    WebRequest::Failure verdict = WebRequest::Failure::NotConfigured;
    char* host = nullptr;
    char* scheme = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host &&
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme) {
        std::string name = Lowercase(host);
        if (!name.empty() && name.back() == '.')
            name.pop_back();
        constexpr std::string_view reserved = ".invalid";
        bool invalid =
            name == "invalid" || (name.size() > reserved.size() && name.ends_with(reserved));
        std::string protocol = Lowercase(scheme);
        if (name.empty() || invalid || (protocol != "https" && protocol != "http"))
            verdict = WebRequest::Failure::NotConfigured;
        else if (protocol == "http" && !IsLoopback(name))
            verdict = WebRequest::Failure::Insecure;
        else
            verdict = WebRequest::Failure::None;
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parsed);
    return verdict;
}

}  // namespace

WebRequest WebRequest::Get(std::string url, Headers headers) {
    return WebRequest(Method::Get, std::move(url), {}, std::move(headers));
}

WebRequest WebRequest::Post(std::string url, std::string body, Headers headers) {
    return WebRequest(Method::Post, std::move(url), std::move(body), std::move(headers));
}

WebRequest::WebRequest(Method method, std::string url, std::string body, Headers headers)
    : _method(method), _url(std::move(url)), _body(std::move(body)), _headers(std::move(headers)) {}

WebRequest::~WebRequest() = default;

WaitUntil WebRequest::Send() {
    if (!_started)
        Start();
    return WaitUntil{[this] { return Pump(); }};
}

void WebRequest::Start() {
    _started = true;
    EnsureCurlReady();
    if (Failure refused = CheckAddress(_url); refused != Failure::None) {
        Finish(refused);
        return;
    }
    WebTransport* transport = Engine::Current().Service<WebTransport>();
    _received = Received(_limits.body);
    _transfer = transport ? transport->Open(*this, _received) : nullptr;
    if (!_transfer) {
        Finish(Failure::Unreachable);
        return;
    }
    Pump();  // the connection starts now rather than a frame later
}

bool WebRequest::Pump() {
    if (_done)
        return true;
    if (!_transfer)
        return false;
    std::optional<WebTransfer::Outcome> outcome = _transfer->Pump();
    if (!outcome)
        return false;
    // However the transport ended an answer it was refused, the answer was too large.
    if (_received.Overflowed())
        outcome = WebTransfer::Outcome{Failure::TooLarge};
    _responseCode = outcome->responseCode;
    Finish(outcome->failure);
    return true;
}

void WebRequest::Finish(Failure failure) {
    _done = true;
    _failure = failure;
    if (failure != Failure::None) {
        _responseCode = 0;
        _text.clear();
        _received = Received();
    } else {
        _text = _received.Take();
    }
    _transfer.reset();  // frees the connection now, not when the request object goes
}

std::string WebRequest::EscapeQueryValue(std::string_view value) {
    EnsureCurlReady();
    char* escaped = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
    if (!escaped)
        return {};
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

}  // namespace Brellix
