#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

#include "game/SymbolDraw.h"

namespace Brellix {
namespace {

TEST(SymbolDrawTest, EveryValueDiffersAndStaysInRange) {
    RandomRange random = UnseededRandomRange();
    for (int run = 0; run < 200; ++run) {
        std::vector<int> letters = SymbolDraw::Distinct(25, 'A', 'Z', random);
        ASSERT_EQ(letters.size(), 25u);
        EXPECT_EQ(std::set<int>(letters.begin(), letters.end()).size(), 25u);
        for (int l : letters)
            ASSERT_TRUE(l >= 'A' && l <= 'Z') << l;
    }
    std::vector<int> numbers = SymbolDraw::Distinct(99, 1, 99, random);
    std::sort(numbers.begin(), numbers.end());
    std::vector<int> all(99);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(numbers, all) << "99 tiles use every number from 1 to 99, never 0";
}

TEST(SymbolDrawTest, EachDrawPicksAmongTheValuesLeft) {
    std::vector<std::pair<int, int>> ranges;
    std::vector<int> picks = {2, 0, 1};
    std::size_t next = 0;
    RandomRange scripted = [&](int lo, int hi) {
        ranges.push_back({lo, hi});
        return picks[next++];
    };
    EXPECT_EQ(SymbolDraw::Distinct(3, 10, 13, scripted), (std::vector<int>{12, 10, 13}));
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{0, 4}, {0, 3}, {0, 2}}))
        << "a bounded number of draws, however unlucky";
}

TEST(SymbolDrawTest, MoreValuesThanTheRangeHoldsGiveNone) {
    RandomRange random = UnseededRandomRange();
    EXPECT_TRUE(SymbolDraw::Distinct(27, 'A', 'Z', random).empty());
    EXPECT_TRUE(SymbolDraw::Distinct(0, 1, 99, random).empty());
    EXPECT_EQ(SymbolDraw::Distinct(26, 'A', 'Z', random).size(), 26u);
}

}  // namespace
}  // namespace Brellix
