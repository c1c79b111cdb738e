#include "game/GameTime.h"

#include <algorithm>

namespace Brellix {

void GameTime::Begin(const Plan& plan, double now) {
    _plan = plan;
    _start = _lastFrame = now;
    _end = now + plan.duration;
}

void GameTime::Tick(double now, bool paused) {
    if (paused) {
        _start += now - _lastFrame;
        _end += now - _lastFrame;
    }
    _lastFrame = now;
}

bool GameTime::Reached(double now, int sequencesDone) const {
    return _plan.byCount ? sequencesDone >= _plan.count : !(now < _end);
}

double GameTime::Shown(double now) const {
    return _plan.byCount ? now - _start : _end - now;
}

double GameTime::Played(double now) const {
    const double played = now - _start;
    return std::max(0.0, _plan.byCount ? played : std::min(played, _plan.duration));
}

}  // namespace Brellix
