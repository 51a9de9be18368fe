// The generator's fixed sequences from its start values.
#include <gtest/gtest.h>

#include "base/random.h"

TEST(Random, FirstEightStepsFromTheStartValues)
{
    RandomState r;  // a new record holds the start values
    const uint32_t expected[8] = {38824, 20469, 37581, 48216, 28161, 15502, 32979, 41495};
    for (uint32_t e : expected) EXPECT_EQ(RandomStep(r), e);
}

TEST(Random, EightDrawsUpToNine)
{
    RandomState r;
    const uint32_t expected[8] = {8, 5, 8, 1, 3, 7, 5, 4};
    for (uint32_t e : expected) EXPECT_EQ(RandomUpTo(r, 9), e);
}

TEST(Random, BoundZeroStillConsumesAStep)
{
    RandomState r;
    EXPECT_EQ(RandomUpTo(r, 0), 0u);
    EXPECT_EQ(RandomStep(r), 20469u);  // the second value of the sequence
}

TEST(Random, DrawsStayWithinSmallBounds)
{
    RandomState r;
    for (int i = 0; i < 2000; i++) {
        EXPECT_LE(RandomUpTo(r, 1), 1u);
        EXPECT_LE(RandomUpTo(r, 2), 2u);
    }
}

TEST(Random, TwoGeneratorsAreIndependentAndSeedingRestarts)
{
    // Steps of one record never move another: interleaved, each gives its own sequence.
    RandomState a, b;
    for (int i = 0; i < 5; i++) (void)RandomStep(a);
    const uint32_t expected[3] = {38824, 20469, 37581};
    for (uint32_t e : expected) {
        (void)RandomStep(a);
        EXPECT_EQ(RandomStep(b), e);
    }
    SeedRandom(a);
    EXPECT_EQ(RandomStep(a), 38824u);
}
