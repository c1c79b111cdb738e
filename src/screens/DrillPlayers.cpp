#include "screens/DrillPlayers.h"

#include "link/ColorWord.h"

namespace Brellix {

namespace {

std::uint32_t WordOf(const Color& c) {
    return ColorWord::Encode(c.r, c.g, c.b, c.a);
}

}  // namespace

DrillPlayers DrillPlayers::For(GameMode mode, const GameSettings& settings,
                               const VirtualPlayer::Settings& base,
                               const std::optional<VirtualPlayer::Settings>& rivalBase) {
    DrillPlayers players{base, std::nullopt};
    VirtualPlayer::Settings& player = players.player;
    // Nothing of another drill's reading is kept.
    player.noGoColor.reset();
    player.targetColor.reset();
    player.allOut = mode == GameMode::Todos;
    player.memory = mode == GameMode::Memoria;
    player.duelPlayer = 0;
    switch (mode) {
        case GameMode::IrNoIr:
            player.noGoColor = WordOf(settings.noGoColor);
            break;
        case GameMode::Foco:
            if (!settings.onColors.empty())
                player.targetColor = WordOf(settings.onColors.front());
            break;
        case GameMode::Duelo: {
            player.targetColor = WordOf(settings.playerColors[0]);
            player.duelPlayer = 1;
            VirtualPlayer::Settings rival = rivalBase.value_or(base);
            rival.noGoColor.reset();
            rival.allOut = rival.memory = false;
            rival.targetColor = WordOf(settings.playerColors[1]);
            rival.duelPlayer = 2;
            players.rival = rival;
            break;
        }
        default:
            break;
    }
    return players;
}

}  // namespace Brellix
