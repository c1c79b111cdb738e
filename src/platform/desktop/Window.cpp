#include "platform/desktop/Window.h"

#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/desktop/WindowPlacement.h"
#include "platform/log/Log.h"

namespace Brellix {

namespace Embedded {
extern const std::uint8_t window_icon_png[];
extern const std::size_t window_icon_png_size;
}  // namespace Embedded

namespace {

// The program's own icon on its window (the title bar, the task switcher).
void SetIcon(SDL_Window* window) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(Embedded::window_icon_png,
                                                  static_cast<int>(Embedded::window_icon_png_size),
                                                  &width, &height, &channels, 4);
    if (!pixels)
        return;
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4,
                                                               SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    stbi_image_free(pixels);
}

}  // namespace

bool Window::OnlySoftwareOpenGl(const std::filesystem::path& devices) {
    if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
        forced && *forced && *forced != '0')
        return true;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(devices / "dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("card") || name.starts_with("renderD"))
            return false;
    }
    return !std::filesystem::exists(devices / "nvidiactl", error);
}

std::optional<Window> Window::Open(const Options& options) {
    if (options.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // Offscreen there is nothing to present to: without this SDL copies every software frame
        // through an OpenGL context (Mesa's software rasteriser), which doubles the frame cost.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // No display to open on, unless SDL is told of one: said before SDL looks for one, which
    // would only add its own lines in English.
    auto unset = [](const char* name) {
        const char* value = std::getenv(name);
        return !value || !*value;
    };
    if (!options.headless && unset("DISPLAY") && unset("WAYLAND_DISPLAY") &&
        unset("SDL_VIDEODRIVER")) {
        Log::Error(std::string(NoDisplayText));
        return std::nullopt;
    }
    // An X display and no Wayland one: SDL need not try Wayland after X, which only prints.
    if (!options.headless && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Touch arrives as the primary pointer through SDL's synthesized mouse events.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (!options.headless) {
            Log::Detail(std::string("SDL: ") + SDL_GetError());
            Log::Error(std::string(NoDisplayText));
        } else {
            Log::Error(std::string("No se pudo iniciar el vídeo: ") + SDL_GetError());
        }
        return std::nullopt;
    }
    // With no display SDL falls back on a driver that shows nothing: a window nobody could see
    // or close. Those drivers are for the headless mode, or for whoever asks SDL for them.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* askedDriver = std::getenv("SDL_VIDEODRIVER");
    if (!options.headless && (driver == "offscreen" || driver == "dummy") &&
        !(askedDriver && driver == askedDriver)) {
        Log::Error(std::string(NoDisplayText));
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return std::nullopt;
    }
    // A window on a display fits its usable area; headless, the size is exactly as asked.
    WindowPlacement::Box place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height};
    SDL_Rect usable{};
    if (!options.headless && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        place = WindowPlacement::Fit(options.width, options.height,
                                     {usable.x, usable.y, usable.w, usable.h},
                                     WindowPlacement::TypicalFrame);
    }
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.width, place.height,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window) {
        Log::Error(std::string("No se pudo abrir la ventana: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return std::nullopt;
    }
    // With the real frame known, the window goes where all of it shows.
    WindowPlacement::Frame frame;
    if (!options.headless && usable.w > 0 &&
        SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) ==
            0) {
        // A hidden window may not know its frame yet (all zeros): allow the typical one then.
        const WindowPlacement::Frame& typical = WindowPlacement::TypicalFrame;
        frame = {std::max(frame.top, typical.top), std::max(frame.left, typical.left),
                 std::max(frame.bottom, typical.bottom), std::max(frame.right, typical.right)};
        WindowPlacement::Box exact = WindowPlacement::Fit(
            options.width, options.height, {usable.x, usable.y, usable.w, usable.h}, frame);
        SDL_SetWindowSize(window, exact.width, exact.height);
        SDL_SetWindowPosition(window, exact.x, exact.y);
    }
    SetIcon(window);
    SDL_ShowWindow(window);
    if (!options.headless) {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        Log::Info("Ventana de " + std::to_string(w) + "x" + std::to_string(h) + " en " +
                  std::to_string(x) + "," + std::to_string(y) + " (área útil " +
                  std::to_string(usable.w) + "x" + std::to_string(usable.h) + ")");
    }
    SDL_Renderer* renderer = nullptr;
    bool vsync = false;
    // On X, where SDL puts a software frame on the screen itself (shared memory), unless a
    // renderer was asked for by name.
    if (!options.headless && driver == "x11" && unset("SDL_RENDER_DRIVER") &&
        OnlySoftwareOpenGl("/dev")) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (renderer)
            Log::Detail("Dibujo por software: el OpenGL de esta máquina también lo sería");
    }
    if (!options.headless && !renderer) {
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
    Placing placing;
    if (!options.headless && usable.w > 0)
        placing = {options.width, options.height, usable.x, usable.y, usable.w, usable.h, 120};
    return Window(window, renderer, vsync, placing);
}

Window::Window(Window&& other) noexcept
    : _window(std::exchange(other._window, nullptr)),
      _renderer(std::exchange(other._renderer, nullptr)),
      _vsync(other._vsync),
      _placing(std::exchange(other._placing, {})) {}

void Window::SettlePlacement() {
    if (_placing.framesLeft <= 0 || !_window)
        return;
    --_placing.framesLeft;
    WindowPlacement::Frame frame;
    if (SDL_GetWindowBordersSize(_window, &frame.top, &frame.left, &frame.bottom, &frame.right) !=
            0 ||
        frame.top <= 0)
        return;  // not framed yet (or never: no window manager)
    _placing.framesLeft = 0;
    const WindowPlacement::Box usable{_placing.usableX, _placing.usableY, _placing.usableWidth,
                                      _placing.usableHeight};
    const WindowPlacement::Box place =
        WindowPlacement::Fit(_placing.width, _placing.height, usable, frame);
    SDL_SetWindowSize(_window, place.width, place.height);
    SDL_SetWindowPosition(_window, place.x, place.y);
    Log::Info("Ventana de " + std::to_string(place.width) + "x" + std::to_string(place.height) +
              " en " + std::to_string(place.x) + "," + std::to_string(place.y) + " con su marco (" +
              std::to_string(frame.top) + " px arriba, " + std::to_string(frame.bottom) +
              " abajo)");
}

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
        Log::Warning(std::string("No se pudo leer el fotograma: ") + SDL_GetError());
        return {};
    }
    return pixels;
}

}  // namespace Brellix
