#include "sim/VirtualPlayer.h"

#include <algorithm>

namespace Brellix {

namespace {

using Modules = std::vector<std::unique_ptr<VirtualModule>>;

// When the modules last changed what they show (a lighting, a tint); -1 before any did.
double LastShownAt(const Modules& modules) {
    double at = -1;
    for (const auto& m : modules)
        if (m->Connected())
            at = std::max({at, m->ArmedAt(), m->ColorChangedAt()});
    return at;
}

// Module indices in the order of the numbers the hub paired them as, not the order they joined
// it in: the same seed then touches the same modules of the board.
void ByPairingNumber(std::vector<int>& indices, const Modules& modules) {
    std::stable_sort(indices.begin(), indices.end(), [&modules](int a, int b) {
        return modules[static_cast<std::size_t>(a)]->PairingNumber() <
               modules[static_cast<std::size_t>(b)]->PairingNumber();
    });
}

float Brightness(std::uint32_t color) {
    float r = static_cast<float>(color >> 24 & 0xFF);
    float g = static_cast<float>(color >> 16 & 0xFF);
    float b = static_cast<float>(color >> 8 & 0xFF);
    float a = static_cast<float>(color & 0xFF);
    return (r + g + b) * a;
}

// A colour a person reads as a light that is on: some channel at 40 % or more.
bool LooksLit(std::uint32_t color) {
    const std::uint32_t brightest =
        std::max({color >> 24 & 0xFF, color >> 16 & 0xFF, color >> 8 & 0xFF});
    return (color & 0xFF) > 0 && brightest >= 102;
}

// Of the candidates, the one whose `key` is greatest.
template <class Key>
std::optional<int> Greatest(const std::vector<const VirtualModule*>& candidates, Key key) {
    const VirtualModule* best = nullptr;
    for (const VirtualModule* m : candidates) {
        if (!best || key(*m) > key(*best))
            best = m;
    }
    return best ? std::optional<int>(best->Index()) : std::nullopt;
}

}  // namespace

VirtualPlayer::VirtualPlayer(Settings settings, std::uint32_t seed)
    : _settings(settings), _random(seed) {}

std::optional<int> VirtualPlayer::FindTarget(const Modules& modules) {
    std::vector<const VirtualModule*> lit;
    std::vector<const VirtualModule*> withLetter;
    std::vector<const VirtualModule*> withNumber;
    for (auto& m : modules) {
        if (!m->Connected() || !m->Lit())
            continue;
        lit.push_back(m.get());
        if (m->Letter())
            withLetter.push_back(m.get());
        if (m->Number())
            withNumber.push_back(m.get());
    }
    if (lit.empty())
        return std::nullopt;
    if (!withLetter.empty())
        return Greatest(withLetter, [](const VirtualModule& m) { return *m.Letter(); });
    if (!withNumber.empty())
        return Greatest(withNumber, [](const VirtualModule& m) { return *m.Number(); });
    if (lit.size() == 1) {
        // Alone (the other modules in other hands or processes), a module stands out only by
        // looking lit: the rest colours a hub uses are dark, the lighting colours bright.
        const VirtualModule& only = *lit.front();
        return LooksLit(only.Color()) ? std::optional<int>(only.Index()) : std::nullopt;
    }

    // A colour nobody else shows stands out; among several, the one that changed last, then
    // the brightest.
    std::vector<const VirtualModule*> unique;
    for (const VirtualModule* m : lit) {
        bool shared = std::any_of(modules.begin(), modules.end(), [m](const auto& other) {
            return other.get() != m && other->Connected() && other->Color() == m->Color();
        });
        if (!shared)
            unique.push_back(m);
    }
    if (unique.empty())
        return std::nullopt;  // nothing stands out
    return Greatest(unique, [](const VirtualModule& m) {
        return std::pair(m.ColorChangedAt(), Brightness(m.Color()));
    });
}

std::optional<int> VirtualPlayer::LitIn(const Modules& modules, std::uint32_t color) {
    for (const auto& m : modules) {
        if (m->Connected() && m->Lit() && m->Color() == color)
            return m->Index();
    }
    return std::nullopt;
}

std::optional<int> VirtualPlayer::NextLit(const Modules& modules) {
    std::vector<int> lit;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const VirtualModule& m = *modules[i];
        if (m.Connected() && m.Lit() && _handled[i] != m.ArmSerial())
            lit.push_back(m.Index());
    }
    if (lit.empty())
        return std::nullopt;
    // The one planned stays the next until it is touched.
    if (_plan && std::find(lit.begin(), lit.end(), _plan->target) != lit.end())
        return _plan->target;
    ByPairingNumber(lit, modules);
    std::uniform_int_distribution<std::size_t> pick(0, lit.size() - 1);
    return lit[pick(_random)];
}

VirtualPlayer::Plan VirtualPlayer::NewPlan(int target, std::uint64_t serial, double armedAt,
                                           double now) {
    std::normal_distribution<double> reaction(_settings.reactionMean, _settings.reactionStdDev);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    double rt = std::max(_settings.reactionMin, reaction(_random));
    double roll = chance(_random);
    Intent intent = roll < _settings.missProbability                                ? Intent::Miss
                    : roll < _settings.missProbability + _settings.wrongProbability ? Intent::Wrong
                                                                                    : Intent::Right;
    return Plan{target, serial, std::max(armedAt, now) + rt, intent};
}

