#include <gtest/gtest.h>

#include <vector>

#include "services/RandomRange.h"

namespace Brellix {
namespace {

std::vector<int> Draws(RandomRange random, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(random(0, 1000));
    return out;
}

TEST(RandomSource, OneSeedGivesTheSameStreamsWhateverElseIsDrawn) {
    RandomSource first(7), second(7);
    const std::vector<int> sequences = Draws(first.Stream("sequences"), 20);
    // The other run draws colours in between: its sequences do not move.
    Draws(second.Stream("colours"), 5);
    EXPECT_EQ(Draws(second.Stream("sequences"), 20), sequences);
    EXPECT_NE(Draws(first.Stream("colours"), 20), Draws(RandomSource(7).Stream("sequences"), 20))
        << "each purpose has a stream of its own";
    EXPECT_NE(Draws(RandomSource(8).Stream("sequences"), 20), sequences) << "another seed";
}

TEST(RandomSource, AStreamContinuesGameAfterGame) {
    RandomSource source(7);
    const std::vector<int> game1 = Draws(source.Stream("sequences"), 20);
    const std::vector<int> game2 = Draws(source.Stream("sequences"), 20);
    EXPECT_NE(game1, game2) << "the next game is not the last one again";
    RandomSource again(7);
    std::vector<int> both = Draws(again.Stream("sequences"), 40);
    EXPECT_EQ(std::vector<int>(both.begin() + 20, both.end()), game2);
}

TEST(RandomSource, WithoutASeedOneIsDrawnAndKept) {
    RandomSource source(0);
    EXPECT_NE(source.seed(), 0u);
    RandomSource same(source.seed());
    EXPECT_EQ(Draws(same.Stream("cards"), 10), Draws(source.Stream("cards"), 10));
}

}  // namespace
}  // namespace Brellix
