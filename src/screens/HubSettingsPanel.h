#pragma once

#include <span>

#include "platform/engine/Object.h"
#include "platform/ui/Toggle.h"
#include "setup/SettingModules.h"

namespace Brellix {

// The game settings panel: the lighting colours (several may be chosen), the rest colour (one),
// the time a lit module waits for its touch, the pause between sequences, and how the game ends:
// after a duration or after a number of lightings, each mode showing its own entry.
class HubSettingsPanel {
  public:
    struct Parts {
        Object& panel;
        SettingModules& settings;
        Toggle& byTime;
        Toggle& byCount;
    };

    static Parts Build(Object& canvas);

  private:
    static ColorPalette& Palette(Object& panel, const char* name, float y,
                                 std::span<const Color> colors, bool multiple);
    static InputFieldTime& TimeEntry(Object& parent, const char* name, float y, const char* label,
                                     const char* minutes, const char* seconds);
};

}  // namespace Brellix
