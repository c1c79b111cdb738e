#include "scripted/WindowScript.h"

#include "platform/cli/OptionCheck.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameHooks.h"
#include "sim/DemoModules.h"

namespace Brellix {

WindowScript::WindowScript(CLI::App& app) {
    app.add_option("--simulate", _simulate,
                   "Módulos virtuales para la central, en loopback (sin la opción: los de "
                   "«Módulos de demostración»; 0: ninguno)")
        ->check(OptionCheck::Whole(0, 16));
    const auto pointer = OptionCheck::Form("X,Y@FOTOGRAMA", [](const std::string& text) {
        return ScriptedPointer::Parse(text, SdlEvents::PointerAction::Click).has_value();
    });
    app.add_option("--click", _pointer[0].second,
                   "Un clic en X,Y (píxeles de la ventana) en el fotograma N, X,Y@N")
        ->check(pointer)
        ->group("Pruebas");
    app.add_option("--press", _pointer[1].second, "Pulsa el botón, X,Y@N")
        ->check(pointer)
        ->group("Pruebas");
    app.add_option("--move", _pointer[2].second, "Mueve el puntero, X,Y@N")
        ->check(pointer)
        ->group("Pruebas");
    app.add_option("--release", _pointer[3].second, "Suelta el botón, X,Y@N")
        ->check(pointer)
        ->group("Pruebas");
    app.add_flag("--press-when-armed", _pressWhenArmed,
                 "En la pantalla remota, un clic en el botón cada vez que se arma")
        ->group("Pruebas");
    app.add_option("--capture", _captures,
                   "Guarda el fotograma N como PNG, ARCHIVO@N (relativo a la carpeta actual)")
        ->check(OptionCheck::Form(
            "ARCHIVO@FOTOGRAMA",
            [](const std::string& text) { return ScriptedCaptures::Parse(text).has_value(); }))
        ->group("Pruebas");
    const auto wait = [](bool shown) {
        return OptionCheck::Form("NOMBRE@FOTOGRAMA", [shown](const std::string& text) {
            return ScriptTimeline::Parse(text, shown).has_value();
        });
    };
    app.add_option("--wait-shown", _waitsShown,
                   "Antes del fotograma N, el guion espera a que se vea el objeto NOMBRE, NOMBRE@N "
                   "(los fotogramas de espera no cuentan)")
        ->check(wait(true))
        ->group("Pruebas");
    app.add_option("--wait-hidden", _waitsHidden,
                   "Antes del fotograma N, el guion espera a que no se vea ningún objeto NOMBRE, "
                   "NOMBRE@N")
        ->check(wait(false))
        ->group("Pruebas");
}

std::uint64_t WindowScript::Register(FrameHooks& hooks, std::uint64_t frames) {
    // Every text below was checked when the command line was read.
    if (_simulate) {
        // Read when the hub screen opens, which is never before the first frame.
        hooks.Add([count = *_simulate](Engine& engine) {
            if (auto* demo = engine.Service<DemoModules>())
                demo->asked = count;
        });
    }
    std::vector<ScriptTimeline::Wait> waits;
    for (const std::string& text : _waitsShown)
        waits.push_back(*ScriptTimeline::Parse(text, true));
    for (const std::string& text : _waitsHidden)
        waits.push_back(*ScriptTimeline::Parse(text, false));
    // Without waits the script's frames are the engine's, and the loop keeps the run's length.
    const std::uint64_t loopFrames = waits.empty() ? frames : 0;
    _timeline.emplace(std::move(waits), loopFrames == 0 ? frames : 0);
    hooks.Add([this](Engine& engine) { _timeline->AfterFrame(engine); });
    std::vector<ScriptedPointer::Event> events;
    for (const auto& [action, texts] : _pointer)
        for (const std::string& text : texts)
            events.push_back(*ScriptedPointer::Parse(text, action));
    if (!events.empty()) {
        _pointerDriver.emplace(std::move(events));
        hooks.Add([this](Engine&) {
            if (auto coming = _timeline->Coming())
                _pointerDriver->AfterFrame(*coming);
        });
    }
    std::vector<ScriptedCaptures::Capture> captures;
    for (const std::string& text : _captures)
        captures.push_back(*ScriptedCaptures::Parse(text));
    if (!captures.empty()) {
        _captureDriver.emplace(std::move(captures));
        hooks.Add([this](Engine&) {
            if (auto coming = _timeline->Coming())
                _captureDriver->AfterFrame(*coming);
        });
    }
    if (_pressWhenArmed) {
        _presser.emplace();
        hooks.Add([this](Engine& engine) { _presser->AfterFrame(engine); });
    }
    return loopFrames;
}

}  // namespace Brellix
