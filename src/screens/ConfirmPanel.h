#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace Brellix {

// A question over the whole screen before something is lost: the question, "Cancelar" and a
// button that goes ahead. While it is shown nothing under it takes a press.
class ConfirmPanel : public Component {
  public:
    Ref<Text> questionText;
    Ref<Button> yesButton;
    Ref<Text> yesLabel;
    Ref<Button> noButton;

    // Built as the last child of `canvas`, so it is drawn over every panel; hidden.
    static ConfirmPanel& Build(Object& canvas);

    // Shows `question`; `yes` runs (once) when the coach goes ahead.
    void Ask(std::string question, std::string yesText, std::function<void()> yes);
    // Hides the question; nothing runs.
    void Cancel();
    bool asking() const { return GetObject().activeSelf(); }

  private:
    void Accept();

    std::function<void()> _yes;
};

}  // namespace Brellix
