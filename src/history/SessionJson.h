#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/engine/ErrorOr.h"

namespace Brellix {

// A session's settings as the program writes them (a JSON object), read for what decides whether
// two sessions measure the same thing; anything but an object is refused with the reason.
class SessionJson {
  public:
    // The settings that decide whether two sessions of a drill measure the same thing.
    struct Settings {
        bool byCount = false;
        int count = 0;
        double durationS = 0;
        double timeoutS = 0;        // 0: unknown
        int modules = 0;            // 0: unknown
        double anticipationS = -1;  // -1: not recorded (older sessions)

        bool operator==(const Settings&) const = default;
        // "20 encendidos · espera 1,5 s · 4 módulos · anticipación 100 ms"
        std::string Text() const;
    };

    // An object; the keys it lacks keep their defaults.
    static ErrorOr<Settings> SettingsOf(std::string_view text);
    // A duel's players' names; "Jugador A" and "Jugador B" where the settings give none.
    static std::array<std::string, 2> Players(std::string_view text);
};

}  // namespace Brellix
