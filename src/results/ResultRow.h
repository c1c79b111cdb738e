#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/Secuencia.h"

namespace Brellix {

// What one row of the results list holds, without any widget: the target's module number, how
// the sequence ended and the touch time. The results list shows these texts and the workbook
// writes them, so both always agree.
class ResultRow {
  public:
    // Status texts, indexed by Secuencia::FailReason.
    static constexpr std::array<std::string_view, 6> STATUS_STRING = {
        "Correcto",   "Tiempo fuera",        "Toque equivocado",
        "Anticipado", "Módulo desconectado", "Reemplazado"};

    explicit ResultRow(const Secuencia& secuencia)
        : ResultRow(secuencia.nro, secuencia.failReason, secuencia.time) {}
    // A failed sequence keeps a zero duration, whatever time it carries.
    ResultRow(int secuenciaNro, Secuencia::FailReason failReason, float time);

    int sequence() const { return _sequence; }
    Secuencia::FailReason status() const { return _status; }
    // 100-ns ticks, whole milliseconds; zero unless status() is None.
    std::int64_t timeSpan() const { return _timeSpan; }

    std::string SequenceText() const { return std::to_string(_sequence); }
    std::string_view StatusText() const;
    // Clock text of the touch time, or "-" for a failed sequence.
    std::string TimeText() const;

  private:
    int _sequence;
    Secuencia::FailReason _status;
    std::int64_t _timeSpan = 0;
};

}  // namespace Brellix
