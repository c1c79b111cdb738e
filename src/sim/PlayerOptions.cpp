#include "sim/PlayerOptions.h"

#include "platform/cli/OptionCheck.h"

namespace Brellix {

void AddPlayerOptions(CLI::App& app, std::uint32_t& seed, VirtualPlayer::Settings& player) {
    app.add_option("--seed", seed, "Semilla del azar (0: una nueva)")
        ->check(OptionCheck::Whole(0, 4294967295LL));
    app.add_option("--reaction-mean", player.reactionMean, "Tiempo de reacción medio, en s")
        ->check(OptionCheck::Number(0, 60));
    app.add_option("--reaction-sd", player.reactionStdDev, "Su desviación típica, en s")
        ->check(OptionCheck::Number(0, 60));
    app.add_option("--reaction-min", player.reactionMin, "Tiempo de reacción mínimo, en s")
        ->check(OptionCheck::Number(0, 60));
    app.add_option("--wrong", player.wrongProbability, "Probabilidad de un toque equivocado")
        ->check(OptionCheck::Number(0, 1));
    app.add_option("--miss", player.missProbability, "Probabilidad de no tocar")
        ->check(OptionCheck::Number(0, 1));
    app.add_option("--commission", player.commissionProbability,
                   "Probabilidad de tocar un encendido «no ir»")
        ->check(OptionCheck::Number(0, 1));
}

}  // namespace Brellix
