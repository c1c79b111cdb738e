#include "game/GameClock.h"

#include "platform/engine/Engine.h"

namespace Brellix {

void GameClock::Start() {
    // A clock left running by an earlier start would end the new game a second time on its own
    // schedule.
    if (_running)
        _owner.StopRoutine(*_running);
    _running = _owner.StartRoutine(Run(_plan.value_or(Plan{})));
}

Routine GameClock::Run(Plan plan) {
    _time.Begin(plan, Engine::Current().FrameTime());
    for (;;) {
        const double now = Engine::Current().FrameTime();
        _time.Tick(now, _game.paused());
        if (_time.Reached(now, _game.sequencesDone()) || !_game.running())
            break;
        if (_game.show)
            _game.show(_time.Shown(now));
        co_await WaitForEndOfFrame{};
    }
    _game.finish();
}

}  // namespace Brellix
