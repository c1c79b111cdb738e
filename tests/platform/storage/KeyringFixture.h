#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/CredentialStore.h"

namespace Brellix::Testing {

// Tests that need the real Secret Service run through the keyring-session script, which gives
// them a private bus and keyring. Without one they skip, except under CI, where they fail.
inline void RequireKeyringSession() {
    const char* ready = std::getenv("BRELLIX_KEYRING_SESSION");
    if (ready && std::string(ready) == "ready")
        return;
    const char* why = std::getenv("BRELLIX_NO_KEYRING");
    std::string reason = why ? why : "not started through tests/platform/storage/keyring-session";
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true")
        FAIL() << "no Secret Service for this test: " << reason;
    GTEST_SKIP() << "no Secret Service for this test: " << reason;
}

// What `store` keeps under `key`; a store that cannot be read fails the test and reads as none.
inline std::optional<std::string> Secret(CredentialStore& store, std::string_view key) {
    auto secret = store.Get(key);
    if (secret.IsError()) {
        ADD_FAILURE() << secret.GetError().message;
        return std::nullopt;
    }
    return secret.ReleaseValue();
}
inline std::optional<std::string> Secret(CredentialStore&& store, std::string_view key) {
    return Secret(store, key);
}

}  // namespace Brellix::Testing
