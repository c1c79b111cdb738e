#include "platform/engine/ErrorOr.h"

#include <gtest/gtest.h>

#include <memory>

namespace Brellix {
namespace {

ErrorOr<int> Half(int n) {
    if (n % 2 != 0)
        return Error{"impar: " + std::to_string(n)};
    return n / 2;
}

ErrorOr<int> Quarter(int n) {
    int half = TRY(Half(n));
    return TRY(Half(half));
}

Status Check(bool ok) {
    if (!ok)
        return Error{"falló"};
    return {};
}

Status CheckTwice(bool first, bool second, int& reached) {
    TRY(Check(first));
    ++reached;
    TRY(Check(second));
    ++reached;
    return {};
}

TEST(ErrorOrTest, TryPassesValuesOnAndStopsAtTheFirstError) {
    EXPECT_EQ(*Quarter(12), 3);
    ErrorOr<int> odd = Quarter(6);
    ASSERT_TRUE(odd.IsError());
    EXPECT_EQ(odd.GetError().message, "impar: 3") << "the second step's error comes back";

    int reached = 0;
    EXPECT_FALSE(CheckTwice(true, false, reached));
    EXPECT_EQ(reached, 1);
    reached = 0;
    EXPECT_TRUE(CheckTwice(true, true, reached));
    EXPECT_EQ(reached, 2);
}

TEST(ErrorOrTest, HoldsMoveOnlyValues) {
    auto make = []() -> ErrorOr<std::unique_ptr<int>> { return std::make_unique<int>(7); };
    auto use = [&]() -> ErrorOr<int> {
        std::unique_ptr<int> p = TRY(make());
        return *p;
    };
    EXPECT_EQ(*use(), 7);
}

}  // namespace
}  // namespace Brellix
