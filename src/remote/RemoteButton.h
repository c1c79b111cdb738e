#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/geometry/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Brellix {

// The big face a player hits on a remote. Two flags live here and never touch each other:
// shown (the widget, its icon and its label enabled) and armed (the button interactable with one
// touch report attached). A press runs the report and disarms, so each arming reports once.
//
// A verdict is shown over the face for VerdictSeconds (a green "Bien" or a red "Fallo"); what
// the hub sends meanwhile is kept and appears when the verdict ends, at once if it arms.
class RemoteButton : public Component {
  public:
    static constexpr float VerdictSeconds = 0.6f;
    static constexpr float VerdictFontSize = 160;
    static constexpr std::string_view CorrectText = "Bien";
    static constexpr std::string_view WrongText = "Fallo";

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

    void ShowVerdict(bool correct);
    bool VerdictShown() const { return _verdict; }
    // A new target was armed: the verdict on the last one gives way at once. A tint alone (the
    // hub putting every module out after its verdict) does not end it.
    void NextTarget();

  protected:
    void Awake() override;

  private:
    void Disarm();
    // Shows the face the hub asked for.
    void ApplyFace();
    void EndVerdict();
    Routine VerdictTimeout();

    Ref<Button> _buttonComponent;
    std::optional<Color> _color;  // none until the hub sets one: the layout's stays
    std::string _text;
    float _fontSize = 0;  // the label's own size, taken when the first verdict shows
    bool _verdict = false;
    RoutineId _verdictRoutine = 0;
};

}  // namespace Brellix
