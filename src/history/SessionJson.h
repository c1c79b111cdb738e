#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history/SessionRecord.h"
#include "platform/engine/ErrorOr.h"

namespace Brellix {

// A session's two JSON columns as the program writes them, read without exceptions: the layout
// `[{"module": 1, "x": 130, "y": 350}, ...]` and the settings object. Whatever else a file or a
// store holds there is refused with the reason.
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

    static std::string LayoutText(std::span<const TilePlace> layout);
    static ErrorOr<std::vector<TilePlace>> Layout(std::string_view text);
    // An object; the keys it lacks keep their defaults.
    static ErrorOr<Settings> SettingsOf(std::string_view text);
};

}  // namespace Brellix
