#include "platform/storage/PreferenceStore.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/files/AppFolders.h"
#include "platform/files/AtomicFile.h"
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

// A durable write also syncs the data and the folder entry, so the change survives a power cut.
bool Write(const std::filesystem::path& file, const Json& json, bool durable) {
    const std::string text = json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    const AtomicFile::Failure failure =
        AtomicFile::Write(file,
                          [&](std::ostream& out) -> AtomicFile::Failure {
                              out << text;
                              return std::nullopt;
                          },
                          // Readable by the owner only.
                          {.createFolder = true, .syncData = durable, .mode = 0600});
    if (failure) {
        Log::Warning("No se pueden guardar las preferencias en " + file.string());
        return false;
    }
    return !durable || AtomicFile::SyncFolder(file.parent_path());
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
