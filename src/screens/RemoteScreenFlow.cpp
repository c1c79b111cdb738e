#include "screens/RemoteScreenFlow.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "screens/AppScreens.h"
#include "services/UIUtils.h"

namespace Brellix {

void RemoteScreenFlow::Start() {
    if (UDPClient* link = client.Get(); link && !hubHost.empty())
        link->ManualConnect(hubHost);
}

void RemoteScreenFlow::Leave() {
    UIUtils::DestroyConnection();
    Engine::Current().Screens().Load(AppScreens::StartScreenName);
}

}  // namespace Brellix
