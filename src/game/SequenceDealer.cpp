#include "game/SequenceDealer.h"

#include "game/DuelDraw.h"
#include "game/FocusDraw.h"
#include "game/MemoryDraw.h"
#include "game/SymbolDraw.h"

namespace Brellix {

int SequenceDealer::Draw(std::span<const int> modules) {
    return modules[static_cast<std::size_t>(_random(0, static_cast<int>(modules.size())))];
}

Color SequenceDealer::OnColor(const Color& otherwise) {
    if (palette.on.empty())
        return otherwise;
    return palette.on[static_cast<std::size_t>(_random(0, static_cast<int>(palette.on.size())))];
}

SequenceDealer::Deal SequenceDealer::Colour(std::span<const int> modules, const Color& otherwise) {
    if (modules.empty())
        return {};
    const int target = Draw(modules);
    return {target, {{target, OnColor(otherwise)}}, false};
}

SequenceDealer::Deal SequenceDealer::GoNoGo(std::span<const int> modules) {
    if (modules.empty())
        return {};
    const int target = Draw(modules);
    const bool noGo = _random(0, 100) < palette.noGoPercent;
    return {target, {{target, noGo ? palette.noGo : palette.go}}, noGo};
}

SequenceDealer::Deal SequenceDealer::Focus(std::span<const int> modules) {
    if (modules.empty())
        return {};
    // The draw numbers the modules 1..n: its k-th is modules[k - 1].
    const FocusDraw draw =
        FocusDraw::Draw(static_cast<int>(modules.size()), palette.distractorCount,
                        static_cast<int>(palette.distractors.size()), _random);
    auto moduleOf = [&](int drawn) { return modules[static_cast<std::size_t>(drawn - 1)]; };
    Deal deal{moduleOf(draw.target), {{moduleOf(draw.target), palette.go}}, false};
    for (const FocusDraw::Distractor& d : draw.distractors)
        deal.lit.push_back(
            {moduleOf(d.module), palette.distractors[static_cast<std::size_t>(d.color)]});
    return deal;
}

std::vector<SequenceDealer::Shown> SequenceDealer::Symbols(std::span<const int> modules, int first,
                                                           int last) {
    const std::vector<int> symbols =
        SymbolDraw::Distinct(static_cast<int>(modules.size()), first, last, _random);
    std::vector<Shown> shown;
    for (std::size_t j = 0; j < symbols.size() && j < modules.size(); ++j)
        shown.push_back({modules[j], symbols[j]});
    return shown;
}

std::vector<int> SequenceDealer::Memory(std::span<const int> modules, int length) {
    std::vector<int> shown;
    for (int drawn : MemoryDraw::Draw(length, static_cast<int>(modules.size()), _random))
        shown.push_back(modules[static_cast<std::size_t>(drawn - 1)]);
    return shown;
}

std::vector<SequenceDealer::Lit> SequenceDealer::Duel(std::span<const int> modules, int round) {
    std::vector<Lit> lit;
    for (const DuelDraw::Light& light :
         DuelDraw::Draw(static_cast<int>(modules.size()), round, _random).lights)
        lit.push_back({modules[static_cast<std::size_t>(light.module - 1)],
                       palette.players[static_cast<std::size_t>(light.player - 1)], light.player});
    return lit;
}

}  // namespace Brellix
