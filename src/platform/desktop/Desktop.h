#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/AudioPlayer.h"
#include "platform/desktop/DesktopShareSheet.h"
#include "platform/desktop/Fonts.h"
#include "platform/desktop/FrameCapture.h"
#include "platform/desktop/FrameChange.h"
#include "platform/desktop/MixerAudioPlayer.h"
#include "platform/desktop/SdlEvents.h"
#include "platform/desktop/WidgetRenderer.h"
#include "platform/desktop/Window.h"
#include "platform/ui/DrawnLayout.h"
#include "platform/ui/EventSystem.h"

struct ImFontAtlas;
struct SDL_Texture;

namespace Brellix {

class Engine;

// The desktop front end: a window, its input, the drawing of the widget tree, sound and screen
// capture, attached to one engine. Each frame, the engine's input step empties SDL's queue into
// Input and judges the pointer against the rectangles of the frame last drawn (what the user saw),
// posting the presses and clicks, which the engine runs right after, in the same input step. The
// drawing step draws the active canvases with ImGui (posting the text fields' edits for the next
// frame) and writes the captures asked for.
class Desktop {
  public:
    struct Options {
        Window::Options window;
        bool silentAudio = false;  // no sound device wanted (headless)
        // Draws a frame only when a capture asks for it: for a headless tool that wants pictures,
        // not a screen. Pointer input then meets the rectangles of the last picture.
        bool drawOnlyForCaptures = false;
        // Where the fonts' atlases are kept once built, for later runs; empty: not kept.
        std::filesystem::path fontCacheFolder;
        // The process ends when this desktop does: its sound device is left for the process's
        // end to close (see MixerAudioPlayer::LeaveOpenForProcessEnd).
        bool endsWithProcess = false;
    };

    // nullptr, with the reason logged, when no window can be opened or the fonts are missing.
    static std::unique_ptr<Desktop> Open(Engine& engine, const Options& options);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool vsync() const { return _window.vsync(); }
    // Whether the last frame's drawing step put a picture on the screen.
    bool presentedLastFrame() const { return _presentedLastFrame; }
    FrameCapture& capture() { return _capture; }
    // The texts of the frame last drawn, as they came out (layout checks).
    const std::vector<WidgetRenderer::DrawnText>& DrawnTexts() const {
        return _renderer->drawnTexts();
    }

    // Draws the current tree once more outside a frame and writes it to `path` (at quit).
    void DrawAndCapture(const std::filesystem::path& path);

  private:
    Desktop(Engine& engine, Window window, const Options& options);
    bool Init();
    void InputStep();
    void DrawStep();
    void FitCanvases();
    bool UploadAtlas(ImFontAtlas& atlas);

    Engine& _engine;
    Window _window;
    std::filesystem::path _fontCacheFolder;
    Fonts _fonts;
    std::vector<std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)>> _fontTextures;
    SdlEvents _events;
    EventSystem _eventSystem;
    DrawnLayout _drawn;
    std::unique_ptr<WidgetRenderer> _renderer;
    MixerAudioPlayer _audio;
    Engine::Provision<AudioPlayer> _audioProvided{_engine, _audio};
    DesktopShareSheet _shareSheet;
    Engine::Provision<ShareSheet> _shareSheetProvided{_engine, _shareSheet};
    FrameCapture _capture;
    Engine::Provision<ScreenCapture> _captureProvided{_engine, _capture};
    bool _imgui = false;
    bool _drawOnlyForCaptures = false;
    bool _endsWithProcess = false;
    // A frame is rasterized and presented only when its picture differs from the one on the
    // screen (or a capture wants it), and at least this often, so an idle screen costs little.
    static constexpr double IdleRedrawSeconds = 1.0;
    FrameChange _change;
    double _presentedAt = -1e9;
    bool _presentedLastFrame = false;
};

}  // namespace Brellix
