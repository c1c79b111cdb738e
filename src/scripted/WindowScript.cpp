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
}

void WindowScript::Register(FrameHooks& hooks) {
    // Every text below was checked when the command line was read.
    if (_simulate) {
        // Read when the hub screen opens, which is never before the first frame.
        hooks.Add([count = *_simulate](Engine& engine) {
            if (auto* demo = engine.Service<DemoModules>())
                demo->asked = count;
        });
    }
    std::vector<ScriptedPointer::Event> events;
    for (const auto& [action, texts] : _pointer)
        for (const std::string& text : texts)
            events.push_back(*ScriptedPointer::Parse(text, action));
    if (!events.empty()) {
        _pointerDriver.emplace(std::move(events));
        hooks.Add([this](Engine& engine) { _pointerDriver->AfterFrame(engine); });
    }
    std::vector<ScriptedCaptures::Capture> captures;
    for (const std::string& text : _captures)
        captures.push_back(*ScriptedCaptures::Parse(text));
    if (!captures.empty()) {
        _captureDriver.emplace(std::move(captures));
        hooks.Add([this](Engine& engine) { _captureDriver->AfterFrame(engine); });
    }
    if (_pressWhenArmed) {
        _presser.emplace();
        hooks.Add([this](Engine& engine) { _presser->AfterFrame(engine); });
    }
}

}  // namespace Brellix
