#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Brellix {

// The plain key-value preference store: one JSON object in a file, integer and text values.
// Every change is written at once, atomically (a temporary file in the same folder, then a
// rename), so a crash leaves either the old file or the new one. Flush() also makes it durable
// (synced to the disk). The file is read on every access, so two stores on one file agree.
class PreferenceStore {
  public:
    explicit PreferenceStore(std::filesystem::path file = DefaultFile());

    // $XDG_CONFIG_HOME/brellix/preferences.json, or ~/.config/brellix/preferences.json.
    static std::filesystem::path DefaultFile();
    const std::filesystem::path& File() const { return _file; }

    bool HasKey(std::string_view key) const;
    // The value under `key` when it is there and of that type.
    std::optional<int> GetInt(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;

    // False when the file could not be written (a warning is logged); the change is then lost.
    bool SetInt(std::string_view key, int value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    // Writes the current contents again and syncs file and folder to the disk.
    bool Flush();

  private:
    std::filesystem::path _file;
};

}  // namespace Brellix
