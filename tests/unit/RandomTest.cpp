/*
 * Checks that the seeded generator repeats its sequence and keeps to its bounds.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"

using engine::Random;

TEST(Random, SameSeedSameSequenceAndRangesHoldTheirBounds) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i)
        first.push_back(Random::Range(0, 4));
    Random::InitState(42);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Random::Range(0, 4), first[static_cast<std::size_t>(i)]);
    EXPECT_NE(std::find(first.begin(), first.end(), 3), first.end());
    EXPECT_EQ(std::find(first.begin(), first.end(), 4), first.end());  // the maximum is excluded
    // An empty integer range returns its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        float v = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(v, -1.0f);
        // The float overload may return its maximum, unlike the integer one, where 4 must never
        // appear.
        EXPECT_LE(v, 1.0f);
    }
}
