#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "sim/VirtualModule.h"

namespace Brellix {

// A person in front of the modules: finds the target as a person would (the one lit in a colour
// the others do not show, the latest letter, the greatest number; with one lit module, that one)
// and touches it after a reaction time, sometimes touching a wrong module or none at all. Told a
// no-go colour, it lets a module lit in it pass, touching it now and then by mistake. Given a
// colour of its own, it touches only the module lit in it (a duel has two such players). In a
// memory drill it remembers the modules the show lights one after the other and, once they are
// armed, touches them in that order, each a reaction time after its arming; a wrong touch or a
// miss at a step (by the same chances) loses the round.
class VirtualPlayer {
  public:
    struct Settings {
        double reactionMean = 0.450;  // seconds
        double reactionStdDev = 0.080;
        double reactionMin = 0.150;
        double wrongProbability = 0.0;
        double missProbability = 0.0;
        // Go/no-go: a module lit in this colour is let pass, but for a commission error now and
        // then. None: every target is touched.
        std::optional<std::uint32_t> noGoColor;
        double commissionProbability = 0.0;
        // All-out: every lit module is a target; they are touched one after the other, each a
        // reaction time after the touch before.
        bool allOut = false;
        // Focus: the athlete's colour; the module lit in it is the target, whatever else is lit.
        std::optional<std::uint32_t> targetColor;
        // Memory: the show's lightings are remembered and repeated.
        bool memory = false;
        // Duel: which of the two players this is (1 or 2), written with each of its touches; its
        // own colour is `targetColor`.
        int duelPlayer = 0;
    };

    VirtualPlayer(Settings settings, std::uint32_t seed);

    void Pump(double now, const std::vector<std::unique_ptr<VirtualModule>>& modules);

    // All-out: the next lit module not touched yet (one at random), or none.
    std::optional<int> NextLit(const std::vector<std::unique_ptr<VirtualModule>>& modules);
    // How long what the hub shows at once takes to reach every module, at most.
    static constexpr double TakeInWithin = 0.05;
    // Focus: the module lit in `color`, or none.
    static std::optional<int> LitIn(const std::vector<std::unique_ptr<VirtualModule>>& modules,
                                    std::uint32_t color);
    // The target a person would pick now, or none.
    static std::optional<int> FindTarget(
        const std::vector<std::unique_ptr<VirtualModule>>& modules);

    int Misses() const { return _misses; }

  private:
    enum class Intent { Right, Wrong, Miss, Withhold };
    struct Plan {
        int target;
        std::uint64_t serial;
        double touchAt;
        Intent intent;
    };
    void Execute(const Plan& plan, double now,
                 const std::vector<std::unique_ptr<VirtualModule>>& modules);
    // Draws how the finger will go for `target` (armed with `serial` at `armedAt`).
    Plan NewPlan(int target, std::uint64_t serial, double armedAt, double now);
    void PumpMemory(double now, const std::vector<std::unique_ptr<VirtualModule>>& modules);

    Settings _settings;
    std::mt19937 _random;
    std::optional<Plan> _plan;
    std::vector<std::uint64_t> _handled;  // per module: the last arming already reacted to
    int _misses = 0;
    // Memory: the modules lit in this round's show, in order, when the last of them lit, the
    // steps touched so far, whether the recall has begun (an arming after the show), and every
    // module's colour change and arming already taken into account.
    std::vector<int> _shown;
    double _shownAt = -1;
    double _touchedAt = -1;  // the last touch, when the next target of a set stood out
    std::size_t _recalled = 0;
    bool _recalling = false;
    std::vector<double> _colorSeenAt;
    std::vector<std::uint64_t> _serialAtTouch;
};

}  // namespace Brellix
