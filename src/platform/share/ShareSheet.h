#pragma once

#include <filesystem>
#include <optional>
#include <span>

#include "platform/engine/Engine.h"
#include "platform/engine/ErrorOr.h"
#include "platform/engine/Ref.h"

namespace Brellix {

// The platform's share sheet: hands a list of files to whatever the platform offers for sending
// them on (a phone's share sheet, a desktop's file manager). What happens to them afterwards is
// up to the platform and the user.
class ShareSheet : public Trackable {
  public:
    // Hands the files over; the error is why not, as a line for the user.
    virtual Status Share(std::span<const std::filesystem::path> files) = 0;
    // Shows the folder to the user (a file manager).
    virtual Status OpenFolder(const std::filesystem::path& folder) {
        return Error{"No se puede abrir la carpeta " + folder.string() + " en este equipo"};
    }
    // Why an earlier hand-over failed after it had started (an opener that ended in error);
    // each failure is told once. Cheap enough to ask every frame.
    virtual std::optional<Error> TakeLateFailure() { return std::nullopt; }

    // The share sheet the platform front end provided to the running engine, or none (tests, a
    // headless run).
    static ShareSheet* Installed() { return Engine::Current().Service<ShareSheet>(); }
};

}  // namespace Brellix
