#include "platform/engine/Timer.h"

#include "platform/engine/Engine.h"

namespace Brellix {

Timer& Timer::main() {
    Engine& engine = Engine::Current();
    if (Timer* alive = engine.Mains().Of<Timer>().Get())
        return *alive;
    Object& object = engine.GetScene().CreateRoot("-- TIMER --");
    object.DontDestroyOnLoad();
    return object.AddComponent<Timer>();
}

void Timer::Awake() {
    if (!Engine::Current().Mains().Claim(*this)) {
        GetObject().Destroy();  // a second timer on some screen: the first one stays in charge
        return;
    }
    GetObject().DontDestroyOnLoad();
}

void Timer::In(double segs, Callback action) {
    Timer& timer = main();
    Callback::Key key = action.GetKey();
    timer._corutinas[key] = timer.StartRoutine(Delayed(segs, std::move(action)));
}

void Timer::StopIn(const Callback& action) {
    Timer& timer = main();
    auto it = timer._corutinas.find(action.GetKey());
    if (it != timer._corutinas.end())
        timer.StopRoutine(it->second);
}

void Timer::WaitForEndOffFrame(Callback action) {
    // Not stored: an end-of-frame action cannot be stopped.
    (void)main().StartRoutine(AtEndOfFrame(std::move(action)));
}

Routine Timer::Delayed(double segs, Callback action) {
    co_await WaitForSeconds{segs};
    action.Invoke();
}

Routine Timer::AtEndOfFrame(Callback action) {
    co_await WaitForEndOfFrame{};
    action.Invoke();
}

}  // namespace Brellix
