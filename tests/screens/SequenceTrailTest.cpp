#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/SequenceTrail.h"

namespace Brellix {
namespace {

std::vector<Secuencia> Targets(std::vector<int> nros) {
    std::vector<Secuencia> list;
    for (int nro : nros)
        list.emplace_back(nro, -1.0f, Secuencia::FailReason::Timeout);
    return list;
}

TEST(SequenceTrailTest, ShowsTheLatestTargetsOldestFirst) {
    struct Case {
        std::vector<int> nros;
        int limit;
        std::string text;
    };
    const Case cases[] = {
        {{}, 7, ""},
        {{3, 5, 1}, 7, "3, 5, 1"},
        {{1, 2, 3, 4, 5, 6, 7}, 7, "1, 2, 3, 4, 5, 6, 7"},
        {{9, 8, 1, 2, 3, 4, 5, 6, 12}, 7, "...1, 2, 3, 4, 5, 6, 12"},
        {{4}, 0, "..."},
        {{4, 2, 16}, 0, "..."},
        {{4, 2, 16}, 1, "...16"},
        {{4, 2, 16}, -1, "..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SequenceTrail::Text(Targets(c.nros), c.limit), c.text) << "limit " << c.limit;
}

}  // namespace
}  // namespace Brellix
