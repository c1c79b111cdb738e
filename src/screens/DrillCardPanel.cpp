#include "screens/DrillCardPanel.h"

#include <cctype>

#include "platform/audio/AudioSource.h"
#include "platform/ui/UiFactory.h"
#include "screens/AppLook.h"
#include "screens/DrillAssets.h"
#include "screens/DrillDecks.h"
#include "singleplayer/SinglePlayerModeColors.h"
#include "singleplayer/SinglePlayerModeLetters.h"
#include "singleplayer/SinglePlayerModeNumbers.h"
#include "singleplayer/SinglePlayerModePictures.h"

namespace Brellix {
namespace {

constexpr Color Backdrop{0.12f, 0.12f, 0.14f, 1};
// Under the back button's row, as on the other screens.
constexpr Rect CardRect{20, 96, 680, 1164};

// A white card with one big dark character or number on it.
Text& TextCard(Object& panel) {
    auto& card = UiFactory::Panel(panel, DrillCardPanel::CardName, CardRect, Color::White());
    card.cornerRadius = 24;
    auto& text = UiFactory::Label(card.GetObject(), "Texto",
                                  {0, 0, CardRect.width, CardRect.height}, "", 560);
    text.bold = true;
    text.wrap = false;
    return text;
}

Event<>& Letters(Object& panel) {
    auto& mode = panel.AddComponent<SinglePlayerModeLetters>();
    mode.SetCards(DrillDecks::Letters());
    mode.letterText = TextCard(panel);
    return mode.onStopRandom;
}

Event<>& Numbers(Object& panel) {
    auto& mode = panel.AddComponent<SinglePlayerModeNumbers>();  // 1 to 9
    mode.numberText = TextCard(panel);
    return mode.onStopRandom;
}

Event<>& Pictures(Object& panel) {
    auto& card = UiFactory::Panel(panel, DrillCardPanel::CardName, CardRect, Color::Black());
    card.cornerRadius = 24;
    auto& picture = UiFactory::Panel(card.GetObject(), "Imagen",
                                     {40, 40, CardRect.width - 80, CardRect.height - 80});
    picture.color = Color::White();  // untinted: the pictures are white on black
    picture.preserveAspect = true;
    auto& mode = panel.AddComponent<SinglePlayerModePictures>();
    mode.SetCards(DrillAssets::Pictures());
    mode.pictureImage = picture;
    return mode.onStopRandom;
}

Event<>& Colours(Object& panel, std::vector<SinglePlayerModeColors::Card> deck) {
    Button& card = UiFactory::MakeButton(panel, DrillCardPanel::CardName, CardRect, "");
    auto& label = *card.GetObject().Find("Text")->GetComponent<Text>();
    label.fontSize = 120;
    label.bold = true;
    label.wrap = false;
    auto& mode = panel.AddComponent<SinglePlayerModeColors>();
    mode.cardButton = card;
    mode.cardBackgroundImage = card.GetObject().GetComponent<Image>();
    mode.cardNameText = label;
    mode.audioSource = panel.AddComponent<AudioSource>();
    // Each card's voice names its background's colour.
    auto clips = DrillAssets::ClipsByColour();
    for (SinglePlayerModeColors::Card& c : deck) {
        for (const DrillDecks::NamedColour& colour : DrillDecks::Palette()) {
            if (!(colour.color == c.backgroundColor))
                continue;
            std::string file;
            for (char ch : colour.name)
                file += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (auto it = clips.find(file); it != clips.end())
                c.voice = it->second;
        }
    }
    mode.cards = std::move(deck);
    mode.audioClips = DrillAssets::Clips();
    return mode.onStopRandom;
}

Event<>& AddMode(Object& panel, DrillKind kind) {
    switch (kind) {
        case DrillKind::Letters:
            return Letters(panel);
        case DrillKind::Numbers:
            return Numbers(panel);
        case DrillKind::Pictures:
            return Pictures(panel);
        case DrillKind::Colours:
            return Colours(panel, DrillDecks::Colours());
        case DrillKind::ColourConflict:
            return Colours(panel, DrillDecks::ColourConflict());
    }
    return Letters(panel);
}

}  // namespace

DrillCardPanel::Built DrillCardPanel::Build(Object& canvas, DrillKind kind) {
    Object& panel = UiFactory::Panel(canvas, Name, {0, 0, 720, 1280}, Backdrop).GetObject();
    panel.SetActive(false);
    Event<>& onStopRandom = AddMode(panel, kind);
    Button& back =
        UiFactory::MakeButton(panel, "Volver", AppLook::BackRect, "Volver", AppLook::Muted);
    return {panel, onStopRandom, back};
}

}  // namespace Brellix
