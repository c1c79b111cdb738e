#pragma once

#include <SDL.h>

#include <cstring>

namespace Brellix::Testing {

// Pushes a key's press (SDL_KEYDOWN) or release (SDL_KEYUP) into SDL's queue, as a keyboard would.
inline void PushKeyEvent(Uint32 type, SDL_Keycode key, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}

// Pushes one text event into SDL's queue; longer text than one event holds is cut.
inline void PushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

}  // namespace Brellix::Testing
