/*
 * Drives the scene, scheduler and screens through one frame at a time and tears them down once.
 */
#include "platform/engine/Engine.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace Brellix {

Engine* Engine::_current = nullptr;

Engine::Engine(const Clock& clock) : _clock(clock) {
    if (_current) {
        std::fputs("Brellix: a second engine was created while one runs\n", stderr);
        std::abort();
    }
    _current = this;
    _frameTime = _clock.Now();
}

Engine::~Engine() {
    Shutdown();
    // Cleared last, so quit steps run by Shutdown can still reach Current().
    _current = nullptr;
}

Engine& Engine::Current() {
    if (!_current) {
        std::fputs("Brellix: no engine is running\n", stderr);
        std::abort();
    }
    return *_current;
}

void Engine::RunFrame() {
    _frameTime = _clock.Now();
    ++_frameCount;

    if (_inputHook)
        _inputHook();
    // The queue is emptied before the loop, so an event posted by a handler waits for the next
    // frame.
    for (auto& uiEvent : std::exchange(_posted, {}))
        uiEvent();

    _scene.RunStarts();
    _scene.RunUpdates();

    _scheduler.ResumeDue();

    if (_drawHook)
        _drawHook();

    _scheduler.ResumeEndOfFrame();
    _screens.ApplyPendingLoad(_scene);
    _scene.FreeDestroyed();
}

void Engine::Shutdown() {
    if (_shutDown)
        return;
    // Set first, so a quit step that calls Shutdown again returns at once.
    _shutDown = true;
    _scene.RunApplicationQuit();
    _scene.DestroyAll();
    _scene.FreeDestroyed();
}

}  // namespace Brellix
