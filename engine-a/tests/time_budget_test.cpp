#include <gtest/gtest.h>

#include "front/time_budget.h"

namespace varnok {
namespace {

TEST(TimeBudget, IncrementRuleOfTheStartPosition) {
    // 60 s + 1 s at move 1: R = 58.9999941, N = 49, A = 2.2678342, B = 2.267.
    const ClockBudget b = clockBudget(60.0, 1.0, 0, 1, ClockSettings{});
    EXPECT_NEAR(b.seconds, 2.254, 1e-9);
    EXPECT_EQ(b.timeLimitPercent, 600);
}

TEST(TimeBudget, MovesToGoRuleTruncatesThePercent) {
    // M = 20.0000136, X = 54: 269.99998 percent becomes 269.
    const ClockBudget b = clockBudget(60.0, 0.0, 1, 1, ClockSettings{});
    EXPECT_NEAR(b.seconds, 19.9870136, 1e-6);
    EXPECT_EQ(b.timeLimitPercent, 269);
}

TEST(TimeBudget, FloorsAndAdjustments) {
    // A bare "go": no time at all gives the floor.
    EXPECT_DOUBLE_EQ(clockBudget(0, 0, 0, 1, ClockSettings{}).seconds, 0.001);
    EXPECT_DOUBLE_EQ(clockBudget(0, 0, 10, 1, ClockSettings{}).seconds, 0.005);
    // Later in the game N no longer grows: a larger share of the clock.
    EXPECT_GT(clockBudget(60.0, 1.0, 0, 30, ClockSettings{}).seconds, 2.254);
    // Aggressiveness shrinks N; a ponder credit adds 30 percent before the cut.
    EXPECT_GT(clockBudget(60.0, 1.0, 0, 1, ClockSettings{10, 9, false}).seconds, 2.254);
    EXPECT_NEAR(clockBudget(60.0, 1.0, 0, 1, ClockSettings{10, 0, true}).seconds, 2.948 - 0.013, 1e-9);
    // No more than T / 6.6 ever, whatever the increment.
    EXPECT_LE(clockBudget(6.6, 30.0, 0, 1, ClockSettings{0, 0, false}).seconds, 1.0);
    // Beyond 40 moves to go the share is simply doubled.
    EXPECT_NEAR(clockBudget(84.0, 0, 82, 1, ClockSettings{}).seconds, 2.0 - 0.013, 1e-9);
}

}  // namespace
}  // namespace varnok
