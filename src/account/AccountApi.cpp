#include "account/AccountApi.h"

#include <nlohmann/json.hpp>

#include "account/AccountConfig.h"
#include "platform/device/DeviceInfo.h"

namespace Brellix {
namespace {

const WebRequest::Headers JsonHeaders = {{"Content-Type", "application/json"}};

std::string Quoted(std::string_view text) {
    // Bytes that are not UTF-8 become U+FFFD instead of an exception: the body stays well formed.
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

AccountApi::AccountApi(std::string baseUrl, std::string uuid, std::string deviceName,
                       std::string deviceType)
    : _baseUrl(std::move(baseUrl)),
      _uuid(std::move(uuid)),
      _deviceName(std::move(deviceName)),
      _deviceType(std::move(deviceType)) {
    // A configured "https://host/" must not turn the paths into "//api/...".
    while (!_baseUrl.empty() && _baseUrl.back() == '/')
        _baseUrl.pop_back();
}

AccountApi AccountApi::ForThisDevice() {
    return AccountApi(AccountConfig::Url(), DeviceInfo().DeviceUniqueIdentifier(),
                      DeviceInfo::DeviceName(), std::string(DeviceInfo::PlatformName()));
}

WebRequest AccountApi::PasswordSignIn(std::string_view email, std::string_view password) const {
    return WebRequest::Post(_baseUrl + "/api/login",
                            JsonObject({{"email", email}, {"password", password}}), JsonHeaders);
}

WebRequest AccountApi::TokenCheck(std::string_view token) const {
    return WebRequest::Get(_baseUrl + "/api/login?jwt=" + WebRequest::EscapeQueryValue(token) +
                           "&uuid=" + WebRequest::EscapeQueryValue(_uuid) +
                           "&device_type=" + WebRequest::EscapeQueryValue(_deviceType));
}

WebRequest AccountApi::DeviceRegistration(std::string_view token) const {
    return WebRequest::Post(_baseUrl + "/api/devices",
                            JsonObject({{"jwt", token},
                                        {"uuid", _uuid},
                                        {"device_name", _deviceName},
                                        {"device_type", _deviceType}}),
                            JsonHeaders);
}

bool AccountApi::Succeeded(const WebRequest& request) {
    return !request.IsNetworkError() && request.ResponseCode() < 400;
}

std::optional<std::string> AccountApi::TokenFrom(std::string_view answer) {
    if (answer.ends_with("\r\n"))
        answer.remove_suffix(2);
    else if (answer.ends_with('\n'))
        answer.remove_suffix(1);
    if (answer.size() > MaxTokenAnswer)
        return std::nullopt;
    for (char c : answer)
        if (c <= ' ' || c > '~')  // signed char: bytes above 0x7F are negative
            return std::nullopt;
    std::size_t first = answer.find('=');
    if (first == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = answer.substr(first + 1);
    std::string_view token = rest.substr(0, rest.find('='));
    if (token.empty())
        return std::nullopt;
    return std::string(token);
}

std::string AccountApi::Excerpt(std::string_view text, std::size_t characters) {
    std::string out;
    std::size_t count = 0;
    bool space = false;
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The length of a well-formed UTF-8 sequence starting here, 0 when there is none.
        std::size_t length = byte < 0x80             ? 1
                             : (byte & 0xE0) == 0xC0 ? 2
                             : (byte & 0xF0) == 0xE0 ? 3
                             : (byte & 0xF8) == 0xF0 ? 4
                                                     : 0;
        if (byte >= 0x80 && byte < 0xC2)
            length = 0;  // a stray continuation byte or an overlong lead
        for (std::size_t k = 1; k < length; ++k)
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                length = 0;
        if (length == 0) {
            ++i;
            continue;
        }
        bool blank = length == 1 && (byte <= ' ' || byte == 0x7F);
        bool control =
            length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (blank || control) {
            // Line breaks and tabs separate words; other control characters simply go.
            space = space || byte == ' ' || byte == '\n' || byte == '\r' || byte == '\t';
            i += length;
            continue;
        }
        if (space && !out.empty()) {
            if (count == characters)
                return out + "…";
            out += ' ';
            ++count;
        }
        space = false;
        if (count == characters)
            return out + "…";
        out.append(text.substr(i, length));
        ++count;
        i += length;
    }
    return out;
}

std::string AccountApi::JsonObject(
    std::initializer_list<std::pair<std::string_view, std::string_view>> members) {
    std::string body = "{ ";
    bool first = true;
    for (auto& [name, value] : members) {
        if (!first)
            body += ", ";
        first = false;
        body += Quoted(name) + ": " + Quoted(value);
    }
    return body + " }";
}

}  // namespace Brellix
