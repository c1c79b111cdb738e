#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Event.h"
#include "platform/engine/MainInstances.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScreenList.h"

namespace Brellix {

// The frame loop. One engine runs at a time; services reach it through Engine::Current().
//
// One frame, in this order:
//   1. the frame time is read from the clock (double seconds, the same for the whole frame:
//      single precision would drift to whole milliseconds within hours);
//   2. input: the platform's input hook, then the UI events posted since the last frame;
//   3. Start of newly active components, then Update of every active, enabled component;
//   4. routines whose timed or conditional wait is due resume, in the order they began waiting;
//   5. drawing;
//   6. end-of-frame routines resume, then a requested screen load happens, then the objects
//      destroyed during the frame are freed.
class Engine {
  public:
    explicit Engine(const Clock& clock);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();

    void RunFrame();
    double FrameTime() const { return _frameTime; }
    std::uint64_t FrameCount() const { return _frameCount; }

    const Clock& GetClock() const { return _clock; }
    Scene& GetScene() { return _scene; }
    ScreenList& Screens() { return _screens; }
    RoutineScheduler& Routines() { return _scheduler; }
    // The long-lived components there is one of (`Timer::main()`, `UDPConnection::main()`).
    MainInstances& Mains() { return _mains; }

    // Services the program hands to its components, one per type and not owned: whoever builds
    // the engine sets them up (the application its real ones, a test its fakes), and the
    // components that need one read it here (the link connection its endpoint factory).
    template <class T>
    void Provide(T& service) {
        _services[std::type_index(typeid(T))] = &service;
    }
    // The service of type T, or null when none was provided.
    template <class T>
    T* Service() const {
        auto it = _services.find(std::type_index(typeid(T)));
        return it == _services.end() ? nullptr : static_cast<T*>(it->second);
    }
    // The engine's own value of type T: the run's settings (the link's port and key, where the
    // history is kept), set by whoever builds the engine, and the state of one run (the input of
    // the frame, what the drill forms remember). Made with its defaults on first use and gone
    // with the engine, so nothing one run set leaks into the next.
    template <class T>
    T& Own() {
        auto [it, made] = _settings.try_emplace(std::type_index(typeid(T)));
        if (made)
            it->second = std::make_shared<T>();
        return *static_cast<T*>(it->second.get());
    }
    // Provides `service` for as long as the provision lives, then puts back the one provided
    // before, or none (the desktop's sound output, a test's recording player over it).
    template <class T>
    class Provision {
      public:
        Provision(Engine& engine, T& service) : _engine(engine), _previous(engine.Service<T>()) {
            engine.Provide<T>(service);
        }
        ~Provision() {
            if (_previous)
                _engine.Provide<T>(*_previous);
            else
                _engine._services.erase(std::type_index(typeid(T)));
        }
        Provision(const Provision&) = delete;
        Provision& operator=(const Provision&) = delete;

      private:
        Engine& _engine;
        T* _previous;
    };

    // Platform hooks.
    void SetInputHook(std::function<void()> hook) { _inputHook = std::move(hook); }
    void SetDrawHook(std::function<void()> hook) { _drawHook = std::move(hook); }
    // Queues a UI event (a click, an end of edit). Events posted while drawing run in the next
    // frame's input phase; events posted by the input hook run right after it, in the same frame.
    void Post(std::function<void()> uiEvent) { _posted.push_back(std::move(uiEvent)); }

    // Quitting: the loop that drives the engine stops after the current frame; Shutdown() then
    // runs every component's quit step and destroys everything (the destructor does it too).
    void Quit() { _quitRequested = true; }
    // The person asks to close the program (the window's close button, Alt+F4): a screen whose
    // work would be lost holds the request and asks first; held by nobody, the program quits.
    struct QuitRequest {
        bool held = false;
        void Hold() { held = true; }
    };
    Event<QuitRequest&> onQuitRequested;
    void RequestQuit() {
        QuitRequest request;
        onQuitRequested.Invoke(request);
        if (!request.held)
            Quit();
    }
    bool QuitRequested() const { return _quitRequested; }
    void Shutdown();

  private:
    static Engine* _current;

    const Clock& _clock;
    double _frameTime = 0;
    std::uint64_t _frameCount = 0;
    RoutineScheduler _scheduler{_frameTime};
    Scene _scene{_scheduler};
    ScreenList _screens;
    std::function<void()> _inputHook;
    std::function<void()> _drawHook;
    std::vector<std::function<void()>> _posted;
    std::unordered_map<std::type_index, void*> _services;
    MainInstances _mains;
    std::unordered_map<std::type_index, std::shared_ptr<void>> _settings;
    bool _quitRequested = false;
    bool _shutDown = false;
};

}  // namespace Brellix
