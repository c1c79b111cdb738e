#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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
        for (auto& [name, value] : _saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        std::error_code error;
        std::filesystem::remove_all(_root, error);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& Root() const { return _root; }
    std::filesystem::path Config() const { return _root / ".config"; }
    std::filesystem::path State() const { return _root / ".local/state"; }

    // Sets an environment variable for the lifetime of this home (unset when `value` is empty).
    void Override(const std::string& name, std::optional<std::string> value) {
        if (!_saved.contains(name)) {
            const char* old = ::getenv(name.c_str());
            _saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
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

    std::filesystem::path _root;
    std::map<std::string, std::optional<std::string>> _saved;
};

}  // namespace Brellix::Testing
