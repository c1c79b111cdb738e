#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;

namespace Brellix {

// SDL's video subsystem, one resizable window and its renderer. Headless, it uses the
// "offscreen" video driver and the software renderer, which draw real frames with no display.
class Window {
  public:
    struct Options {
        std::string title = "Brellix";
        int width = 450;  // a portrait phone shape; the layout is scaled to whatever the window is
        int height = 800;
        bool headless = false;
        bool vsync = true;
    };

    // Said when there is no display to open the window on.
    static constexpr std::string_view NoDisplayText =
        "No hay pantalla donde abrir la ventana: abra Brellix desde el escritorio, o use "
        "«brellix --headless» (sin ventana) o «brellix play» (una sesión sin ventana)";

    // Whether OpenGL on this machine can only be Mesa's software rasteriser: asked for
    // (LIBGL_ALWAYS_SOFTWARE), or no GPU device under `devices` (/dev) at all, as on a virtual
    // machine, a server or a CI machine. On X the window is then drawn by SDL's own software
    // renderer: as fast for a whole 1366×768 frame (3.5 ms against llvmpipe's 3.1 here), and the
    // first frame in half the time and a third of the memory, without loading Mesa and LLVM.
    static bool OnlySoftwareOpenGl(const std::filesystem::path& devices);

    // Empty (with the reason logged) when SDL cannot open a window.
    static std::optional<Window> Open(const Options& options);
    ~Window();
    Window(Window&& other) noexcept;
    Window& operator=(Window&&) = delete;
    Window(const Window&) = delete;

    SDL_Window* sdl() const { return _window; }
    SDL_Renderer* renderer() const { return _renderer; }
    bool vsync() const { return _vsync; }
    // Drawing area in window pixels (the pointer's coordinates).
    void Size(int& width, int& height) const;
    // The finished frame, 8-bit RGBA rows top to bottom; empty when it cannot be read.
    std::vector<std::uint8_t> ReadPixels(int& width, int& height) const;

    // Once a frame: in the first frames after the window is shown, when the window manager tells
    // the frame it drew, the window is fitted and placed again with that frame, so all of it
    // (title bar and lower edge included) is inside the usable area. Before the window is shown
    // only a typical frame can be allowed for, and a window manager may put its frame where the
    // window was asked to be, pushing the window down by its title bar. Nothing happens without
    // a window manager, headless, or once done.
    void SettlePlacement();

  private:
    // The placement still to settle: the size asked for and the usable area it was fitted to.
    struct Placing {
        int width = 0, height = 0;
        int usableX = 0, usableY = 0, usableWidth = 0, usableHeight = 0;
        int framesLeft = 0;  // a window manager tells its frame within these, or never
    };

    Window(SDL_Window* window, SDL_Renderer* renderer, bool vsync, Placing placing)
        : _window(window), _renderer(renderer), _vsync(vsync), _placing(placing) {}

    SDL_Window* _window;
    SDL_Renderer* _renderer;
    bool _vsync;
    Placing _placing;
};

}  // namespace Brellix
