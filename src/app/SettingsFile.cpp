#include "app/SettingsFile.h"

#include <arpa/inet.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <optional>

#include "platform/engine/ErrorOr.h"
#include "platform/files/AppFolders.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/TextFile.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"

namespace Brellix {

namespace {

Json ToJson(const SettingsFile::Values& v) {
    return Json::Object({{"port", v.link.appPort},
                         {"bindPort", v.link.bindPort},
                         {"key", v.link.keyConnection},
                         {"broadcast", v.link.broadcastAddress},
                         {"accountUrl", v.accountUrl},
                         {"podsPort", v.link.podsPort},
                         {"podsBind", v.link.podsBind},
                         {"fps", v.fps},
                         {"history", v.history},
                         {"club", v.club}});
}

std::optional<int> ReadAs(const Json& object, const char* name, int) {
    const auto n = object.Integer(name);
    if (!n || *n < INT32_MIN || *n > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(*n);
}
std::optional<std::string> ReadAs(const Json& object, const char* name, const std::string&) {
    return object.String(name);
}

// Reads one member into `out` when present and of the right kind; false when it is present but
// unusable.
template <class T>
bool ReadMember(const Json& object, const char* name, T& out, bool (*valid)(const T&)) {
    if (!object.Has(name))
        return true;
    std::optional<T> value = ReadAs(object, name, out);
    if (!value || !valid(*value))
        return false;
    out = std::move(*value);
    return true;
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
bool ValidKey(const std::string& s) {
    return !Config::CheckKey(s).IsError();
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

ErrorOr<SettingsFile::Values> SettingsFile::Read(const std::filesystem::path& path) {
    auto text = TextFile::Read(path, MaxBytes);
    if (text.IsError())
        return Error{"No se pueden leer los ajustes: " + text.GetError().message};
    if (!text->has_value()) {
        const Values defaults;
        if (Status written = Write(path, defaults))
            Log::Info("Ajustes creados con los valores por defecto en " + path.string());
        else
            Log::Warning("No se pudieron guardar los ajustes por defecto: " +
                         written.GetError().message);
        return defaults;
    }
    auto parsed = Json::Parse(**text);
    const Json document = parsed ? parsed.ReleaseValue() : Json();
    Values values;
    const char* wrong = nullptr;
    if (!document.IsObject())
        wrong = "no es un objeto JSON";
    else if (!ReadMember(document, "port", values.link.appPort, ValidPort))
        wrong = "\"port\" debe ser un número de 1 a 65535";
    else if (!ReadMember(document, "bindPort", values.link.bindPort, ValidBindPort))
        wrong = "\"bindPort\" debe ser un número de 0 a 65535";
    else if (!ReadMember(document, "key", values.link.keyConnection, ValidKey))
        wrong = "\"key\" debe tener de 1 a 64 caracteres ASCII imprimibles";
    else if (!ReadMember(document, "broadcast", values.link.broadcastAddress, NonEmpty))
        wrong = "\"broadcast\" no puede estar vacío";
    else if (!ReadMember(document, "accountUrl", values.accountUrl, NonEmpty))
        wrong = "\"accountUrl\" no puede estar vacío";
    else if (!ReadMember(document, "podsPort", values.link.podsPort, ValidBindPort))
        wrong = "\"podsPort\" debe ser un número de 0 a 65535";
    else if (!ReadMember(document, "podsBind", values.link.podsBind, EmptyOrIpv4))
        wrong = "\"podsBind\" debe estar vacío o ser una dirección IPv4";
    else if (!ReadMember(document, "fps", values.fps, ValidFps))
        wrong = "\"fps\" debe ser un número de 0 a 1000";
    else if (!ReadMember(document, "history", values.history, AnyText))
        wrong = "\"history\" debe ser un texto";
    else if (!ReadMember(document, "club", values.club, AnyText))
        wrong = "\"club\" debe ser un texto";
    if (wrong)
        return Error{"Los ajustes de " + path.string() + " no se pueden usar (" + wrong + ")"};
    // A file from an older version, or made by hand, may show the key to every user.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & 0077) &&
        ::chmod(path.c_str(), info.st_mode & 0700) == 0)
        Log::Info("Los ajustes de " + path.string() +
                  " eran legibles por otros usuarios; ahora solo por su dueño");
    return values;
}

SettingsFile::Values SettingsFile::Load(const std::filesystem::path& path) {
    auto values = Read(path);
    if (values.IsError()) {
        Log::Warning(values.GetError().message +
                     "; se usan los valores por defecto y el archivo se deja como está");
        return {};
    }
    return values.ReleaseValue();
}

Status SettingsFile::Write(const std::filesystem::path& path, const Values& values) {
    const std::string text = ToJson(values).Dump(2) + "\n";
    // It holds the connection key: private to its owner.
    return AtomicFile::Write(path,
                             [&](std::ostream& out) -> Status {
                                 out << text;
                                 return {};
                             },
                             {.createFolder = true, .mode = 0600});
}

}  // namespace Brellix

namespace Brellix {

Status SettingsFile::Remember(const std::filesystem::path& path, const char* name,
                              const std::string& value) {
    auto text = TextFile::Read(path, MaxBytes);
    if (text.IsError())
        return text.ReleaseError();
    Json document = ToJson(Values{});
    if (text->has_value()) {
        auto parsed = Json::Parse(**text);
        if (parsed.IsError() || !parsed->IsObject())
            return Error{"los ajustes de " + path.string() + " no se pueden leer; no se tocan"};
        document = parsed.ReleaseValue();
    }
    document.Set(name, Json(value));
    const std::string written = document.Dump(2) + "\n";
    return AtomicFile::Write(path,
                             [&](std::ostream& out) -> Status {
                                 out << written;
                                 return {};
                             },
                             {.createFolder = true, .mode = 0600});
}

}  // namespace Brellix
