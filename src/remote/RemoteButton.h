#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Brellix {

// The big face a player hits on a remote. Two flags live here and never touch each other:
// shown (the widget, its icon and its label enabled) and armed (the button interactable with one
// touch report attached). A press runs the report and disarms, so each arming reports once.
class RemoteButton : public Component {
  public:
    Ref<Image> iconImg;
    Ref<Text> buttonText;

    // The button widget on this object, found when the component is created.
    Button* buttonComponent() const { return _buttonComponent.Get(); }

    // Shows or hides the whole face; hidden, it is neither drawn nor pressable.
    void SetEnable(bool b);
    void SetColor(Color color);
    // Arms the button with `action`, replacing what an earlier arming attached.
    void SetOnClickListener(std::function<void()> action);

    bool IsShown() const;
    bool IsArmed() const;
    void SetText(std::string text);

  protected:
    void Awake() override;

  private:
    void Disarm();

    Ref<Button> _buttonComponent;
};

}  // namespace Brellix
