#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/ErrorOr.h"

namespace Brellix {

// The protected credential storage: secrets kept by the desktop's Secret Service (GNOME Keyring,
// KWallet), under one schema for the application with the key as an attribute. When no Secret
// Service can be reached, nothing is stored anywhere else: every call fails saying why, one
// warning is logged when that is found out, and Available() says so, so a screen can tell the
// user. A service that answers but cannot store (a locked keyring, no default collection) is
// treated the same from its first failed Set() on; what it holds can still be read and removed.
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
    // Whether the Secret Service answers: what it holds can be read and removed even when it
    // cannot store.
    bool Reachable() { return !Open().IsError(); }

    // The secret under `key`, or nothing when none is stored; an error when it cannot be read.
    ErrorOr<std::optional<std::string>> Get(std::string_view key);
    // Stores (or replaces) the secret under `key`.
    Status Set(std::string_view key, std::string_view secret);
    // Removes the secret under `key`; done also when there was none.
    Status Remove(std::string_view key);

  private:
    struct Session;
    enum class State { Unknown, Available, Unavailable };

    void MarkUnavailable(std::string_view reason);
    // Opens the Secret Service the first time; afterwards says again what it found.
    Status Open();

    std::chrono::milliseconds _limit;
    State _state = State::Unknown;
    bool _storeFailed = false;
    std::string _problem;  // why nothing can be kept, once found out
    std::unique_ptr<Session> _session;
};

}  // namespace Brellix
