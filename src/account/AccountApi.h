#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/web/WebRequest.h"

namespace Brellix {

// The requests of the account web service and how its answers are read.
class AccountApi {
  public:
    AccountApi(std::string baseUrl, std::string uuid, std::string deviceName,
               std::string deviceType);
    // The configured service address and this device's identity.
    static AccountApi ForThisDevice();

    // "POST" /api/login with the email and password.
    WebRequest PasswordSignIn(std::string_view email, std::string_view password) const;
    // "GET" /api/login?jwt=...&uuid=...&device_type=..., every value percent-encoded.
    WebRequest TokenCheck(std::string_view token) const;
    // "POST" /api/devices registering this device with the account.
    WebRequest DeviceRegistration(std::string_view token) const;

    // An answer counts as success when one came with a status below 400.
    static bool Succeeded(const WebRequest& request);
    // The token of a sign-in answer: the text between its first and second "=" (or up to the
    // end). Only an answer shaped like one is read: printable ASCII without spaces, at most
    // MaxTokenAnswer bytes, one trailing line break allowed, and a non-empty token. Anything else
    // (a Wi-Fi portal's page, random bytes) gives none.
    static std::optional<std::string> TokenFrom(std::string_view answer);
    static constexpr std::size_t MaxTokenAnswer = 8 * 1024;

    // `text` as one short line for a screen or a log: control characters and bytes that are
    // not UTF-8 dropped, runs of spaces and line breaks made one space, at most `characters`
    // characters (cut ones end in "…").
    static std::string Excerpt(std::string_view text, std::size_t characters);
    // One JSON object on one line, string members in order, spaced as the service expects:
    // { "a": "x", "b": "y" }
    static std::string JsonObject(
        std::initializer_list<std::pair<std::string_view, std::string_view>> members);

  private:
    std::string _baseUrl;
    std::string _uuid;
    std::string _deviceName;
    std::string _deviceType;
};

}  // namespace Brellix
