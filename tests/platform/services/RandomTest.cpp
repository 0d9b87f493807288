#include "platform/services/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::test {
namespace {

// Index and Pick draw exactly what Range(0, n) draws, so replacing one by the other keeps every seeded
// run the same.
TEST(Random, IndexAndPickDrawTheSameAsRangeFromZero) {
    Random a(42);
    Random b(42);
    const std::vector<int> list{10, 20, 30, 40, 50};
    for (int i = 0; i < 200; ++i) {
        const int n = 1 + i % 7;
        ASSERT_EQ(a.Index(static_cast<size_t>(n)), static_cast<size_t>(b.Range(0, n)));
        ASSERT_EQ(a.Pick(list), list[static_cast<size_t>(b.Range(0, static_cast<int>(list.size())))]);
    }
    EXPECT_EQ(a.Index(0), 0u);
}

TEST(RandomDeathTest, PickFromAnEmptyListIsAProgrammingError) {
    Random random(1);
    std::vector<int> empty;
    EXPECT_DEATH(random.Pick(empty), "fatal: Random::Pick from an empty list");
}

} // namespace
} // namespace platform::test
