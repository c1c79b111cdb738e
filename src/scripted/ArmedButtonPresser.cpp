#include "scripted/ArmedButtonPresser.h"

#include "platform/desktop/SdlEvents.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "remote/RemoteButton.h"
#include "screens/RemoteScreen.h"

namespace Brellix {

void ArmedButtonPresser::AfterFrame(Engine& engine) {
    if (engine.Screens().CurrentName() != RemoteScreen::Name)
        return;
    Object* root = engine.GetScene().FindRoot(RemoteScreen::Name);
    Canvas* canvas = root ? root->GetComponent<Canvas>() : nullptr;
    Object* face = root ? root->Find("BotonRemoto") : nullptr;
    RemoteButton* button = face ? face->GetComponent<RemoteButton>() : nullptr;
    RectTransform* rect = face ? face->GetComponent<RectTransform>() : nullptr;
    if (button && button->IsShown())
        NoteFace(*button);
    if (!canvas || !button || !rect || !button->IsShown() || !button->IsArmed()) {
        _pushed = false;
        return;
    }
    const std::uint64_t frame = engine.FrameCount();
    if (_pushed && frame - _pushedAt < RetryFrames)
        return;
    SdlEvents::PushPointer(SdlEvents::PointerAction::Click,
                           canvas->ReferenceToScreen(rect->WorldRect().center()));
    _pushed = true;
    _pushedAt = frame;
}

void ArmedButtonPresser::NoteFace(const RemoteButton& button) {
    const Text* label = button.buttonText.Get();
    if (!label || label->text.empty() || label->text == _face)
        return;
    _face = label->text;
    Log::Info("Prueba: el botón remoto muestra «" + _face + "»");
}

}  // namespace Brellix
