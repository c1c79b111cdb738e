#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Brellix {

// The protected credential storage: secrets kept by the desktop's Secret Service (GNOME Keyring,
// KWallet), under one schema for the application with the key as an attribute. When no Secret
// Service can be reached, nothing is stored anywhere else: Set() fails, one warning is logged,
// and Available() says so, so a screen can tell the user. A service that answers but cannot
// store (a locked keyring, no default collection) is treated the same from its first failed
// Set() on; what it holds can still be read and removed.
//
// Calls wait for the service on a private GLib main context, each within a time limit, so a
// missing or hung service cannot freeze the frame loop for long. Without a session bus no call
// is made at all (GLib would otherwise try to launch one under X).
class CredentialStore {
  public:
    explicit CredentialStore(std::chrono::milliseconds limit = std::chrono::seconds(5));
    ~CredentialStore();
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    // Whether secrets can be kept here: the Secret Service answers (the first call finds out;
    // later calls remember) and no store has failed.
    bool Available();

    // The secret under `key`, if one is stored and can be read.
    std::optional<std::string> Get(std::string_view key);
    // Stores (or replaces) the secret under `key`. False when it could not be stored.
    bool Set(std::string_view key, std::string_view secret);
    // Removes the secret under `key`; true also when there was none.
    bool Remove(std::string_view key);

  private:
    struct Session;
    enum class State { Unknown, Available, Unavailable };

    void MarkUnavailable(std::string_view reason);
    // Whether the Secret Service answers.
    bool Open();

    std::chrono::milliseconds _limit;
    State _state = State::Unknown;
    bool _storeFailed = false;
    std::unique_ptr<Session> _session;
};

}  // namespace Brellix
