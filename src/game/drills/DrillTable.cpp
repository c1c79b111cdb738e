#include "game/drills/DrillTable.h"

#include <algorithm>

#include "game/AllOutRounds.h"
#include "game/DuelRounds.h"
#include "game/GameManager.h"
#include "game/MemoryRounds.h"
#include "game/SingleTargetRounds.h"
#include "platform/text/ValueReading.h"
#include "setup/SettingModules.h"

namespace Brellix {

namespace {

using Style = SingleTargetRounds::Style;
using Refusal = std::optional<std::string>;

// More tiles than symbols: such a sequence cannot give every module its own.
constexpr int MaxLetterTiles = 25;
constexpr int MaxNumberTiles = 99;

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return "";
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::vector<Color> ChosenOnColours(const SettingModules& setting) {
    return setting.colorOnPalette ? setting.colorOnPalette->selectColor() : std::vector<Color>{};
}

// ---- The drills' own settings ------------------------------------------------------------------

Refusal ReadGoNoGo(const SettingModules& setting, GameSettings& s) {
    if (const InputField* field = setting.noIrField.Get()) {
        std::optional<int> percent = GameSettings::NoGoPercentOf(field->text);
        if (!percent)
            return GameSettings::NoGoShareOutOfRange;
        s.noGoPercent = *percent;
    }
    const std::vector<Color> on = ChosenOnColours(setting);
    if (on.size() < 2)
        return GameSettings::NoGoColors;
    s.goColor = on[0];
    s.noGoColor = on[1];
    return std::nullopt;
}

Refusal ReadFocus(const SettingModules& setting, GameSettings& s) {
    if (const InputField* field = setting.focoField.Get();
        field && field->text.find_first_not_of(" \t") != std::string::npos) {
        std::optional<std::int32_t> count = ValueReading::Int32(field->text);
        if (!count || *count < 1)
            return GameSettings::DistractorsNotWhole;
        s.distractors = *count;
    }
    const std::vector<Color> on = ChosenOnColours(setting);
    if (on.size() < 2)
        return GameSettings::FocusColors;
    s.distractorColors.assign(on.begin() + 1, on.end());
    return std::nullopt;
}

Refusal ReadMemory(const SettingModules& setting, GameSettings& s) {
    if (const InputField* field = setting.memoriaField.Get()) {
        std::optional<double> show = GameSettings::ShowTimeOf(field->text);
        if (!show)
            return GameSettings::ShowTimeOutOfRange;
        s.showTime = *show;
    }
    return std::nullopt;
}

Refusal ReadDuel(const SettingModules& setting, GameSettings& s) {
    const std::vector<Color> on = ChosenOnColours(setting);
    if (on.size() < 2)
        return GameSettings::DuelColors;
    s.playerColors = {on[0], on[1]};
    const std::array<Ref<InputField>, 2> names{setting.jugadorAField, setting.jugadorBField};
    for (std::size_t p = 0; p < names.size(); ++p) {
        std::string name = names[p] ? Trimmed(names[p]->text) : "";
        if (!name.empty())
            s.players[p] = std::move(name);
    }
    if (s.players[0] == s.players[1])
        return GameSettings::DuelSameNames;
    return std::nullopt;
}

// ---- The single-target drills' styles ----------------------------------------------------------

TilePlan Coloured(std::vector<Color> on, const GameSettings& s, bool coachClicks = false) {
    return {true, std::move(on), s.offColor, coachClicks};
}

Style Coach() {
    return {[](SequenceDealer::Palette& p, const GameSettings& s) {
                p.on = s.onColors;
                return Coloured(s.onColors, s, true);
            },
            {}};
}

Style Colours() {
    return {[](SequenceDealer::Palette& p, const GameSettings& s) {
                p.on = s.onColors;
                return Coloured(s.onColors, s);
            },
            [](SingleTargetRounds& r, const std::vector<int>& modules, double now) {
                r.LightAndArm(r.dealer().Colour(modules, r.board().restColor()), now);
            }};
}

Style Symbols(NetCode code, int maxTiles, int first, int last) {
    Style style{[](SequenceDealer::Palette&, const GameSettings&) { return TilePlan{false, {}, Color::Clear(), false}; },
                [=](SingleTargetRounds& r, const std::vector<int>& modules, double now) {
                    r.ShowSymbols(modules, maxTiles, first, last, code, now);
                }};
    style.restsReturningModules = false;
    return style;
}

Style GoNoGo() {
    Style style{[](SequenceDealer::Palette& p, const GameSettings& s) {
                    p.go = s.goColor;
                    p.noGo = s.noGoColor;
                    p.noGoPercent = s.noGoPercent;
                    return Coloured({s.goColor}, s);
                },
                [](SingleTargetRounds& r, const std::vector<int>& modules, double now) {
                    r.LightAndArm(r.dealer().GoNoGo(modules), now);
                }};
    style.goNoGo = true;
    style.restsReturningModules = false;
    return style;
}

Style Focus() {
    Style style{[](SequenceDealer::Palette& p, const GameSettings& s) {
                    p.go = s.onColors.front();
                    p.distractors = s.distractorColors;
                    p.distractorCount = s.distractors;
                    return Coloured({s.onColors.front()}, s);
                },
                [](SingleTargetRounds& r, const std::vector<int>& modules, double now) {
                    r.LightAndArm(r.dealer().Focus(modules), now);
                }};
    style.restsReturningModules = false;
    return style;
}

std::function<std::unique_ptr<Rounds>(RoundsParts)> SingleTarget(Style style) {
    return [style](RoundsParts parts) -> std::unique_ptr<Rounds> {
        return std::make_unique<SingleTargetRounds>(std::move(parts), style);
    };
}

template <class Kind>
std::unique_ptr<Rounds> Make(RoundsParts parts) {
    return std::make_unique<Kind>(std::move(parts));
}

template <auto Method>
Callback Step(GameManager& game) {
    return Callback::Of<Method>(&game);
}

std::vector<Drill> BuiltIn() {
    auto facts = [](GameMode mode) { return DrillCatalog::Of(mode); };
    return {
        {facts(GameMode::Manual), true, {}, SingleTarget(Coach()), {}},
        {facts(GameMode::Colores),
         true,
         {},
         SingleTarget(Colours()),
         Step<&GameManager::RandomColorGame>},
        {facts(GameMode::Letras),
         false,
         {},
         SingleTarget(Symbols(NetCode::LetterGame, MaxLetterTiles, 'A', 'Z')),
         Step<&GameManager::RandomLettersGame>},
        {facts(GameMode::Numeros),
         false,
         {},
         SingleTarget(Symbols(NetCode::NumberGame, MaxNumberTiles, 1, 99)),
         Step<&GameManager::RandomNumbersGame>},
        {facts(GameMode::IrNoIr), true, ReadGoNoGo, SingleTarget(GoNoGo()), {}},
        {facts(GameMode::Todos), true, {}, Make<AllOutRounds>, {}},
        {facts(GameMode::Foco), true, ReadFocus, SingleTarget(Focus()), {}},
        {facts(GameMode::Memoria), true, ReadMemory, Make<MemoryRounds>, {}},
        {facts(GameMode::Duelo), true, ReadDuel, Make<DuelRounds>, {}},
    };
}

std::vector<Drill>& Drills() {
    static std::vector<Drill> drills = BuiltIn();
    return drills;
}

}  // namespace

const Drill* DrillTable::Of(GameMode mode) {
    for (const Drill& drill : Drills())
        if (drill.facts.mode == mode)
            return &drill;
    return nullptr;
}

std::vector<const Drill*> DrillTable::All() {
    std::vector<const Drill*> all;
    for (const Drill& drill : Drills())
        all.push_back(&drill);
    return all;
}

DrillTable::Registration::Registration(Drill drill) : _facts(drill.facts), _mode(drill.facts.mode) {
    Drills().push_back(std::move(drill));
}

DrillTable::Registration::~Registration() {
    std::erase_if(Drills(), [this](const Drill& d) { return d.facts.mode == _mode; });
}

}  // namespace Brellix
