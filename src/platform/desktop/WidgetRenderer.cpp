#include "platform/desktop/WidgetRenderer.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/desktop/Fonts.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace Brellix {

namespace {

ImU32 ToImGui(Color c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

ImVec2 ToScreen(const Canvas& canvas, Vector2 reference) {
    Vector2 s = canvas.ReferenceToScreen(reference);
    return {s.x, s.y};
}

// The start of the UTF-8 character after `p`.
const char* NextChar(const char* p, const char* end) {
    return p + Utf8::At(std::string_view(p, static_cast<std::size_t>(end - p)), 0).size;
}

// Refuses the characters a field's content type does not take (a non-zero answer drops one).
int FilterCharacter(ImGuiInputTextCallbackData* data) {
    auto type = *static_cast<const InputField::ContentType*>(data->UserData);
    return InputField::AcceptsCharacter(type, data->EventChar) ? 0 : 1;
}

// Wholly outside its clip: a row scrolled past either end of its view. An item without an area
// (an object with no rectangle) is not judged.
bool OutOfView(const UiTree::Item& item) {
    if (item.rect.width <= 0 || item.rect.height <= 0)
        return false;
    Rect clip = item.clip.Intersect(item.rect);
    return clip.width <= 0 || clip.height <= 0;
}

bool HasFocusedField(const Object& object) {
    for (auto& c : object.Components())
        if (auto* field = dynamic_cast<const InputField*>(c.get()); field && field->isFocused())
            return true;
    return false;
}

}  // namespace

bool WidgetRenderer::LayOut(const ImFont& font, float size, const std::string& text,
                            float wrapWidth, std::vector<Line>& lines) {
    lines.clear();
    bool whole = true;
    const char* p = text.data();
    const char* end = p + text.size();
    float scale = size / font.FontSize;
    while (true) {
        const char* paragraphEnd = std::find(p, end, '\n');
        do {
            const char* lineEnd = paragraphEnd;
            if (wrapWidth > 0) {
                lineEnd = font.CalcWordWrapPositionA(scale, p, paragraphEnd, wrapWidth);
                if (lineEnd == p && p < paragraphEnd)
                    lineEnd = NextChar(p, paragraphEnd);  // a word wider than the line
                // Ended inside a word: the line stops at neither a space nor the paragraph's end.
                if (lineEnd < paragraphEnd && lineEnd > p && lineEnd[-1] != ' ' && *lineEnd != ' ')
                    whole = false;
            }
            const char* trimmed = lineEnd;
            while (trimmed > p && trimmed[-1] == ' ')
                --trimmed;
            lines.push_back({p, trimmed, font.CalcTextSizeA(size, FLT_MAX, 0, p, trimmed).x});
            p = lineEnd;
            while (p < paragraphEnd && *p == ' ')
                ++p;
        } while (p < paragraphEnd);
        if (paragraphEnd == end)
            break;
        p = paragraphEnd + 1;
    }
    return whole;
}

WidgetRenderer::WidgetRenderer(SDL_Renderer* renderer, Fonts& fonts, EventSystem::Post post)
    : _renderer(renderer), _fonts(fonts), _post(std::move(post)) {}

WidgetRenderer::~WidgetRenderer() {
    for (auto& [sprite, t] : _textures)
        SDL_DestroyTexture(t.texture);
}

void WidgetRenderer::Draw(const std::vector<UiTree::Item>& items, const Selectable* underPointer) {
    Forget();
    _tints.clear();
    _drawnTexts.clear();
    for (auto& item : items) {
        for (auto& c : item.object->Components()) {
            auto* s = dynamic_cast<const Selectable*>(c.get());
            if (s && !s->IsDestroyed() && s->enabled())
                if (auto* g = s->targetGraphic.Get())
                    _tints[g] = s->CurrentTint();
        }
    }

    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("##screen", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse |
                     ImGuiWindowFlags_NoNav);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    _textInputActive = false;
    for (auto& item : items) {
        const Canvas& canvas = *item.canvas;
        float scale = canvas.scaleFactor();
        if (OutOfView(item) && !HasFocusedField(*item.object))
            continue;  // scrolled out of view; a field with the keyboard stays, or it loses it
        ImVec2 clipMin = ToScreen(canvas, item.clip.min()),
               clipMax = ToScreen(canvas, item.clip.max());
        ImGui::PushClipRect(clipMin, clipMax, false);
        for (auto& c : item.object->Components()) {
            if (c->IsDestroyed() || !c->enabled())
                continue;
            if (auto* outline = dynamic_cast<const Outline*>(c.get()))
                DrawOutline(list, *outline, item, scale);
        }
        for (auto& c : item.object->Components()) {
            if (c->IsDestroyed() || !c->enabled())
                continue;
            if (auto* image = dynamic_cast<const Image*>(c.get()))
                DrawImage(list, *image, item, scale);
            else if (auto* text = dynamic_cast<const Text*>(c.get()))
                DrawText(list, *text, item, scale);
            else if (auto* field = dynamic_cast<InputField*>(c.get()))
                DrawField(*field, item, scale, underPointer);
        }
        ImGui::PopClipRect();
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
}

void WidgetRenderer::DrawOutline(ImDrawList& list, const Outline& outline, const UiTree::Item& item,
                                 float scale) {
    float dx = std::abs(outline.effectDistance.x) * scale,
          dy = std::abs(outline.effectDistance.y) * scale;
    float width = std::max(dx, dy);
    if (width <= 0)
        return;
    ImVec2 min = ToScreen(*item.canvas, item.rect.min()),
           max = ToScreen(*item.canvas, item.rect.max());
    list.AddRect({min.x - width / 2, min.y - width / 2}, {max.x + width / 2, max.y + width / 2},
                 ToImGui(outline.effectColor), 0, 0, width);
}

void WidgetRenderer::DrawImage(ImDrawList& list, const Image& image, const UiTree::Item& item,
                               float scale) {
    Color color = image.color;
    if (auto tint = _tints.find(&image); tint != _tints.end())
        color = color * tint->second;
    if (color.a <= 0)
        return;
    ImVec2 min = ToScreen(*item.canvas, item.rect.min()),
           max = ToScreen(*item.canvas, item.rect.max());
    if (!image.sprite) {
        list.AddRectFilled(min, max, ToImGui(color), image.cornerRadius * scale);
        return;
    }
    SDL_Texture* texture = TextureFor(image.sprite);
    if (!texture)
        return;
    if (image.preserveAspect && image.sprite->width() > 0 && image.sprite->height() > 0) {
        float w = max.x - min.x, h = max.y - min.y;
        float k = std::min(w / image.sprite->width(), h / image.sprite->height());
        float sw = image.sprite->width() * k, sh = image.sprite->height() * k;
        min = {min.x + (w - sw) / 2, min.y + (h - sh) / 2};
        max = {min.x + sw, min.y + sh};
    }
    list.AddImage(static_cast<ImTextureID>(texture), min, max, {0, 0}, {1, 1}, ToImGui(color));
}

void WidgetRenderer::DrawText(ImDrawList& list, const Text& text, const UiTree::Item& item,
                              float scale) {
    if (text.text.empty() || text.color.a <= 0)
        return;
    float size = text.fontSize * scale;
    if (size < 1)
        return;
    ImFont& font = *_fonts.Face(text.bold, size, text.text);
    ImVec2 min = ToScreen(*item.canvas, item.rect.min()),
           max = ToScreen(*item.canvas, item.rect.max());
    float width = max.x - min.x, height = max.y - min.y;
    const bool whole = LayOut(font, size, text.text, text.wrap ? width : 0, _lines);
    const auto& lines = _lines;
    int anchor = static_cast<int>(text.alignment);
    int column = anchor % 3, row = anchor / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float blockHeight = size * static_cast<float>(lines.size());
    float y = min.y + (height - blockHeight) * 0.5f * static_cast<float>(row);
    ImU32 color = ToImGui(text.color);
    float left = max.x, right = min.x;
    const float top = y;
    // The large sizes have an atlas, and so a texture, of their own.
    list.PushTextureID(font.ContainerAtlas->TexID);
    for (const Line& line : lines) {
        float x = min.x + (width - line.width) * 0.5f * static_cast<float>(column);
        list.AddText(&font, size, {std::round(x), std::round(y)}, color, line.begin, line.end);
        left = std::min(left, x);
        right = std::max(right, x + line.width);
        y += size;
    }
    list.PopTextureID();
    _drawnTexts.push_back({Ref<Object>(*item.object),
                           size,
                           {left, top, std::max(0.0f, right - left), y - top},
                           !whole});
}

void WidgetRenderer::DrawField(InputField& field, const UiTree::Item& item, float scale,
                               const Selectable* underPointer) {
    if (!field.IsActiveAndEnabled())
        return;
    auto [it, added] = _edits.try_emplace(&field);
    Edit& edit = it->second;
    if (added)
        edit.field = Ref<InputField>(field);
    if (!field.isFocused())
        edit.buffer = field.text;

    float size = field.fontSize * scale;
    ImFont& font = *_fonts.Face(false, size, edit.buffer);
    ImVec2 min = ToScreen(*item.canvas, item.rect.min()),
           max = ToScreen(*item.canvas, item.rect.max());
    float padX = 12 * scale, padY = std::max(0.0f, (max.y - min.y - size) / 2);

    bool focusRequested = field.TakeFocusRequest() && !field.isFocused();
    bool takesMouse =
        field.IsInteractable() && (field.isFocused() || focusRequested || underPointer == &field);

    ImGui::PushID(&field);
    ImGui::PushFont(&font);
    ImGui::SetWindowFontScale(size / font.FontSize);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {padX, padY});
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_DisabledAlpha, field.IsInteractable() ? 1.0f : 0.5f);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, 0);
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, 0);
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, 0);
    ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(field.textColor));
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, ToImGui(field.textColor * Color{1, 1, 1, 0.45f}));
    ImGui::SetCursorScreenPos(min);
    ImGui::SetNextItemWidth(max.x - min.x);
    ImGui::BeginDisabled(!takesMouse);
    if (focusRequested)
        ImGui::SetKeyboardFocusHere();
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackCharFilter;
    if (field.contentType == InputField::ContentType::Password)
        flags |= ImGuiInputTextFlags_Password;
    // The std::string form resizes the string before ImGui writes a new text into it, so ImGui
    // never writes past the string's own characters.
    InputField::ContentType type = field.contentType;
    ImGui::InputTextWithHint("##field", field.placeholder.c_str(), &edit.buffer, flags,
                             FilterCharacter, &type);
    bool active = ImGui::IsItemActive();
    bool edited = ImGui::IsItemEdited();
    bool ended = ImGui::IsItemDeactivated();
    // A single-line field ends its edit on Return by itself; Tab we hand on ourselves, since a
    // field that is not under the pointer takes no keyboard in ImGui.
    bool submitted =
        ended && (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
                  ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false));
    bool tabbed =
        active && field.nextField && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Tab), false);
    ImGui::EndDisabled();
    ImGui::PopStyleColor(5);
    ImGui::PopStyleVar(3);
    ImGui::SetWindowFontScale(1);
    ImGui::PopFont();
    ImGui::PopID();

    field.SetFocused(active);
    _textInputActive = _textInputActive || active;
    if (edited)
        _post([target = Ref<InputField>(field), typed = edit.buffer] {
            if (auto* f = target.Get())
                f->Edit(typed);
        });
    if (tabbed)
        _post([target = Ref<InputField>(field), typed = edit.buffer] {
            if (auto* f = target.Get())
                f->MoveToNext(typed);
        });
    else if (submitted)
        _post([target = Ref<InputField>(field), typed = edit.buffer] {
            if (auto* f = target.Get())
                f->Submit(typed);
        });
    else if (ended)
        _post([target = Ref<InputField>(field), typed = edit.buffer] {
            if (auto* f = target.Get())
                f->EndEdit(typed);
        });
}

SDL_Texture* WidgetRenderer::TextureFor(const std::shared_ptr<const Sprite>& sprite) {
    auto it = _textures.find(sprite.get());
    if (it != _textures.end() && !it->second.sprite.expired())
        return it->second.texture;
    SDL_Texture* texture =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                          sprite->width(), sprite->height());
    if (!texture)
        return nullptr;
    SDL_UpdateTexture(texture, nullptr, sprite->pixels().data(), sprite->width() * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (it != _textures.end())
        SDL_DestroyTexture(it->second.texture);
    _textures[sprite.get()] = {sprite, texture};
    return texture;
}

void WidgetRenderer::Forget() {
    std::erase_if(_edits, [](const auto& e) { return !e.second.field; });
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.sprite.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Brellix
