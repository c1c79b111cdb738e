#include "platform/web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace Brellix {
namespace {

void EnsureCurlReady() {
    // libcurl's own process-wide set-up; done once, before the first handle.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ready;
}

// Hosts under the reserved ".invalid" domain are never looked up: an unconfigured address must
// not reach the network at all, not even a name server. Unparsable addresses count as invalid.
bool MayContact(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed)
        return false;
    bool ok = false;
    char* host = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
        std::string name(host);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!name.empty() && name.back() == '.')
            name.pop_back();
        constexpr std::string_view reserved = ".invalid";
        bool invalid =
            name == "invalid" || (name.size() > reserved.size() && name.ends_with(reserved));
        ok = !name.empty() && !invalid;
    }
    curl_free(host);
    curl_url_cleanup(parsed);
    return ok;
}

size_t Collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

}  // namespace

struct WebRequest::Transfer {
    CURLM* multi = curl_multi_init();
    CURL* easy = curl_easy_init();
    curl_slist* headers = nullptr;
    std::string received;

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
    if (!MayContact(_url)) {
        Finish(true);
        return;
    }
    EnsureCurlReady();
    auto transfer = std::make_unique<Transfer>();
    CURL* easy = transfer->easy;
    if (!easy || !transfer->multi) {
        Finish(true);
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
        Finish(true);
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
        Finish(true);
        return true;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(_transfer->multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        bool failed = message->data.result != CURLE_OK;
        if (!failed)
            curl_easy_getinfo(_transfer->easy, CURLINFO_RESPONSE_CODE, &_responseCode);
        Finish(failed);
        return true;
    }
    return false;
}

void WebRequest::Finish(bool networkError) {
    _done = true;
    _networkError = networkError;
    if (networkError) {
        _responseCode = 0;
        _text.clear();
    } else if (_transfer) {
        _text = std::move(_transfer->received);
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
