#pragma once

#include <cstdint>

namespace Brellix {

// One recorded sequence of a game: made by the game controller, afterwards only read (the trail of
// recent targets, the results list, the workbook).
struct Secuencia {
    enum class FailReason : std::int32_t {
        None = 0,       // the target was touched
        Timeout = 1,    // nothing touched the target in time
        FailTouch = 2,  // another module was touched while the target was lit
    };

    Secuencia(int Nro, float Time) : nro(Nro), time(Time) {}
    Secuencia(int Nro, float Time, FailReason fail) : nro(Nro), time(Time), failReason(fail) {}

    // Module number (1..n) of the target; not a running count.
    std::int32_t nro;
    // Reaction time in seconds of a correct touch; -1 when the sequence failed.
    float time;
    FailReason failReason = FailReason::None;
};

}  // namespace Brellix
