#include "platform/desktop/SdlEvents.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <bitset>
#include <chrono>
#include <cstddef>

#include "platform/input/Input.h"

namespace Brellix {

namespace {

std::uint32_t SteadyMicros() {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

}  // namespace

int SdlEvents::Restamp(void*, SDL_Event* event) {
    event->common.timestamp = SteadyMicros();
    return 1;  // every event is kept
}

void SdlEvents::Pump(bool keysToText, const Clock& clock) {
    _clock = &clock;
    SDL_PumpEvents();
    _clockNow = clock.Now();
    _microsNow = SteadyMicros();
    // ImGui 1.86 reads each key as held or not once a frame, so a key that went down and up
    // within one pump would never be seen pressed (a quick tap, or a slow frame): the pump stops
    // before a key's second change and leaves it, and all after it, for the next frame.
    std::bitset<SDL_NUM_SCANCODES> changed;
    SDL_Event event;
    // Bounded: a flood of events is left for the next frame rather than starving this one.
    for (int i = 0; i < 1000; ++i) {
        if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1)
            break;
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            auto code = static_cast<std::size_t>(event.key.keysym.scancode);
            if (code < changed.size()) {
                if (changed.test(code))
                    break;
                changed.set(code);
            }
        }
        SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        Handle(event, keysToText);
    }
}

double SdlEvents::StampToClock(std::uint32_t stamp) const {
    // Unsigned on purpose: an event pushed just after the pump's reading has a small negative
    // age, and wrapping at 2^32 microseconds cancels out.
    auto age = static_cast<std::int32_t>(_microsNow - stamp);
    return _clockNow - age / 1e6;
}

void SdlEvents::Handle(const SDL_Event& event, bool keysToText) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    switch (event.type) {
        case SDL_QUIT:
            _quit();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                _quit();
            else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                     event.window.event == SDL_WINDOWEVENT_SHOWN ||
                     event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                     event.window.event == SDL_WINDOWEVENT_RESTORED)
                _exposed = true;
            break;
        case SDL_MOUSEMOTION:
            _pointer = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
            Input::PointerMoved(_pointer);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT)
                break;
            _pointer = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                _down = true;
                _pressedSinceFrame = true;
                Input::PointerPressed(
                    _pointer, _clock ? std::optional<double>(StampToClock(event.button.timestamp))
                                     : std::nullopt);
            } else {
                _down = false;
                Input::PointerReleased(_pointer);
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            Input::Scrolled(static_cast<float>(event.wheel.y));
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                if (!keysToText && !event.key.repeat)
                    Input::KeyPressed(KeyCode::Escape);
            } else if (event.key.keysym.sym == SDLK_RETURN && !keysToText) {
                Input::KeyPressed(KeyCode::Return);
            }
            break;
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)
                Input::KeyReleased(KeyCode::Escape);
            else if (event.key.keysym.sym == SDLK_RETURN)
                Input::KeyReleased(KeyCode::Return);
            break;
        default:
            break;
    }
}

void SdlEvents::ApplyPointerTo(ImGuiIO& io) {
    io.MousePos = {_pointer.x, _pointer.y};
    io.MouseDown[0] = _down || _pressedSinceFrame;
    _pressedSinceFrame = false;
}

void SdlEvents::PushPointer(PointerAction action, Vector2 windowPoint) {
    SDL_Window* window = SDL_GetKeyboardFocus();
    Uint32 windowId = window ? SDL_GetWindowID(window) : 1;
    int x = static_cast<int>(windowPoint.x), y = static_cast<int>(windowPoint.y);

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = windowId;
    motion.motion.x = x;
    motion.motion.y = y;
    SDL_PushEvent(&motion);

    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        if (action == PointerAction::Move ||
            (action == PointerAction::Press && type == SDL_MOUSEBUTTONUP) ||
            (action == PointerAction::Release && type == SDL_MOUSEBUTTONDOWN))
            continue;
        SDL_Event button{};
        button.type = type;
        button.button.windowID = windowId;
        button.button.button = SDL_BUTTON_LEFT;
        button.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        button.button.clicks = 1;
        button.button.x = x;
        button.button.y = y;
        SDL_PushEvent(&button);
    }
}

}  // namespace Brellix
