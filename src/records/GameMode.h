#pragma once

#include <cstdint>

namespace Brellix {

// The kind of game; a game screen sets it and the controller never changes it.
enum class GameMode : std::int32_t {
    None = 0,  // nothing is lit
    Manual = 1,
    Colores = 2,
    Letras = 3,
    Numeros = 4,
    IrNoIr = 5,   // go/no-go: touch the go colour, let the no-go colour pass
    Todos = 6,    // all-out: every module lights; touch each once, as fast as possible
    Foco = 7,     // selective attention: touch the athlete's colour among distractors
    Memoria = 8,  // sequence memory: watch a sequence of lightings, then repeat it
    Duelo = 9,    // two athletes, one colour each, racing on the same modules
};

}  // namespace Brellix
