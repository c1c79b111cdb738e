#include "platform/storage/PreferenceStore.h"

#include <sys/stat.h>

#include <functional>
#include <limits>

#include "platform/files/AppFolders.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/TextFile.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"

namespace Brellix {

namespace {

// Which file is under the name: a rename by any writer gives a new inode, so a change of any of
// these means the file is not the one read.
struct Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0;  // nanoseconds

    static Identity Of(const std::filesystem::path& file) {
        struct stat info {};
        if (::stat(file.c_str(), &info) != 0)
            return {};
        return {true, info.st_dev, info.st_ino, info.st_size,
                info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec};
    }
    bool operator==(const Identity&) const = default;
};

// A free name beside `file` for keeping an unusable copy.
std::filesystem::path AsideName(const std::filesystem::path& file) {
    std::error_code error;
    for (int n = 0; n < 100; ++n) {
        auto aside = file;
        aside += n == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
        if (!std::filesystem::exists(aside, error) && !error)
            return aside;
    }
    return {};
}

}  // namespace

struct PreferenceStore::State {
    // What the file held when last read or written.
    enum class Kind { Usable, SetAside, Refused };

    Json values = Json::Object();
    Kind kind = Kind::Usable;
    Identity seen;
    bool loaded = false;

    void Refresh(const std::filesystem::path& file) {
        const Identity now = Identity::Of(file);
        if (loaded && now == seen)
            return;
        loaded = true;
        seen = now;
        values = Json::Object();
        kind = Kind::Usable;
        if (!now.exists)
            return;
        if (static_cast<std::size_t>(now.size) > MaxBytes) {
            kind = Kind::SetAside;
            Log::Warning("Preferencias ilegibles en " + file.string() + ": demasiado grandes (" +
                         std::to_string(now.size) + " bytes); se usan valores vacíos");
            return;
        }
        auto text = TextFile::Read(file, MaxBytes);
        if (text.IsError()) {
            kind = Kind::Refused;
            Log::Warning("No se pueden leer las preferencias: " + text.GetError().message +
                         "; se usan valores vacíos y no se guardará ningún cambio");
            return;
        }
        if (!text->has_value())
            return;  // removed between the two looks
        auto json = Json::Parse(**text);
        if (json.IsError() || !json->IsObject()) {
            kind = Kind::SetAside;
            Log::Warning("Preferencias ilegibles en " + file.string() + "; se usan valores vacíos");
            return;
        }
        values = json.ReleaseValue();
    }

    // Moves an unusable file out of the way of the first write, so none of it is lost.
    Status ClearTheWay(const std::filesystem::path& file) {
        if (kind == Kind::Refused)
            return Error{"el archivo que hay no se puede leer y no se sobrescribe"};
        if (kind == Kind::SetAside) {
            const auto aside = AsideName(file);
            std::error_code error;
            if (aside.empty())
                return Error{"no queda un nombre libre para apartar el archivo ilegible"};
            std::filesystem::rename(file, aside, error);
            if (error)
                return Error{"no se pudo apartar el archivo ilegible"};
            Log::Warning("Las preferencias ilegibles de " + file.string() +
                         " se guardan aparte en " + aside.string());
            kind = Kind::Usable;
        }
        return {};
    }

    // A durable write also syncs the data and the folder entry, so it survives a power cut.
    Status Store(const std::filesystem::path& file, const Json& json, bool durable) {
        Refresh(file);
        const std::string failed = "No se pueden guardar las preferencias en " + file.string();
        if (Status cleared = ClearTheWay(file); cleared.IsError())
            return Error{failed + ": " + cleared.GetError().message};
        const std::string text = json.Dump(2) + "\n";
        const Status written =
            AtomicFile::Write(file,
                              [&](std::ostream& out) -> Status {
                                  out << text;
                                  return {};
                              },
                              {.createFolder = true, .syncData = durable, .mode = 0600});
        if (written.IsError())
            return Error{failed + ": " + written.GetError().message};
        values = json;
        seen = Identity::Of(file);
        if (durable) {
            if (Status synced = AtomicFile::SyncFolder(file.parent_path()); synced.IsError())
                return Error{failed + ": " + synced.GetError().message};
        }
        return {};
    }

    // Applies `change` to the current values and writes the result; nothing changes in memory
    // when the write fails.
    Status Change(const std::filesystem::path& file, const std::function<bool(Json&)>& change) {
        Refresh(file);
        Json json = values;
        if (!change(json))
            return {};  // nothing to write
        return Store(file, json, false);
    }
};

PreferenceStore::PreferenceStore(std::filesystem::path file)
    : _file(std::move(file)), _state(std::make_unique<State>()) {}

PreferenceStore::~PreferenceStore() = default;
PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&&) noexcept = default;

std::filesystem::path PreferenceStore::DefaultFile() {
    return AppFolders::Config() / "preferences.json";
}

bool PreferenceStore::HasKey(std::string_view key) const {
    _state->Refresh(_file);
    return _state->values.Has(key);
}

std::optional<int> PreferenceStore::GetInt(std::string_view key) const {
    _state->Refresh(_file);
    const auto value = _state->values.Integer(key);
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<std::string> PreferenceStore::GetString(std::string_view key) const {
    _state->Refresh(_file);
    return _state->values.String(key);
}

Status PreferenceStore::SetInt(std::string_view key, int value) {
    return _state->Change(_file, [&](Json& json) {
        json.Set(key, value);
        return true;
    });
}

Status PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return _state->Change(_file, [&](Json& json) {
        json.Set(key, value);
        return true;
    });
}

Status PreferenceStore::DeleteKey(std::string_view key) {
    return _state->Change(_file, [&](Json& json) { return json.Erase(key); });
}

Status PreferenceStore::Flush() {
    _state->Refresh(_file);
    return _state->Store(_file, _state->values, true);
}

}  // namespace Brellix
