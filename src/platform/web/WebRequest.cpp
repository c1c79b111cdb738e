#include "platform/web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace Brellix {
namespace {

void EnsureCurlReady() {
    // libcurl's own process-wide set-up; done once, before the first handle.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ready;
}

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

struct Received {
    std::string bytes;
    std::size_t limit = 0;
    bool tooLarge = false;
};

// Returning less than was given aborts the transfer: past the limit nothing more is read.
size_t Collect(char* data, size_t size, size_t count, void* target) {
    auto* received = static_cast<Received*>(target);
    if (received->bytes.size() + size * count > received->limit) {
        received->tooLarge = true;
        return 0;
    }
    received->bytes.append(data, size * count);
    return size * count;
}

}  // namespace

struct WebRequest::Transfer {
    CURLM* multi = curl_multi_init();
    CURL* easy = curl_easy_init();
    curl_slist* headers = nullptr;
    Received received;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (multi && easy)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
    }
};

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
    auto transfer = std::make_unique<Transfer>();
    transfer->received.limit = _limits.body;
    CURL* easy = transfer->easy;
    if (!easy || !transfer->multi) {
        Finish(Failure::Unreachable);
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, _url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(_limits.connect.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(_limits.total.count()));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Brellix");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->received);

    if (_method == Method::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, _body.data());  // _body outlives the transfer
        // The body goes at once; waiting for "100 Continue" only slows servers that never send it.
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    for (auto& [name, value] : _headers)
        transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    if (curl_multi_add_handle(transfer->multi, easy) != CURLM_OK) {
        Finish(Failure::Unreachable);
        return;
    }
    _transfer = std::move(transfer);
    Pump();  // the connection starts now rather than a frame later
}

bool WebRequest::Pump() {
    if (_done)
        return true;
    if (!_transfer)
        return false;
    int running = 0;
    if (curl_multi_perform(_transfer->multi, &running) != CURLM_OK) {
        Finish(Failure::Unreachable);
        return true;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(_transfer->multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURLcode result = message->data.result;
        Failure failure = Failure::None;
        if (_transfer->received.tooLarge)
            failure = Failure::TooLarge;
        else if (result == CURLE_OPERATION_TIMEDOUT)
            failure = Failure::TimedOut;
        else if (result != CURLE_OK)
            failure = Failure::Unreachable;
        else
            curl_easy_getinfo(_transfer->easy, CURLINFO_RESPONSE_CODE, &_responseCode);
        Finish(failure);
        return true;
    }
    return false;
}

void WebRequest::Finish(Failure failure) {
    _done = true;
    _failure = failure;
    if (failure != Failure::None) {
        _responseCode = 0;
        _text.clear();
    } else if (_transfer) {
        _text = std::move(_transfer->received.bytes);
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
