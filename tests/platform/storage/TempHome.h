#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/ScopedEnv.h"

namespace Brellix::Testing {

// A fresh temporary home for one test: HOME and the XDG config, state and cache folders point
// into it while it lives, and it is removed afterwards. Everything the program writes for the
// user lands here, where a test can look at it.
class TempHome {
  public:
    TempHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brellix-home.XXXXXX");
        _root = ::mkdtemp(pattern.data());
        for (auto& [name, sub] : Variables())
            Point(name, sub.empty() ? _root : _root / sub);
    }
    ~TempHome() {
        // Newest first, so a variable overridden twice ends with the value it had before.
        while (!_overrides.empty())
            _overrides.pop_back();
        std::error_code error;
        std::filesystem::remove_all(_root, error);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& Root() const { return _root; }
    std::filesystem::path Config() const { return _root / ".config"; }
    std::filesystem::path State() const { return _root / ".local/state"; }

    // Sets an environment variable for the lifetime of this home (unset when `value` is empty).
    void Override(const std::string& name, const std::optional<std::string>& value) {
        _overrides.emplace_back(name, value);
    }

    // A machine with no session bus, hence no Secret Service: no bus address, and the user's
    // runtime folder (this home) holds no bus socket. DISPLAY is set as under X, where GLib would
    // otherwise try to launch a bus of its own.
    void WithoutSessionBus() {
        Override("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
        Override("XDG_RUNTIME_DIR", _root.string());
        Override("DISPLAY", ":0");
    }

    // Every regular file under `folder`.
    static std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_regular_file())
                files.push_back(it->path());
        }
        return files;
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

  private:
    static std::map<std::string, std::string> Variables() {
        return {{"HOME", ""},
                {"XDG_CONFIG_HOME", ".config"},
                {"XDG_STATE_HOME", ".local/state"},
                {"XDG_CACHE_HOME", ".cache"}};
    }
    void Point(const std::string& name, const std::filesystem::path& path) {
        Override(name, std::optional<std::string>(path.string()));
    }

    // ScopedEnv keeps only a pointer to the name, so the name lives beside it.
    struct Variable {
        Variable(std::string name, const std::optional<std::string>& value)
            : name(std::move(name)), env(this->name.c_str(), value) {}
        std::string name;
        ScopedEnv env;
    };

    std::filesystem::path _root;
    std::deque<Variable> _overrides;  // growing at the back never moves an element
};

}  // namespace Brellix::Testing
