#include "platform/storage/PreferenceStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/files/AppFolders.h"
#include "platform/log/Log.h"

namespace Brellix {
namespace {

using Json = nlohmann::json;

Json Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Json::object();  // no file yet: nothing stored
    std::stringstream text;
    text << in.rdbuf();
    Json json = Json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Warning("Preferencias ilegibles en " + file.string() + "; se usan valores vacíos");
        return Json::object();
    }
    return json;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool Write(const std::filesystem::path& file, const Json& json, bool durable) {
    std::filesystem::path folder = file.parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::string temp = (folder / (file.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        Log::Warning("No se pueden guardar las preferencias en " + file.string());
        return false;
    }
    std::string text = json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    bool ok = WriteAll(fd, text) && (!durable || ::fsync(fd) == 0);
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        Log::Warning("No se pueden guardar las preferencias en " + file.string());
        return false;
    }
    return !durable || SyncFolder(folder);
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : _file(std::move(file)) {}

std::filesystem::path PreferenceStore::DefaultFile() {
    return AppFolders::Config() / "preferences.json";
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return Read(_file).contains(key);
}

std::optional<int> PreferenceStore::GetInt(std::string_view key) const {
    Json json = Read(_file);
    auto it = json.find(key);
    if (it == json.end() || !it->is_number_integer())
        return std::nullopt;
    auto value = it->get<long long>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<std::string> PreferenceStore::GetString(std::string_view key) const {
    Json json = Read(_file);
    auto it = json.find(key);
    if (it == json.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
    Json json = Read(_file);
    json[std::string(key)] = value;
    return Write(_file, json, false);
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Json json = Read(_file);
    json[std::string(key)] = std::string(value);
    return Write(_file, json, false);
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    Json json = Read(_file);
    if (json.erase(std::string(key)) == 0)
        return true;
    return Write(_file, json, false);
}

bool PreferenceStore::Flush() {
    return Write(_file, Read(_file), true);
}

}  // namespace Brellix
