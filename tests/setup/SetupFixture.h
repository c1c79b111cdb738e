#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/ObjectTemplate.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "setup/ColorItem.h"
#include "setup/ColorPalette.h"
#include "setup/ModuleItem.h"
#include "setup/SandboxModules.h"
#include "setup/SettingModules.h"
#include "support/NetworkTest.h"

namespace Brellix::Testing {

// An engine whose frames read the input state, with the tile and colour templates a screen
// layout would give the setup components, and its link on an in-memory network.
class SetupTest : public NetworkTest {
  protected:
    void SetUp() override {
        Input::Reset();
        engine.SetInputHook([] { Input::BeginFrame(); });
    }
    void TearDown() override { Input::Reset(); }

    // A drawing surface at the window's origin, one reference pixel per window pixel.
    Object& MakeCanvas(const std::string& name = "Canvas") {
        auto root = Object::Make(name);
        root->AddComponent<Canvas>();
        root->AddComponent<RectTransform>(Vector2{0, 0}, Canvas::DefaultReferenceSize);
        return scene().Add(std::move(root));
    }

    // A layout board the size of the screen as the last child of `canvas`, its tiles made from
    // the tile template.
    static SandboxModules& AddBoard(Object& canvas) {
        auto object = Object::Make("Board");
        object->AddComponent<RectTransform>(Vector2{0, 0}, Vector2{720, 1280});
        GridLayout& grid = object->AddComponent<GridLayout>();
        auto& board = object->AddComponent<SandboxModules>();
        board.gridLayout = grid;
        board.moduleItemTemplate = TileTemplate();
        canvas.AddChild(std::move(object));
        return board;
    }

    // A press of the pointer on `tile`, delivered in the next frame's input step.
    void PressOn(ModuleItem& tile) {
        Ref<PointerEvents> pointer = tile.GetComponent<PointerEvents>();
        engine.Post([pointer] {
            if (pointer)
                pointer->OnPointerDown();
        });
    }

    static ObjectTemplate TileTemplate() {
        return ObjectTemplate("Tile", [](Object& tile) {
            tile.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{120, 120});
            Image& body = tile.AddComponent<Image>();
            Image& plate = tile.AddChild("Plate").AddComponent<Image>(Color::White());
            Text& label = tile.AddChild("Label").AddComponent<Text>();
            ModuleItem& item = tile.AddComponent<ModuleItem>();
            item.idLabel = label;
            item.background = body;
            item.plate = plate;
            tile.AddComponent<PointerEvents>().onPointerDown.AddListener(
                item, [&item] { item.OnClick(); });
        });
    }

    static ObjectTemplate ColorItemTemplate() {
        return ObjectTemplate("Color", [](Object& object) {
            Image& body = object.AddComponent<Image>();
            object.AddComponent<Toggle>();
            object.AddComponent<ColorItem>().backgroundImage = body;
        });
    }

    // A palette of `colors` under `parent`, its items made from the colour template.
    static ColorPalette& MakePalette(Object& parent, const char* name, std::vector<Color> colors,
                                     bool multiple) {
        Object& object = parent.AddChild(name);
        auto& palette = object.AddComponent<ColorPalette>();
        palette.colors = std::move(colors);
        palette.colorsContent = object.AddChild("Colors");
        palette.colorItemTemplate = ColorItemTemplate();
        palette.isMultipleColors = multiple;
        return palette;
    }

    // Which items of `palette` are on, in item order.
    static std::vector<bool> States(const ColorPalette& palette) {
        std::vector<bool> on;
        for (const auto& item : palette.items())
            on.push_back(item->isOn());
        return on;
    }

    // The settings screen's two finish modes (by time, by count) under `root`, each toggle
    // switching the screen's mode; returns the toggles in that order.
    static std::vector<Toggle*> MakeFinishModes(Object& root, SettingModules& settings) {
        std::vector<Toggle*> toggles;
        Object& modes = root.AddChild("Modes");
        auto& group = modes.AddComponent<ToggleGroup>();
        settings.modoFinalizacionToggleGroup = group;
        for (const char* name : {"PorTiempo", "PorCantidad"}) {
            Toggle& toggle = modes.AddChild(name).AddComponent<Toggle>();
            toggle.SetGroup(&group);
            Ref<SettingModules> screen = settings;
            toggle.onValueChanged.AddListener(settings, [screen](bool) {
                if (screen)
                    screen->ChangeFinishMode();
            });
            toggles.push_back(&toggle);
        }
        settings.groupModoFinalizacion = {root.AddChild("GrupoTiempo"),
                                          root.AddChild("GrupoCantidad")};
        return toggles;
    }
};

}  // namespace Brellix::Testing