void VirtualPlayer::PumpMemory(double now, const Modules& modules) {
    _colorSeenAt.resize(modules.size(), -1);
    _serialAtTouch.resize(modules.size(), 0);
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const VirtualModule& m = *modules[i];
        if (m.ColorChangedAt() == _colorSeenAt[i])
            continue;
        _colorSeenAt[i] = m.ColorChangedAt();
        if (!LooksLit(m.Color()))
            continue;  // put out, or at rest
        if (_recalling) {
            // A lighting after the recall began: the next round's show.
            _shown.clear();
            _recalled = 0;
            _recalling = false;
            _plan.reset();
        }
        _shown.push_back(static_cast<int>(i));
        _shownAt = m.ColorChangedAt();
    }
    for (const auto& m : modules)
        _recalling = _recalling || (!_shown.empty() && m->Armed() && m->ArmedAt() > _shownAt);
    if (!_recalling || _recalled >= _shown.size())
        return;
    const int target = _shown[_recalled];
    const VirtualModule& t = *modules[static_cast<std::size_t>(target)];
    // Each step waits for the arming that follows the touch before.
    if (!t.Connected() || !t.Armed() || !(t.ArmedAt() > _shownAt) ||
        t.ArmSerial() == _serialAtTouch[static_cast<std::size_t>(target)])
        return;
    if (!_plan || _plan->target != target || _plan->serial != t.ArmSerial())
        _plan = NewPlan(target, t.ArmSerial(), t.ArmedAt(), now);
    if (now < _plan->touchAt)
        return;
    const Plan plan = *_plan;
    _plan.reset();
    for (std::size_t i = 0; i < modules.size(); ++i)
        _serialAtTouch[i] = modules[i]->ArmSerial();
    ++_recalled;
    Execute(plan, now, modules);
}

void VirtualPlayer::Pump(double now, const Modules& modules) {
    if (_settings.memory)
        return PumpMemory(now, modules);
    _handled.resize(modules.size(), 0);
    // What the hub shows reaches the modules a moment apart (a set's lights, a row of numbers),
    // and its answer to a touch a moment after the touch: the athlete takes the board in whole
    // before choosing, as a person sees it at once, so the choice and the draws behind it are
    // the seed's, not the order the messages happened to come in.
    const double shownAt = LastShownAt(modules);
    if (!_plan && now < std::max(shownAt, _touchedAt) + TakeInWithin)
        return;
    std::optional<int> target = _settings.allOut        ? NextLit(modules)
                                : _settings.targetColor ? LitIn(modules, *_settings.targetColor)
                                                        : FindTarget(modules);
    if (!target) {
        _plan.reset();  // the target went dark before the finger got there
        return;
    }
    const VirtualModule& t = *modules[static_cast<std::size_t>(*target)];
    if (_handled[static_cast<std::size_t>(*target)] == t.ArmSerial())
        return;
    if (!_plan || _plan->target != *target || _plan->serial != t.ArmSerial()) {
        // The reaction runs from the moment this module stood out, not from when it lit: one
        // that was lit all along becomes the target only once another has been touched. Taking
        // the board in is part of the reaction.
        _plan = NewPlan(*target, t.ArmSerial(), t.ArmedAt(), std::max(shownAt, _touchedAt));
        if (_settings.noGoColor && t.Color() == *_settings.noGoColor) {
            std::uniform_real_distribution<double> chance(0.0, 1.0);
            _plan->intent = chance(_random) < _settings.commissionProbability ? Intent::Right
                                                                              : Intent::Withhold;
        }
    }
    if (now >= _plan->touchAt) {
        Plan plan = *_plan;
        _plan.reset();
        _handled[static_cast<std::size_t>(plan.target)] = plan.serial;
        Execute(plan, now, modules);
    }
}

void VirtualPlayer::Execute(const Plan& plan, double now, const Modules& modules) {
    _touchedAt = now;
    VirtualModule& target = *modules[static_cast<std::size_t>(plan.target)];
    if (plan.intent == Intent::Withhold)
        return;
    if (plan.intent == Intent::Miss) {
        ++_misses;
        return;
    }
    if (plan.intent == Intent::Wrong) {
        std::vector<VirtualModule*> others;
        for (auto& m : modules) {
            if (m.get() != &target && m->Connected() && m->Armed())
                others.push_back(m.get());
        }
        std::stable_sort(others.begin(), others.end(), [](const auto* a, const auto* b) {
            return a->PairingNumber() < b->PairingNumber();
        });
        if (!others.empty()) {
            std::uniform_int_distribution<std::size_t> pick(0, others.size() - 1);
            others[pick(_random)]->Touch(now, plan.target, target.ArmedAt(), _settings.duelPlayer);
            return;
        }
    }
    target.Touch(now, plan.target, target.ArmedAt(), _settings.duelPlayer);
}

}  // namespace Brellix
