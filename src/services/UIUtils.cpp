#include "services/UIUtils.h"

#include <string>

#include "link/UDPConnection.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"

namespace Brellix {

void UIUtils::LoadScene(std::string_view name) {
    if (!Engine::Current().Screens().Load(name)) {
        Log::Warning("No existe la pantalla " + std::string(name));
    }
}

void UIUtils::LoadScene(int index) {
    if (!Engine::Current().Screens().Load(index)) {
        Log::Warning("No existe la pantalla " + std::to_string(index));
    }
}

void UIUtils::Restart() {
    LoadScene(Engine::Current().Screens().CurrentIndex());
}

void UIUtils::ApplicationExit() {
    Engine::Current().Quit();
}

void UIUtils::DestroyConnection() {
    if (UDPConnection* connection = UDPConnection::Current().Get())
        connection->GetObject().Destroy();
}

void UIUtils::Back() {
    onBack.Invoke();
}

void UIUtils::Update() {
    if (Input::GetKeyDown(KeyCode::Escape))
        Back();
}

}  // namespace Brellix
