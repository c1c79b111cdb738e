#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/geometry/Color.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiTree.h"

struct ImDrawList;
struct ImFont;
struct SDL_Renderer;
struct SDL_Texture;

namespace Brellix {

class Fonts;
class Graphic;
class Image;
class InputField;
class Outline;
class Selectable;
class Sprite;
class Text;

// Draws the collected widget tree with Dear ImGui, inside the ImGui frame the caller opened:
// images and panels, text, outlines, and the input fields as ImGui text inputs (the only ImGui
// widgets; everything else is drawn directly, and presses are judged by the EventSystem).
// Edits are handed to `post`, so the fields change in the next frame's input step.
class WidgetRenderer {
  public:
    WidgetRenderer(SDL_Renderer* renderer, Fonts& fonts, EventSystem::Post post);
    ~WidgetRenderer();
    WidgetRenderer(const WidgetRenderer&) = delete;
    WidgetRenderer& operator=(const WidgetRenderer&) = delete;

    // `underPointer`: the widget the pointer is over; other fields do not take the mouse, so a
    // panel on top of a field blocks it.
    void Draw(const std::vector<UiTree::Item>& items, const Selectable* underPointer);

    // A field has the keyboard (keys then belong to it, not to the back key).
    bool textInputActive() const { return _textInputActive; }

    // How a text came out in the frame last drawn: its size and the box its lines cover, in
    // window pixels, and whether a word had to be broken to fit its width. For layout checks.
    struct DrawnText {
        Ref<Object> object;
        float size;
        Rect box;
        bool wordBroken;
    };
    const std::vector<DrawnText>& drawnTexts() const { return _drawnTexts; }

  private:
    struct Edit {
        Ref<InputField> field;
        std::string buffer;
    };
    struct Texture {
        std::weak_ptr<const Sprite> sprite;
        SDL_Texture* texture;
    };
    // One drawn line of a text: a span of it, and its width in pixels.
    struct Line {
        const char* begin;
        const char* end;
        float width;
    };

    // Fills `lines` (emptied first) with the lines of `text`, trailing spaces trimmed; wraps at
    // `wrapWidth` when it is above 0. False when a word wider than the line had to be broken.
    static bool LayOut(const ImFont& font, float size, const std::string& text, float wrapWidth,
                       std::vector<Line>& lines);

    void DrawOutline(ImDrawList& list, const Outline& outline, const UiTree::Item& item,
                     float scale);
    void DrawImage(ImDrawList& list, const Image& image, const UiTree::Item& item, float scale);
    void DrawText(ImDrawList& list, const Text& text, const UiTree::Item& item, float scale);
    void DrawField(InputField& field, const UiTree::Item& item, float scale,
                   const Selectable* underPointer);
    SDL_Texture* TextureFor(const std::shared_ptr<const Sprite>& sprite);
    void Forget();

    SDL_Renderer* _renderer;
    Fonts& _fonts;
    EventSystem::Post _post;
    std::unordered_map<const Graphic*, Color> _tints;
    std::unordered_map<const InputField*, Edit> _edits;
    std::unordered_map<const Sprite*, Texture> _textures;
    std::vector<Line> _lines;  // kept between texts, so laying one out allocates nothing
    std::vector<DrawnText> _drawnTexts;
    bool _textInputActive = false;
};

}  // namespace Brellix
