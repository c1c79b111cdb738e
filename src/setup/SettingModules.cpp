#include "setup/SettingModules.h"

#include <sstream>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/text/ValueReading.h"
#include "setup/WholeNumber.h"

namespace Brellix {

namespace {

constexpr const char* OnKey = "ajustes.encendido";
constexpr const char* OffKey = "ajustes.reposo";
constexpr const char* EndKey = "ajustes.fin";
constexpr const char* CountKey = "ajustes.cantidad";
constexpr const char* PlayerAKey = "ajustes.jugador_a";
constexpr const char* PlayerBKey = "ajustes.jugador_b";

// The chosen positions of a palette, as "0,3".
std::string Chosen(const ColorPalette& palette) {
    std::string text;
    for (std::size_t i = 0; i < palette.items().size(); ++i) {
        const ColorItem* item = palette.items()[i].Get();
        if (!item || !item->isOn())
            continue;
        if (!text.empty())
            text += ',';
        text += std::to_string(i);
    }
    return text;
}

// Chooses exactly the listed positions; false (nothing changed) when the list names none of the
// palette's colours.
bool Choose(ColorPalette& palette, const std::string& list) {
    std::vector<bool> wanted(palette.items().size(), false);
    bool any = false;
    std::istringstream in(list);
    for (std::string part; std::getline(in, part, ',');) {
        std::optional<int> index = ValueReading::Int32(part);
        if (index && *index >= 0 && *index < static_cast<int>(wanted.size()))
            any = wanted[static_cast<std::size_t>(*index)] = true;
    }
    if (!any)
        return false;
    // On first, then off: the palette never lets its last colour go.
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (ColorItem* item = palette.items()[i].Get(); item && wanted[i])
            item->SetIsOn(true);
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (ColorItem* item = palette.items()[i].Get(); item && !wanted[i])
            item->SetIsOn(false);
    }
    return true;
}

std::string TimeKey(const char* name) {
    return std::string("ajustes.") + name;
}

}  // namespace

void SettingModules::Start() {
    if (!Recall())
        RandomColors();
}

Status SettingModules::Remember() {
    if (!preferences)
        return {};
    PreferenceStore& store = *preferences;
    if (const ColorPalette* on = colorOnPalette.Get())
        TRY(store.SetString(OnKey, Chosen(*on)));
    if (const ColorPalette* off = colorOffPalette.Get())
        TRY(store.SetString(OffKey, Chosen(*off)));
    for (auto [name, field] :
         {std::pair{"espera", &timeoutField}, std::pair{"entre", &beetwenTimeField},
          std::pair{"duracion", &durationField}}) {
        if (const InputFieldTime* time = field->Get())
            TRY(store.SetInt(TimeKey(name), static_cast<int>(time->time())));
    }
    TRY(store.SetInt(EndKey, _indexModoFinalizacion));
    if (const InputField* count = cantEncendidoField.Get())
        TRY(store.SetString(CountKey, count->text));
    for (auto [key, field] :
         {std::pair{PlayerAKey, &jugadorAField}, std::pair{PlayerBKey, &jugadorBField}}) {
        if (const InputField* name = field->Get())
            TRY(store.SetString(key, name->text));
    }
    return {};
}

bool SettingModules::Recall() {
    if (!preferences)
        return false;
    const PreferenceStore& store = *preferences;
    for (auto [name, field] :
         {std::pair{"espera", &timeoutField}, std::pair{"entre", &beetwenTimeField},
          std::pair{"duracion", &durationField}}) {
        std::optional<int> seconds = store.GetInt(TimeKey(name));
        InputFieldTime* time = field->Get();
        if (!seconds || !time || *seconds < 0 || *seconds > 99 * 60 + 59)
            continue;  // a value no field could hold was not written by us: keep the default
        if (InputField* minutes = time->minutesField.Get())
            minutes->text = WholeNumber::TwoDigits(*seconds / 60);
        if (InputField* rest = time->secondsField.Get())
            rest->text = WholeNumber::TwoDigits(*seconds % 60);
    }
    if (auto count = store.GetString(CountKey); count && cantEncendidoField)
        cantEncendidoField->text = *count;
    for (auto [key, field] :
         {std::pair{PlayerAKey, &jugadorAField}, std::pair{PlayerBKey, &jugadorBField}}) {
        if (auto name = store.GetString(key); name && *field)
            (*field)->text = *name;
    }
    if (auto end = store.GetInt(EndKey); end && modoFinalizacionToggleGroup) {
        Object& toggles = modoFinalizacionToggleGroup->GetObject();
        if (*end >= 0 && static_cast<std::size_t>(*end) < toggles.ChildCount()) {
            if (Toggle* toggle =
                    toggles.Child(static_cast<std::size_t>(*end)).GetComponent<Toggle>())
                toggle->SetIsOn(true);
        }
    }
    ColorPalette* on = colorOnPalette.Get();
    ColorPalette* off = colorOffPalette.Get();
    auto onList = store.GetString(OnKey), offList = store.GetString(OffKey);
    if (!on || !off || !onList || !offList)
        return false;
    const bool chosen = Choose(*on, *onList);
    return Choose(*off, *offList) && chosen;
}

void SettingModules::RandomColors() {
    ColorPalette* on = colorOnPalette.Get();
    ColorPalette* off = colorOffPalette.Get();
    if (!on || !off)
        return;
    int onCount = static_cast<int>(on->colors.size());
    int offCount = static_cast<int>(off->colors.size());
    if (onCount == 0 || offCount == 0)
        return;
    // The run's seed decides them, unless a test scripted the draw.
    if (!_randomRange) {
        RandomSource* chance = Engine::Current().Service<RandomSource>();
        _randomRange = chance ? chance->Stream("colours") : UnseededRandomRange();
    }
    int a = _randomRange(0, onCount);
    int b = _randomRange(0, offCount);
    // A rest palette of one colour has no other position to offer: keep the draw rather than
    // redraw for ever.
    while (b == a && offCount > 1)
        b = _randomRange(0, offCount);
    on->SetItemActive(a);
    off->SetItemActive(b);
}

void SettingModules::ChangeFinishMode() {
    ToggleGroup* group = modoFinalizacionToggleGroup.Get();
    if (!group)
        return;
    Toggle* chosen = group->GetFirstActiveToggle();
    if (!chosen)
        return;  // no mode chosen: keep the current one
    _indexModoFinalizacion = chosen->GetObject().SiblingIndex();
    for (std::size_t i = 0; i < groupModoFinalizacion.size(); ++i) {
        if (Object* panel = groupModoFinalizacion[i].Get())
            panel->SetActive(static_cast<int>(i) == _indexModoFinalizacion);
    }
}

}  // namespace Brellix
