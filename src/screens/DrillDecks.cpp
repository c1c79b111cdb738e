#include "screens/DrillDecks.h"

#include <algorithm>
#include <cmath>

namespace Brellix {
namespace {

float Linear(float channel) {
    return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}

float Luminance(Color c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

}  // namespace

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
        deck.push_back({c.name, c.color, ReadableTextOn(c.color)});
    return deck;
}

std::vector<SinglePlayerModeColors::Card> DrillDecks::ColourConflict() {
    std::vector<SinglePlayerModeColors::Card> deck;
    for (const NamedColour& background : Palette()) {
        const Color ink = ReadableTextOn(background.color);
        for (const NamedColour& word : Palette()) {
            // A word written in the colour it names ("BLANCO" in white) would give the answer.
            if (word.name != background.name && !(word.color == ink))
                deck.push_back({word.name, background.color, ink});
        }
    }
    return deck;
}

Color DrillDecks::ReadableTextOn(Color background) {
    return ContrastRatio(background, Color::Black()) >= ContrastRatio(background, Color::White())
               ? Color::Black()
               : Color::White();
}

float DrillDecks::ContrastRatio(Color a, Color b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace Brellix
