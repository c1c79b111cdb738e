#include "history/AthleteSuggestions.h"

#include "history/HistoryStore.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

namespace Brellix {

void AthleteSuggestions::Start() {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (Button* button = buttons[i].Get())
            button->onClick.AddListener(*this, [this, i] { Pick(i); });
    }
    if (InputField* field = input.Get())
        field->onValueChanged.AddListener(*this, &AthleteSuggestions::Suggest);
    Hide();
}

void AthleteSuggestions::Update() {
    // Coming back to the field offers the names for its text again.
    const InputField* field = input.Get();
    const bool focused = field && field->isFocused();
    if (focused && !_wasFocused)
        Suggest(field->text);
    _wasFocused = focused;
}

void AthleteSuggestions::Suggest(const std::string& typed) {
    _shown.clear();
    HistoryStore* store = recorder ? recorder->Reader() : nullptr;
    if (store && !typed.empty()) {
        auto names = store->NamesStartingWith(typed, static_cast<int>(buttons.size()) + 1);
        if (names) {
            for (std::string& name : *names) {
                if (name != typed && _shown.size() < buttons.size())
                    _shown.push_back(std::move(name));
            }
        }
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Button* button = buttons[i].Get();
        if (!button)
            continue;
        const bool shown = i < _shown.size();
        button->GetObject().SetActive(shown);
        if (Text* label = button->GetObject().GetComponentInChildren<Text>(); label && shown)
            label->text = _shown[i];
    }
}

void AthleteSuggestions::Pick(std::size_t index) {
    if (index >= _shown.size())
        return;
    const std::string name = _shown[index];
    if (InputField* field = input.Get()) {
        field->text = name;
        field->onEndEdit.Invoke(name);
    }
    Hide();
}

void AthleteSuggestions::Hide() {
    _shown.clear();
    for (const Ref<Button>& button : buttons)
        if (Button* b = button.Get())
            b->GetObject().SetActive(false);
}

}  // namespace Brellix
