#include "screens/DrillDecks.h"

#include "platform/ui/ColorContrast.h"

namespace Brellix {

std::vector<SinglePlayerMode::Card> DrillDecks::Letters() {
    std::vector<SinglePlayerMode::Card> deck;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        deck.push_back({std::string(1, letter)});
        if (letter == 'N')
            deck.push_back({"Ñ"});
    }
    return deck;
}

const std::vector<DrillDecks::NamedColour>& DrillDecks::Palette() {
    // Saturated and far apart, so no two are confused at a glance or under gym lighting.
    static const std::vector<NamedColour> palette{
        {"ROJO", {0.85f, 0.10f, 0.10f, 1}},    {"VERDE", {0.00f, 0.45f, 0.10f, 1}},
        {"AZUL", {0.10f, 0.25f, 0.85f, 1}},    {"AMARILLO", {1.00f, 0.85f, 0.00f, 1}},
        {"NARANJA", {1.00f, 0.50f, 0.00f, 1}}, {"MORADO", {0.50f, 0.10f, 0.70f, 1}},
        {"BLANCO", {1.00f, 1.00f, 1.00f, 1}},
    };
    return palette;
}

std::vector<SinglePlayerModeColors::Card> DrillDecks::Colours() {
    std::vector<SinglePlayerModeColors::Card> deck;
    for (const NamedColour& c : Palette())
        deck.push_back({c.name, c.color, ColorContrast::ReadableTextOn(c.color)});
    return deck;
}

std::vector<SinglePlayerModeColors::Card> DrillDecks::ColourConflict() {
    std::vector<SinglePlayerModeColors::Card> deck;
    for (const NamedColour& background : Palette()) {
        const Color ink = ColorContrast::ReadableTextOn(background.color);
        for (const NamedColour& word : Palette()) {
            // A word written in the colour it names ("BLANCO" in white) would give the answer.
            if (word.name != background.name && !(word.color == ink))
                deck.push_back({word.name, background.color, ink});
        }
    }
    return deck;
}

}  // namespace Brellix
