#pragma once

#include <array>
#include <string_view>

#include "platform/geometry/Color.h"
#include "screens/AppLook.h"

namespace Brellix {

// The hub screen's look and its starting values: what a coach sees first. The lighting colours
// are told apart by people with the common colour-vision deficiencies (no red next to green), and
// every state that matters also shows a mark or a number, not only a colour.
struct HubLook {
    static constexpr Color Background = AppLook::Background;
    static constexpr Color Accent = AppLook::Accent;
    static constexpr Color ErrorColor = AppLook::ErrorColor;
    static constexpr Color Hint{0.30f, 0.32f, 0.36f, 1};
    static constexpr Color BoardColor{0.86f, 0.88f, 0.92f, 1};
    static constexpr Color LoadingColor{0.10f, 0.12f, 0.16f, 0.85f};

    // Pairing tiles: grey until the module answered, then blue.
    static constexpr Color TileUnpaired{0.62f, 0.64f, 0.68f, 1};
    static constexpr Color TilePaired{0.00f, 0.45f, 0.70f, 1};
    // Board tiles show where each module stands.
    static constexpr Color TileBoard{0.00f, 0.45f, 0.70f, 1};
    static constexpr Color TileBoardOn{0.90f, 0.62f, 0.00f, 1};

    // Colours a module lights up in; several may be chosen.
    static constexpr std::array<Color, 6> LightingColors{{
        {0.00f, 0.45f, 0.70f, 1},  // blue
        {0.90f, 0.62f, 0.00f, 1},  // orange
        {0.00f, 0.62f, 0.45f, 1},  // bluish green
        {0.94f, 0.89f, 0.26f, 1},  // yellow
        {0.80f, 0.47f, 0.65f, 1},  // reddish purple
        {1.00f, 1.00f, 1.00f, 1},  // white
    }};
    // What a coach calls each lighting colour, in the order above.
    static constexpr std::array<const char*, 6> LightingColorNames{
        {"azul", "naranja", "verde", "amarillo", "morado", "blanco"}};
    // The name of a lighting colour; empty for a colour that is not one of them.
    static constexpr std::string_view LightingColorName(const Color& color) {
        for (std::size_t i = 0; i < LightingColors.size(); ++i) {
            if (LightingColors[i] == color)
                return LightingColorNames[i];
        }
        return {};
    }

    // Colours of a module at rest; exactly one is chosen.
    static constexpr std::array<Color, 3> RestColors{{
        {0.00f, 0.00f, 0.00f, 1},  // dark
        {0.35f, 0.35f, 0.35f, 1},  // dim grey
        {0.06f, 0.10f, 0.30f, 1},  // dim blue
    }};

    // Starting values of the settings, as minutes and seconds texts.
    static constexpr const char* TimeoutMinutes = "00";
    static constexpr const char* TimeoutSeconds = "03";
    static constexpr const char* BetweenMinutes = "00";
    static constexpr const char* BetweenSeconds = "01";
    static constexpr const char* DurationMinutes = "00";
    static constexpr const char* DurationSeconds = "30";
    static constexpr const char* LightingCount = "10";
    static constexpr const char* AnticipationMillis = "100";
};

}  // namespace Brellix
