#include "screens/RemoteScreenFlow.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/input/Input.h"
#include "screens/AppScreens.h"

namespace Brellix {

void RemoteScreenFlow::DestroyConnection() {
    if (UDPConnection* connection = UDPConnection::Current().Get())
        connection->GetObject().Destroy();
}

void RemoteScreenFlow::Start() {
    if (UDPClient* link = client.Get(); link && !hubHost.empty())
        link->ManualConnect(hubHost);
}

void RemoteScreenFlow::Update() {
    if (Input::GetKeyDown(KeyCode::Escape))
        Leave();
}

void RemoteScreenFlow::Leave() {
    DestroyConnection();
    Engine::Current().Screens().Load(AppScreens::StartScreenName);
}

}  // namespace Brellix
