#include "screens/ConfirmPanel.h"

#include <utility>

#include "platform/ui/UiFactory.h"
#include "screens/AppLook.h"

namespace Brellix {

ConfirmPanel& ConfirmPanel::Build(Object& canvas) {
    Image& shade =
        UiFactory::Panel(canvas, "Confirmar", {0, 0, 720, 1280}, Color{0.05f, 0.06f, 0.08f, 0.7f});
    Object& overlay = shade.GetObject();
    ConfirmPanel& panel = overlay.AddComponent<ConfirmPanel>();
    Image& box = UiFactory::Panel(overlay, "Caja", {50, 430, 620, 420}, Color::White());
    box.cornerRadius = 24;
    Object& inside = box.GetObject();
    Text& question = UiFactory::Label(inside, "Pregunta", {30, 30, 560, 230}, "", 36);
    question.wrap = true;
    Button& no =
        UiFactory::MakeButton(inside, "Cancelar", {30, 290, 265, 100}, "Cancelar", AppLook::Muted);
    Button& yes = UiFactory::MakeButton(inside, "Aceptar", {325, 290, 265, 100}, "Aceptar",
                                        AppLook::ErrorColor);
    no.onClick.AddListener(panel, [&panel] { panel.Cancel(); });
    yes.onClick.AddListener(panel, [&panel] { panel.Accept(); });
    panel.questionText = question;
    panel.yesButton = yes;
    panel.yesLabel = yes.GetObject().Find("Text")->GetComponent<Text>();
    panel.noButton = no;
    overlay.SetActive(false);
    return panel;
}

void ConfirmPanel::Ask(std::string question, std::string yesText, std::function<void()> yes) {
    if (Text* text = questionText.Get())
        text->text = std::move(question);
    if (Text* label = yesLabel.Get())
        label->text = std::move(yesText);
    _yes = std::move(yes);
    GetObject().SetActive(true);
}

void ConfirmPanel::Cancel() {
    _yes = nullptr;
    GetObject().SetActive(false);
}

void ConfirmPanel::Accept() {
    std::function<void()> yes = std::move(_yes);
    Cancel();
    if (yes)
        yes();
}

}  // namespace Brellix
