#include "screens/HubSettingsPanel.h"

#include <tuple>

#include "platform/ui/GridLayout.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiFactory.h"
#include "screens/HubLook.h"
#include "screens/HubTiles.h"

namespace Brellix {

namespace {

constexpr float SwatchSide = 96;

Text& SectionLabel(Object& parent, const char* name, Rect rect, const char* text) {
    Text& label = UiFactory::Label(parent, name, rect, text, 36, Text::Anchor::MiddleLeft);
    label.bold = true;
    return label;
}

InputField& NumberField(Object& parent, const char* name, Rect rect, const char* text, int limit) {
    InputField& field = UiFactory::MakeInputField(parent, name, rect, text,
                                                  InputField::ContentType::IntegerNumber, "00");
    field.characterLimit = limit;
    return field;
}

}  // namespace

ColorPalette& HubSettingsPanel::Palette(Object& panel, const char* name, float y,
                                        std::span<const Color> colors, bool multiple) {
    Object& content = panel.AddChild(name);
    content.AddComponent<RectTransform>(Vector2{40, y}, Vector2{640, SwatchSide});
    GridLayout& grid = content.AddComponent<GridLayout>();
    grid.cellSize = {SwatchSide, SwatchSide};
    grid.spacing = {12, 0};
    grid.constraintCount = 6;
    ColorPalette& palette = content.AddComponent<ColorPalette>();
    palette.colors.assign(colors.begin(), colors.end());
    palette.colorsContent = content;
    palette.colorItemTemplate = HubTiles::ColorSwatch(SwatchSide);
    palette.isMultipleColors = multiple;
    return palette;
}

InputFieldTime& HubSettingsPanel::TimeEntry(Object& parent, const char* name, float y,
                                            const char* label, const char* minutes,
                                            const char* seconds) {
    Object& row = parent.AddChild(name);
    row.AddComponent<RectTransform>(Vector2{40, y}, Vector2{640, 80});
    UiFactory::Label(row, "Etiqueta", {0, 0, 350, 80}, label, 34, Text::Anchor::MiddleLeft);
    InputField& minutesField = NumberField(row, "Minutos", {370, 0, 115, 80}, minutes, 3);
    UiFactory::Label(row, "Separador", {485, 0, 40, 80}, ":", 48);
    InputField& secondsField = NumberField(row, "Segundos", {525, 0, 115, 80}, seconds, 2);
    InputFieldTime& entry = row.AddComponent<InputFieldTime>();
    entry.minutesField = minutesField;
    entry.secondsField = secondsField;
    return entry;
}

HubSettingsPanel::Parts HubSettingsPanel::Build(Object& canvas) {
    Object& panel =
        UiFactory::Panel(canvas, "Ajustes", {0, 0, 720, 1280}, HubLook::Background).GetObject();
    UiFactory::Panel(panel, "Banda", {0, 0, 720, 150}, HubLook::Accent);
    Text& title = UiFactory::Label(panel, "Titulo", {0, 82, 720, 62}, "Ajustes del juego", 46);
    title.bold = true;
    title.color = Color::White();
    SettingModules& settings = panel.AddComponent<SettingModules>();

    SectionLabel(panel, "Encendido", {40, 165, 640, 50}, "Colores de encendido");
    settings.colorOnPalette =
        Palette(panel, "Colores encendido", 220, HubLook::LightingColors, true);
    SectionLabel(panel, "Reposo", {40, 335, 320, 50}, "Color en reposo");
    settings.colorOffPalette = Palette(panel, "Colores reposo", 390, HubLook::RestColors, false);
    // The rest colours leave the right of their rows free for two drills' own settings: the memory
    // drill's lighting time in its show, and the duel's two names.
    Object& drills = panel.AddChild("Memoria y duelo");
    drills.AddComponent<RectTransform>(Vector2{380, 335}, Vector2{300, 151});
    UiFactory::Label(drills, "Etiqueta memoria", {0, 0, 220, 46}, "Memoria: luz (ms)", 28,
                     Text::Anchor::MiddleLeft);
    settings.memoriaField = NumberField(drills, "Milisegundos", {225, 0, 75, 46}, "600", 4);
    for (auto [field, label, name, y] :
         {std::tuple{&settings.jugadorAField, "Duelo A", "Jugador A", 55.0f},
          std::tuple{&settings.jugadorBField, "Duelo B", "Jugador B", 105.0f}}) {
        UiFactory::Label(drills, label, {0, y, 105, 46}, label, 28, Text::Anchor::MiddleLeft);
        InputField& entry = UiFactory::MakeInputField(drills, name, {110, y, 190, 46}, "",
                                                      InputField::ContentType::Standard, name);
        entry.characterLimit = 24;
        *field = entry;
    }

    settings.timeoutField = TimeEntry(panel, "Espera", 500, "Tiempo de espera",
                                      HubLook::TimeoutMinutes, HubLook::TimeoutSeconds);
    settings.beetwenTimeField = TimeEntry(panel, "Entre secuencias", 585, "Tiempo entre secuencias",
                                          HubLook::BetweenMinutes, HubLook::BetweenSeconds);
    Object& early = panel.AddChild("Anticipacion");
    early.AddComponent<RectTransform>(Vector2{40, 670}, Vector2{640, 80});
    UiFactory::Label(early, "Etiqueta", {0, 0, 480, 80}, "Anticipación por debajo de (ms)", 34,
                     Text::Anchor::MiddleLeft);
    settings.anticipacionField =
        NumberField(early, "Milisegundos", {500, 0, 140, 80}, HubLook::AnticipationMillis, 3);

    Object& noGo = panel.AddChild("No ir");
    noGo.AddComponent<RectTransform>(Vector2{40, 957}, Vector2{640, 70});
    // Two drills' own settings share the row: the no-go share and the focus distractors.
    UiFactory::Label(noGo, "Etiqueta", {0, 0, 190, 70}, "No ir (%)", 32, Text::Anchor::MiddleLeft);
    settings.noIrField = NumberField(noGo, "Porcentaje", {190, 0, 110, 70}, "30", 2);
    UiFactory::Label(noGo, "Etiqueta distractores", {330, 0, 200, 70}, "Distractores", 32,
                     Text::Anchor::MiddleLeft);
    settings.focoField = NumberField(noGo, "Distractores", {530, 0, 110, 70}, "1", 2);

    SectionLabel(panel, "Fin", {40, 752, 640, 45}, "Fin del juego");
    // The mode toggles are the only children here: a toggle's place among them is its mode.
    Object& modes = panel.AddChild("Modos");
    modes.AddComponent<RectTransform>(Vector2{40, 797}, Vector2{640, 75});
    ToggleGroup& group = modes.AddComponent<ToggleGroup>();
    Toggle& byTime =
        UiFactory::MakeToggle(modes, "Por tiempo", {0, 0, 290, 75}, "Por tiempo", true);
    Toggle& byCount =
        UiFactory::MakeToggle(modes, "Por cantidad", {300, 0, 340, 75}, "Por cantidad", false);
    for (Toggle* toggle : {&byTime, &byCount})
        toggle->GetObject().Find("Label")->GetComponent<Text>()->fontSize = 36;
    settings.modoFinalizacionToggleGroup = group;

    // Both groups take the same place; the chosen mode's is shown.
    Object& timeGroup = panel.AddChild("Grupo tiempo");
    settings.durationField = TimeEntry(timeGroup, "Duracion", 877, "Duración",
                                       HubLook::DurationMinutes, HubLook::DurationSeconds);
    Object& countGroup = panel.AddChild("Grupo cantidad");
    countGroup.AddComponent<RectTransform>(Vector2{40, 877}, Vector2{640, 80});
    UiFactory::Label(countGroup, "Etiqueta", {0, 0, 480, 80}, "Cantidad de encendidos", 34,
                     Text::Anchor::MiddleLeft);
    settings.cantEncendidoField =
        NumberField(countGroup, "Cantidad", {500, 0, 140, 80}, HubLook::LightingCount, 4);
    countGroup.SetActive(false);
    settings.groupModoFinalizacion = {timeGroup, countGroup};

    SettingModules* owner = &settings;
    for (Toggle* toggle : {&byTime, &byCount}) {
        toggle->SetGroup(&group);
        toggle->onValueChanged.AddListener(settings, [owner](bool on) {
            if (on)
                owner->ChangeFinishMode();
        });
    }
    return {panel, settings, byTime, byCount};
}

}  // namespace Brellix
