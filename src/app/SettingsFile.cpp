#include "app/SettingsFile.h"

#include <arpa/inet.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/files/AppFolders.h"
#include "platform/log/Log.h"

namespace Brellix {

namespace {

using nlohmann::json;

json ToJson(const SettingsFile::Values& v) {
    return json{{"port", v.link.appPort},      {"bindPort", v.link.bindPort},
                {"key", v.link.keyConnection}, {"broadcast", v.link.broadcastAddress},
                {"accountUrl", v.link.appUrl}, {"podsPort", v.link.podsPort},
                {"podsBind", v.link.podsBind}, {"fps", v.fps},
                {"history", v.history}};
}

// Reads one member into `out` when present and of the right kind; false when it is present but
// unusable.
template <class T>
bool Read(const json& object, const char* name, T& out, bool (*valid)(const T&)) {
    auto it = object.find(name);
    if (it == object.end())
        return true;
    try {
        T value = it->get<T>();
        if (!valid(value))
            return false;
        out = std::move(value);
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

bool ValidPort(const int& p) {
    return p >= 1 && p <= 65535;
}
bool ValidBindPort(const int& p) {
    return p >= 0 && p <= 65535;
}
bool EmptyOrIpv4(const std::string& s) {
    in_addr address{};
    return s.empty() || inet_pton(AF_INET, s.c_str(), &address) == 1;
}
bool NonEmpty(const std::string& s) {
    return !s.empty();
}
bool AnyText(const std::string&) {
    return true;
}
bool ValidFps(const int& f) {
    return f >= 0 && f <= 1000;
}

}  // namespace

std::filesystem::path SettingsFile::DefaultPath() {
    return AppFolders::Config() / "settings.json";
}

SettingsFile::Values SettingsFile::Load(const std::filesystem::path& path) {
    Values defaults;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        if (Write(path, defaults))
            Log::Info("Ajustes creados con los valores por defecto en " + path.string());
        return defaults;
    }
    std::ifstream file(path);
    json document = json::parse(file, nullptr, false);
    Values values;
    bool ok = !document.is_discarded() && document.is_object() &&
              Read(document, "port", values.link.appPort, ValidPort) &&
              Read(document, "bindPort", values.link.bindPort, ValidBindPort) &&
              Read(document, "key", values.link.keyConnection, NonEmpty) &&
              Read(document, "broadcast", values.link.broadcastAddress, NonEmpty) &&
              Read(document, "accountUrl", values.link.appUrl, NonEmpty) &&
              Read(document, "podsPort", values.link.podsPort, ValidBindPort) &&
              Read(document, "podsBind", values.link.podsBind, EmptyOrIpv4) &&
              Read(document, "fps", values.fps, ValidFps) &&
              Read(document, "history", values.history, AnyText);
    if (!ok) {
        Log::Warning("Los ajustes de " + path.string() +
                     " no se pueden leer; se usan los valores por defecto");
        return defaults;
    }
    return values;
}

bool SettingsFile::Write(const std::filesystem::path& path, const Values& values) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream file(path);
    file << ToJson(values).dump(2) << '\n';
    file.flush();
    if (!file) {
        Log::Warning("No se pudieron guardar los ajustes en " + path.string());
        return false;
    }
    return true;
}

}  // namespace Brellix
