#include "account/AccountApi.h"

#include "account/AccountConfig.h"
#include "platform/device/DeviceInfo.h"
#include "platform/json/Json.h"
#include "platform/text/Utf8.h"

namespace Brellix {
namespace {

const WebRequest::Headers JsonHeaders = {{"Content-Type", "application/json"}};

std::string Quoted(std::string_view text) {
    // Bytes that are not UTF-8 become U+FFFD instead of an exception: the body stays well formed.
    return Json(text).Dump();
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

// A redirect counts as success here, since 302 is below 400; a caller that needs a token in the
// body has to check for 200 itself.
bool AccountApi::Succeeded(const WebRequest& request) {
    return !request.IsNetworkError() && request.ResponseCode() < 400;
}

// The steps run in order: one line break off, then size, characters and the split. "jwt=abc=7\r\n"
// gives "abc", while "abc" without any "=" and "jwt=" with nothing after it give none.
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
        const Utf8::Character c = Utf8::At(text, i);
        if (!c.valid) {
            ++i;
            continue;
        }
        if (c.code <= ' ' || (c.code >= 0x7F && c.code < 0xA0)) {
            // Line breaks and tabs separate words; other control characters simply go.
            space = space || c.code == ' ' || c.code == '\n' || c.code == '\r' || c.code == '\t';
            i += c.size;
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
        out.append(text.substr(i, c.size));
        ++count;
        i += c.size;
    }
    return out;
}

// Joining by hand keeps the members in the order given, where an nlohmann::json object sorts its
// names by default. Quoted escapes names and values, so a quote inside a password cannot end its
// string early.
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
