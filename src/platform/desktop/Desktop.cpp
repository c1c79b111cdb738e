#include "platform/desktop/Desktop.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Presentation.h"

namespace Brellix {

namespace {

constexpr Color Letterbox{0.11f, 0.12f, 0.14f, 1};

void ForEachCanvas(Object& object, const std::function<void(Canvas&)>& fn) {
    if (auto* canvas = object.GetComponent<Canvas>())
        fn(*canvas);
    for (auto& child : object.Children())
        ForEachCanvas(*child, fn);
}

}  // namespace

std::unique_ptr<Desktop> Desktop::Open(Engine& engine, const Options& options) {
    auto window = Window::Open(options.window);
    if (!window)
        return nullptr;
    std::unique_ptr<Desktop> desktop(new Desktop(engine, std::move(*window), options));
    if (!desktop->Init())
        return nullptr;
    return desktop;
}

Desktop::Desktop(Engine& engine, Window window, const Options& options)
    : _engine(engine),
      _window(std::move(window)),
      _fontCacheFolder(options.fontCacheFolder),
      _events([&engine] { engine.RequestQuit(); }),
      _eventSystem([&engine](std::function<void()> e) { engine.Post(std::move(e)); }),
      _audio(options.silentAudio),
      _drawOnlyForCaptures(options.drawOnlyForCaptures),
      _endsWithProcess(options.endsWithProcess) {}

bool Desktop::Init() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    _imgui = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the window layout is kept between runs
    io.LogFilename = nullptr;
    ImGui::GetStyle().DisabledAlpha = 1.0f;
    Fonts::Options fontOptions;
    fontOptions.cacheFolder = _fontCacheFolder;
    fontOptions.upload = [this](ImFontAtlas& atlas) { return UploadAtlas(atlas); };
    if (!_fonts.Load(fontOptions))
        return false;
    ImGui_ImplSDL2_InitForSDLRenderer(_window.sdl());
    // The renderer backend draws; the fonts' textures are ours (see UploadAtlas), so its NewFrame,
    // which would make one more from the atlas, is never called.
    ImGui_ImplSDLRenderer_Init(_window.renderer());
    _renderer = std::make_unique<WidgetRenderer>(
        _window.renderer(), _fonts,
        [this](std::function<void()> e) { _engine.Post(std::move(e)); });
    SDL_StartTextInput();
    SDL_SetEventFilter(&SdlEvents::Restamp, nullptr);
    _engine.SetInputHook([this] { InputStep(); });
    _engine.SetDrawHook([this] { DrawStep(); });
    return true;
}

bool Desktop::UploadAtlas(ImFontAtlas& atlas) {
    const int width = atlas.TexWidth, height = atlas.TexHeight;
    SDL_Texture* texture = SDL_CreateTexture(_window.renderer(), SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
        Log::Error(std::string("No se pudo crear la textura de las fuentes: ") + SDL_GetError());
        return false;
    }
    _fontTextures.emplace_back(texture, &SDL_DestroyTexture);
    // White with the glyphs' coverage as alpha, a band of rows at a time: the whole atlas is
    // never held a second time, four bytes a pixel, next to its alpha.
    constexpr int BandRows = 32;
    std::vector<std::uint32_t> band(static_cast<std::size_t>(width) * BandRows);
    for (int top = 0; top < height; top += BandRows) {
        const int rows = std::min(BandRows, height - top);
        const unsigned char* alpha = atlas.TexPixelsAlpha8 + static_cast<std::size_t>(top) * width;
        for (std::size_t i = 0; i < static_cast<std::size_t>(width) * rows; ++i)
            band[i] = IM_COL32(255, 255, 255, alpha[i]);
        const SDL_Rect rect{0, top, width, rows};
        if (SDL_UpdateTexture(texture, &rect, band.data(), width * 4) != 0) {
            Log::Error(std::string("No se pudo llenar la textura de las fuentes: ") +
                       SDL_GetError());
            return false;
        }
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    atlas.SetTexID(static_cast<ImTextureID>(texture));
    return true;
}

Desktop::~Desktop() {
    SDL_SetEventFilter(nullptr, nullptr);
    _engine.SetInputHook(nullptr);
    _engine.SetDrawHook(nullptr);
    _renderer.reset();
    _fontTextures.clear();
    if (_endsWithProcess)
        _audio.LeaveOpenForProcessEnd();
    if (_imgui) {
        if (_fonts.loaded()) {
            ImGui_ImplSDLRenderer_Shutdown();
            ImGui_ImplSDL2_Shutdown();
        }
        ImGui::DestroyContext();
    }
}

void Desktop::FitCanvases() {
    int w = 0, h = 0;
    _window.Size(w, h);
    for (auto& root : _engine.GetScene().Roots()) {
        ForEachCanvas(*root, [&](Canvas& canvas) {
            Vector2 ref = canvas.referenceSize;
            float scale = (ref.x > 0 && ref.y > 0) ? std::min(w / ref.x, h / ref.y) : 0;
            canvas.SetScreenMapping(scale, {(w - ref.x * scale) / 2, (h - ref.y * scale) / 2});
        });
    }
}

void Desktop::InputStep() {
    _window.SettlePlacement();
    _events.Pump(_renderer->textInputActive(), _engine.GetClock());
    if (_events.TakeExposed())
        _change.Invalidate();
    Input::BeginFrame();
    FitCanvases();
    // Judged now, so a press reaches its listener in the frame it arrives in, not the next.
    EventSystem::Pointer pointer{Input::mousePosition(),         Input::GetButtonDown(Input::Fire1),
                                 Input::GetButton(Input::Fire1), Input::GetButtonUp(Input::Fire1),
                                 Input::mouseScrollDelta().y,    _engine.FrameTime()};
    _eventSystem.Process(_drawn.Items(), pointer);
}

void Desktop::DrawStep() {
    _presentedLastFrame = false;
    if (_drawOnlyForCaptures && !_capture.HasPending())
        return;
    FitCanvases();
    ImGui_ImplSDL2_NewFrame();
    _events.ApplyPointerTo(ImGui::GetIO());
    ImGui::NewFrame();

    auto items = UiTree::Collect(_engine.GetScene());
    _renderer->Draw(items, EventSystem::SelectableAt(items, Input::mousePosition()));
    _drawn.Keep(items);

    ImGui::Render();
    const double now = _engine.GetClock().Now();
    const bool changed = _change.Changed(*ImGui::GetDrawData());
    const bool requested = Presentation::TakeRequest();
    if (!changed && !requested && !_capture.HasPending() && now - _presentedAt < IdleRedrawSeconds)
        return;  // the screen already shows this picture
    _presentedAt = now;
    _presentedLastFrame = true;
    SDL_Renderer* renderer = _window.renderer();
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(Letterbox.r * 255),
                           static_cast<Uint8>(Letterbox.g * 255),
                           static_cast<Uint8>(Letterbox.b * 255), 255);
    SDL_RenderClear(renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    _capture.WritePending(_window);
    SDL_RenderPresent(renderer);
    Presentation::Presented(_engine.GetClock().Now());
}

void Desktop::DrawAndCapture(const std::filesystem::path& path) {
    _capture.Request(path);
    // No pointer news: this frame only repeats the picture.
    Input::BeginFrame();
    DrawStep();
}

}  // namespace Brellix
