#include "sim/PlayerOptions.h"

namespace Brellix {

void AddPlayerOptions(CLI::App& app, std::uint32_t& seed, VirtualPlayer::Settings& player) {
    app.add_option("--seed", seed, "random seed (0: a fresh one)");
    app.add_option("--reaction-mean", player.reactionMean, "mean reaction time, s");
    app.add_option("--reaction-sd", player.reactionStdDev, "its standard deviation, s")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--reaction-min", player.reactionMin, "shortest reaction time, s")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--wrong", player.wrongProbability, "probability of a wrong touch")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--miss", player.missProbability, "probability of no touch")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--commission", player.commissionProbability,
                   "probability of touching a no-go lighting")
        ->check(CLI::Range(0.0, 1.0));
}

}  // namespace Brellix
