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
    Style style{[](SequenceDealer::Palette&, const GameSettings&) {
                    return TilePlan{false, {}, Color::Clear(), false};
                },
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

// ---- The rules that name their colours ---------------------------------------------------------

using ColourName = Drill::ColourName;

std::string FirstOnName(const GameSettings& s, const ColourName& name) {
    return s.onColors.empty() ? "" : name(s.onColors.front());
}

std::string GoNoGoRule(const GameSettings& s, const ColourName& name) {
    const std::string go = name(s.goColor), noGo = name(s.noGoColor);
    if (go.empty() || noGo.empty())
        return "";
    return "Ir: " + go + " · No ir: " + noGo + " (déjelo pasar)";
}

std::string FocusRule(const GameSettings& s, const ColourName& name) {
    const std::string own = FirstOnName(s, name);
    return own.empty() ? "" : "Toque solo el " + own + "; ignore los demás";
}

std::string AllOutRule(const GameSettings& s, const ColourName& name) {
    const std::string lit = FirstOnName(s, name);
    return lit.empty() ? "" : "Toque cada módulo en " + lit + " lo antes posible";
}

std::string MemoryRule(const GameSettings& s, const ColourName& name) {
    const std::string lit = FirstOnName(s, name);
    return lit.empty() ? "" : "Mire la secuencia en " + lit + " y tóquela en el mismo orden";
}

std::string DuelRule(const GameSettings& s, const ColourName& name) {
    const std::string a = name(s.playerColors[0]), b = name(s.playerColors[1]);
    if (a.empty() || b.empty())
        return "";
    return s.players[0] + ": " + a + " · " + s.players[1] + ": " + b;
}

// ---- What the athletes look for ----------------------------------------------------------------

std::vector<AthleteTask> GoNoGoAthlete(const GameSettings& s) {
    return {{.letPass = s.noGoColor}};
}

std::vector<AthleteTask> FocusAthlete(const GameSettings& s) {
    AthleteTask task;
    if (!s.onColors.empty())
        task.own = s.onColors.front();
    return {task};
}

std::vector<AthleteTask> AllOutAthlete(const GameSettings&) {
    return {{.everyLit = true}};
}

std::vector<AthleteTask> MemoryAthlete(const GameSettings&) {
    return {{.remembers = true}};
}

std::vector<AthleteTask> DuelAthletes(const GameSettings& s) {
    return {{.own = s.playerColors[0]}, {.own = s.playerColors[1]}};
}

std::vector<Drill> BuiltIn() {
    auto facts = [](GameMode mode) { return DrillCatalog::Of(mode); };
    return {
        {.facts = facts(GameMode::Manual), .makeRounds = SingleTarget(Coach())},
        {.facts = facts(GameMode::Colores),
         .makeRounds = SingleTarget(Colours()),
         .next = Step<&GameManager::RandomColorGame>},
        {.facts = facts(GameMode::Letras),
         .coloured = false,
         .makeRounds = SingleTarget(Symbols(NetCode::LetterGame, MaxLetterTiles, 'A', 'Z')),
         .next = Step<&GameManager::RandomLettersGame>},
        {.facts = facts(GameMode::Numeros),
         .coloured = false,
         .makeRounds = SingleTarget(Symbols(NetCode::NumberGame, MaxNumberTiles, 1, 99)),
         .next = Step<&GameManager::RandomNumbersGame>},
        {.facts = facts(GameMode::IrNoIr),
         .readSettings = ReadGoNoGo,
         .makeRounds = SingleTarget(GoNoGo()),
         .namedRule = GoNoGoRule,
         .athletes = GoNoGoAthlete,
         .ownSetting = OwnSetting{"noGoPercent", &SettingModules::noIrField}},
        {.facts = facts(GameMode::Todos),
         .makeRounds = Make<AllOutRounds>,
         .namedRule = AllOutRule,
         .athletes = AllOutAthlete},
        {.facts = facts(GameMode::Foco),
         .readSettings = ReadFocus,
         .makeRounds = SingleTarget(Focus()),
         .namedRule = FocusRule,
         .athletes = FocusAthlete,
         .ownSetting = OwnSetting{"distractors", &SettingModules::focoField}},
        {.facts = facts(GameMode::Memoria),
         .readSettings = ReadMemory,
         .makeRounds = Make<MemoryRounds>,
         .namedRule = MemoryRule,
         .athletes = MemoryAthlete,
         .ownSetting = OwnSetting{"showMs", &SettingModules::memoriaField}},
        {.facts = facts(GameMode::Duelo),
         .readSettings = ReadDuel,
         .makeRounds = Make<DuelRounds>,
         .namedRule = DuelRule,
         .athletes = DuelAthletes},
    };
}

std::vector<Drill>& Drills() {
    static std::vector<Drill> drills = BuiltIn();
    return drills;
}

}  // namespace

std::string Drill::RuleFor(const GameSettings& settings, const ColourName& colourName) const {
    std::string named = namedRule ? namedRule(settings, colourName) : "";
    return named.empty() ? std::string(facts.rule) : named;
}

std::vector<AthleteTask> Drill::AthletesFor(const GameSettings& settings) const {
    std::vector<AthleteTask> tasks = athletes ? athletes(settings) : std::vector<AthleteTask>{};
    if (tasks.empty())
        tasks.emplace_back();
    return tasks;
}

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
