// The browser's frame clock: 60 steps a second whatever the display's refresh, one
// step per call on a jittery 60 Hz display, and a bounded catch-up after a stall.
#include <gtest/gtest.h>

#include <cmath>

#include "app/frame_clock.h"

namespace {

// Calls at a display rate of hz for seconds, each call moved by a jitter that
// alternates between +j and -j milliseconds. Returns the steps in total and the
// smallest and largest count of one call after the first.
struct ClockRun {
    int total = 0;
    int fewest = 1 << 30;
    int most = 0;
};

ClockRun Drive(double hz, double seconds, double jitterMs)
{
    FrameClock clock;
    ClockRun run;
    const int calls = (int)std::lround(hz * seconds);
    for (int i = 0; i <= calls; i++) {
        const double jitter = (i % 2 == 0 ? 1.0 : -1.0) * jitterMs;
        const int steps = AdvanceFrameClock(clock, 5000.0 + i * 1000.0 / hz + jitter);
        if (i == 0) continue;  // the first call steps once and starts the clock
        run.total += steps;
        if (steps < run.fewest) run.fewest = steps;
        if (steps > run.most) run.most = steps;
    }
    return run;
}

TEST(FrameClock, SixtyStepsASecondAtEveryRefreshRate)
{
    struct Case {
        double hz, jitterMs;
        int fewest, most;  // steps of one call
    };
    const Case cases[] = {
        {60.0, 0.0, 1, 1},  {60.0, 0.6, 1, 1},  // a jittery 60 Hz display never doubles or skips
        {59.94, 0.3, 0, 1}, {30.0, 0.5, 2, 2},  // a half-rate display steps twice a call
        {75.0, 0.4, 0, 1},  {120.0, 0.3, 0, 1}, {144.0, 0.3, 0, 1},
        {240.0, 0.2, 0, 1}, {50.0, 0.0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        const ClockRun run = Drive(c.hz, 10.0, c.jitterMs);
        EXPECT_NEAR(run.total, 600, 1);
        EXPECT_GE(run.fewest, c.fewest);
        EXPECT_LE(run.most, c.most);
    }
}

TEST(FrameClock, FirstCallStepsOnce)
{
    FrameClock clock;
    EXPECT_EQ(AdvanceFrameClock(clock, 123456.0), 1);
    EXPECT_EQ(AdvanceFrameClock(clock, 123456.0 + 1000.0 / 60.0), 1);
}

TEST(FrameClock, StallCatchesUpAFewStepsAndLetsTheRestGo)
{
    FrameClock clock;
    double t = 0.0;
    AdvanceFrameClock(clock, t);
    t += 1000.0 / 60.0;
    EXPECT_EQ(AdvanceFrameClock(clock, t), 1);
    t += 3000.0;  // a hidden tab: three seconds without a call
    EXPECT_EQ(AdvanceFrameClock(clock, t), FRAME_CLOCK_MAX_STEPS);
    // The lost time is gone: the next calls at 60 Hz step once each again.
    for (int i = 0; i < 10; i++) {
        t += 1000.0 / 60.0;
        EXPECT_EQ(AdvanceFrameClock(clock, t), 1) << i;
    }
}

TEST(FrameClock, ClockGoingBackGivesNoSteps)
{
    FrameClock clock;
    AdvanceFrameClock(clock, 1000.0);
    EXPECT_EQ(AdvanceFrameClock(clock, 900.0), 0);
    // Time counts again from the call that went back.
    EXPECT_EQ(AdvanceFrameClock(clock, 900.0 + 1000.0 / 60.0), 1);
}

}  // namespace
