#include "scripted/ScriptTimeline.h"

#include <cstdio>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/log/Log.h"

namespace Brellix {
namespace {

bool AnyShown(const Object& object, const std::string& name) {
    if (!object.activeSelf())
        return false;
    if (object.name() == name)
        return true;
    for (const auto& child : object.Children())
        if (AnyShown(*child, name))
            return true;
    return false;
}

}  // namespace

std::optional<ScriptTimeline::Wait> ScriptTimeline::Parse(const std::string& text, bool shown) {
    auto at = text.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 == text.size())
        return std::nullopt;
    unsigned long long frame = 0;
    char end = 0;
    if (std::sscanf(text.c_str() + at + 1, "%llu%c", &frame, &end) != 1 || frame == 0)
        return std::nullopt;
    return Wait{text.substr(0, at), frame, shown};
}

const ScriptTimeline::Wait* ScriptTimeline::Unmet(Engine& engine) const {
    for (const Wait& wait : _waits) {
        if (wait.frame != _coming)
            continue;
        bool shown = false;
        for (const auto& root : engine.GetScene().Roots())
            shown = shown || AnyShown(*root, wait.object);
        if (shown != wait.shown)
            return &wait;
    }
    return nullptr;
}

void ScriptTimeline::AfterFrame(Engine& engine) {
    if (_ended)
        return;
    if (!_held && ++_coming > _end && _end != 0) {
        _ended = true;
        engine.Quit();
        return;
    }
    const Wait* unmet = Unmet(engine);
    const double now = engine.GetClock().Now();
    if (unmet && !_held)
        _heldSince = now;
    _held = unmet != nullptr;
    if (_held && now - _heldSince > WaitLimit) {
        Log::Error("El guion esperó " + std::to_string(static_cast<int>(WaitLimit)) +
                   " s, antes de su fotograma " + std::to_string(_coming) + ", a que " +
                   (unmet->shown ? "se viera «" : "dejara de verse «") + unmet->object +
                   "», y termina");
        _ended = true;
        engine.Quit();
    }
}

}  // namespace Brellix
