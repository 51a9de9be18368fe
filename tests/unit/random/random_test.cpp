// The generator's fixed sequences from its start values.
#include <gtest/gtest.h>

#include "base/random.h"

// Pins the generator to exact numbers. Its state is shared, so each test calls SeedRandom first
// and does not depend on what ran before.
TEST(Random, FirstEightStepsFromTheStartValues)
{
    SeedRandom();
    const uint32_t expected[8] = {38824, 20469, 37581, 48216, 28161, 15502, 32979, 41495};
    for (uint32_t e : expected) EXPECT_EQ(RandomStep(), e);
}

TEST(Random, EightDrawsUpToNine)
{
    SeedRandom();
    // These match the low four bits of the steps above, skipping values over 9: 38824 gives 8,
    // 20469 gives 5, 37581 gives 13 and drops out, 48216 gives 8.
    const uint32_t expected[8] = {8, 5, 8, 1, 3, 7, 5, 4};
    for (uint32_t e : expected) EXPECT_EQ(RandomUpTo(9), e);
}

TEST(Random, BoundZeroStillConsumesAStep)
{
    SeedRandom();
    EXPECT_EQ(RandomUpTo(0), 0u);
    EXPECT_EQ(RandomStep(), 20469u);  // the second value of the sequence
}

TEST(Random, DrawsStayWithinSmallBounds)
{
    SeedRandom();
    for (int i = 0; i < 2000; i++) {
        EXPECT_LE(RandomUpTo(1), 1u);
        EXPECT_LE(RandomUpTo(2), 2u);
    }
}
