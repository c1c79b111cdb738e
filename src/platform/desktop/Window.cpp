#include "platform/desktop/Window.h"

#include <SDL.h>

#include <utility>

#include "platform/log/Log.h"

namespace Brellix {

std::optional<Window> Window::Open(const Options& options) {
    if (options.headless)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Touch arrives as the primary pointer through SDL's synthesized mouse events.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("No se pudo iniciar el vídeo: ") + SDL_GetError());
        return std::nullopt;
    }
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::Error(std::string("No se pudo abrir la ventana: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return std::nullopt;
    }
    SDL_Renderer* renderer = nullptr;
    bool vsync = false;
    if (!options.headless) {
        Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer = SDL_CreateRenderer(window, -1, flags);
        vsync = renderer && options.vsync;
    }
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        Log::Error(std::string("No se pudo crear el dibujante: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return std::nullopt;
    }
    return Window(window, renderer, vsync);
}

Window::Window(Window&& other) noexcept
    : _window(std::exchange(other._window, nullptr)),
      _renderer(std::exchange(other._renderer, nullptr)),
      _vsync(other._vsync) {}

Window::~Window() {
    if (!_window)
        return;
    SDL_DestroyRenderer(_renderer);
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();  // releases what SDL keeps for the whole process (hints, loaded drivers)
}

void Window::Size(int& width, int& height) const {
    SDL_GetWindowSize(_window, &width, &height);
}

std::vector<std::uint8_t> Window::ReadPixels(int& width, int& height) const {
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) != 0 || width <= 0 || height <= 0)
        return {};
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(),
                             width * 4) != 0) {
        Log::Warning(std::string("No se pudo leer el cuadro: ") + SDL_GetError());
        return {};
    }
    return pixels;
}

}  // namespace Brellix
