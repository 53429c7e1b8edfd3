/*
 * Pins two pure rules of the level end screen with tables of inputs, chosen at the edges where the
 * answer changes.
 */
#include <gtest/gtest.h>

#include "game/screens/LevelEnd.h"

namespace vexmoor {
namespace {

TEST(LevelEndRules, TheStreakLineFollowsItsBands) {
    struct Case {
        int streak;
        const char* text;
    };
    // Both ends of each band are listed: 0 to 3, 4 to 5, 6 to 7, 8 to 11, and 12 upwards.
    for (const Case c : {Case{0, "better than 1% players"}, Case{3, "better than 1% players"},
                         Case{4, "better than 20% players"}, Case{5, "better than 20% players"},
                         Case{6, "better than 30% players"}, Case{7, "better than 30% players"},
                         Case{8, "better than 40% players"}, Case{11, "better than 40% players"},
                         Case{12, "better than 50% players"}, Case{40, "better than 50% players"}})
        EXPECT_EQ(LevelEnd::BetterThan(c.streak), c.text) << c.streak;
}

TEST(LevelEndRules, TheChapterBarTargetIsAFractionAndSafeForEmptyChapters) {
    struct Case {
        int n, r;
        float target;
    };
    // The target is (n - r - 1) / n, so 3 and 1 give 1/3. It is 0 when n is not positive, which
    // avoids the division, and when r exceeds n, as with 3 and 5.
    for (const Case c : {Case{3, 2, 0.0f}, Case{3, 1, 1.0f / 3}, Case{3, 0, 2.0f / 3}, Case{4, 0, 0.75f},
                         Case{0, 0, 0.0f}, Case{-1, 0, 0.0f}, Case{3, 5, 0.0f}})
        EXPECT_FLOAT_EQ(LevelEnd::ChapterTarget(c.n, c.r), c.target) << c.n << " " << c.r;
}

}  // namespace
}  // namespace vexmoor
