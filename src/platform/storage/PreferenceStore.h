#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/ErrorOr.h"

namespace Brellix {

// The plain key-value preference store: one JSON object in a file, integer and text values.
// The file is read once and kept in memory; it is read again only when another writer has
// replaced it, so two stores on one file agree and neither loses the other's keys. Every change
// is written at once, atomically (a temporary file in the same folder, then a rename) and private
// to the owner (0600), so a crash leaves either the old file or the new one. Flush() also makes
// it durable (synced to the disk).
//
// A file that cannot be used is never lost: a corrupt or oversized one is read as empty (with a
// warning) and, before the first change is written, set aside as `<name>.corrupt` (said in the
// log); a folder, a FIFO or an unreadable file in its place is left alone and no change is
// written.
class PreferenceStore {
  public:
    // Larger files are not read: preferences are a few short values.
    static constexpr std::size_t MaxBytes = 1024 * 1024;

    explicit PreferenceStore(std::filesystem::path file = DefaultFile());
    ~PreferenceStore();
    PreferenceStore(PreferenceStore&&) noexcept;
    PreferenceStore& operator=(PreferenceStore&&) noexcept;

    // $XDG_CONFIG_HOME/brellix/preferences.json, or ~/.config/brellix/preferences.json.
    static std::filesystem::path DefaultFile();
    const std::filesystem::path& File() const { return _file; }

    bool HasKey(std::string_view key) const;
    // The value under `key` when it is there and of that type.
    std::optional<int> GetInt(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;

    // Each change is written at once; when the file cannot be written the change is lost, the
    // values stay as they were, and the error says why (the caller tells the user).
    Status SetInt(std::string_view key, int value);
    Status SetString(std::string_view key, std::string_view value);
    Status DeleteKey(std::string_view key);
    // Writes the current contents again and syncs file and folder to the disk.
    Status Flush();

  private:
    struct State;

    std::filesystem::path _file;
    std::unique_ptr<State> _state;
};

}  // namespace Brellix
