#pragma once

#include <array>
#include <span>
#include <vector>

#include "game/ModuleLight.h"
#include "platform/geometry/Color.h"
#include "services/RandomRange.h"

namespace Brellix {

// The draws of a game's sequences, without any link: which modules light, in which colour, and
// which one is the target; the symbols of a letter or number sequence; a memory round's show; a
// duel's two lights. It is given the numbers of the modules that can play (the tiles whose
// modules are connected) and deals among them only. Every draw goes through one RandomRange.
class SequenceDealer {
  public:
    // The colours of a game.
    struct Palette {
        std::vector<Color> on;  // colour game and manual: each lighting takes one, drawn afresh
        // Go/no-go's go colour; focus, all-out and a memory show: the athlete's.
        Color go = Color::Clear();
        Color noGo = Color::Clear();
        int noGoPercent = 0;  // the share of no-go lightings
        std::vector<Color> distractors;
        int distractorCount = 0;
        std::array<Color, 2> players{Color::Clear(), Color::Clear()};  // a duel's, by player - 1
    };
    using Lit = ModuleLight;
    // One sequence: its target (0 when nothing could be dealt) and every module it lights.
    struct Deal {
        int target = 0;
        std::vector<Lit> lit;
        bool noGo = false;  // go/no-go: the target is lit in the no-go colour
    };
    // What a symbol game shows: distinct symbols, one per module; the greatest is the target.
    struct Shown {
        int module;
        int symbol;
    };

    Palette palette;

    void SetRandomRange(RandomRange random) { _random = std::move(random); }

    // One of the on colours; `otherwise` when there is none.
    Color OnColor(const Color& otherwise);
    // One target in one of the on colours (`otherwise` when there is none).
    Deal Colour(std::span<const int> modules, const Color& otherwise);
    // One target, in the no-go colour by the no-go share, else in the go colour.
    Deal GoNoGo(std::span<const int> modules);
    // The target in the athlete's colour and distractors in the distractor colours.
    Deal Focus(std::span<const int> modules);
    // Symbols from [first, last]; none when there are more modules than symbols.
    std::vector<Shown> Symbols(std::span<const int> modules, int first, int last);
    // A memory round's show: `length` modules, one after the other, never one twice running
    // (but with a single module).
    std::vector<int> Memory(std::span<const int> modules, int length);
    // Duel `round` (1, 2, ...): a module in each player's colour, in player order, on two
    // different modules; with a single module, one light, the players taking turns.
    std::vector<Lit> Duel(std::span<const int> modules, int round);

  private:
    int Draw(std::span<const int> modules);

    RandomRange _random = UnseededRandomRange();
};

}  // namespace Brellix
