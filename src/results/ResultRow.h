#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/Secuencia.h"

namespace Brellix {

// What one row of the results list holds, without any widget: the target's module number, how
// the sequence ended, the touch time and which clock measured it. The results list shows these
// texts and the workbook writes them, so both always agree.
class ResultRow {
  public:
    // Status texts, indexed by Secuencia::FailReason.
    static constexpr std::array<std::string_view, 9> STATUS_STRING = {
        "Correcto",        "Tiempo fuera",        "Toque equivocado",
        "Anticipación",    "Módulo desconectado", "Reemplazado",
        "No ir respetado", "Toque en no ir",      "Módulo sin respuesta"};
    // The short clock marks and what they stand for, as the legends show them.
    static constexpr std::string_view ClockLegend =
        "M módulo · C central · F fotograma · T teléfono";

    explicit ResultRow(const Secuencia& secuencia);
    // A failed sequence keeps a zero duration, whatever time it carries; an anticipation and a
    // touch on a no-go light keep their time (shown, never averaged).
    ResultRow(int secuenciaNro, Secuencia::FailReason failReason, double time);

    int sequence() const { return _sequence; }
    // The set of a multi-target drill the row belongs to; -1 elsewhere.
    int round() const { return _round; }
    // Memory: the step of the round's sequence the row judges (1..length) and the sequence's
    // length; 0 elsewhere.
    int position() const { return _position; }
    int length() const { return _length; }
    // A duel's player whose colour the target showed (1 or 2); 0 elsewhere.
    int player() const { return _player; }
    // Played on a virtual module (a demonstration), not by the athlete on hardware.
    bool virtualModule() const { return _virtualModule; }
    // "sí" or "no", as the workbook's column says it.
    std::string_view VirtualText() const { return _virtualModule ? "sí" : "no"; }
    Secuencia::FailReason status() const { return _status; }
    // Whether the row has a time to show: a correct touch, an anticipation, a touch on no-go.
    bool Timed() const;
    // 100-ns ticks, whole milliseconds; zero unless Timed().
    std::int64_t timeSpan() const { return _timeSpan; }
    // The time as measured, in seconds, and its provenance (negative where unknown).
    double seconds() const { return _seconds; }
    Secuencia::Clock clock() const { return _clock; }
    double uncertaintyMs() const { return _uncertaintyMs; }
    double rttMs() const { return _rttMs; }
    double frameTime() const { return _frameTime; }

    std::string SequenceText() const { return std::to_string(_sequence); }
    std::string_view StatusText() const;
    // Clock text of the touch time, or "-" for a row without one.
    std::string TimeText() const;
    // "M", "C", "F" (or "T" for a phone's own clock) for a timed row; "" otherwise.
    std::string_view ClockMark() const;
    static std::string_view ClockMarkOf(Secuencia::Clock clock);

  private:
    int _sequence;
    int _round = -1;
    int _position = 0;
    int _length = 0;
    int _player = 0;
    bool _virtualModule = false;
    Secuencia::FailReason _status;
    std::int64_t _timeSpan = 0;
    double _seconds = -1;
    Secuencia::Clock _clock = Secuencia::Clock::Frame;
    double _uncertaintyMs = -1;
    double _rttMs = -1;
    double _frameTime = -1;
};

}  // namespace Brellix
