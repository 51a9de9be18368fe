// frame_clock.h — the browser's frame clock: the page calls the program once per
// display refresh (30, 60, 75, 120, 144 Hz ...), and the game must still step exactly
// 60 times a second. The time since the last call goes into an accumulator that
// gives whole 1/60 s steps; a call that comes a little early (the refresh jitters by a
// fraction of a millisecond) still steps, and the time it borrowed is paid back by the
// next, so over any stretch the count of steps follows the clock. After a stall (a
// hidden tab, a long garbage collection) at most FRAME_CLOCK_MAX_STEPS are caught up;
// the rest of the lost time is let go, as the desktop's loop lets a late frame go.
#pragma once

#include <cstdint>  // int32_t

constexpr double FRAME_CLOCK_PERIOD_MS = 1000.0 / 60.0;
constexpr double FRAME_CLOCK_SLACK_MS = 2.0;  // a call this much early still steps
constexpr int32_t FRAME_CLOCK_MAX_STEPS = 4;  // steps caught up at most in one call

struct FrameClock {
    double lastMs = 0.0;  // time of the last call
    double owedMs = 0.0;  // time not yet stepped (negative: borrowed by an early step)
    int32_t started = 0;  // 0 until the first call
};

// The steps to run now, for a call at nowMs (a monotonic clock in milliseconds). The
// first call steps once.
int32_t AdvanceFrameClock(FrameClock& clock, double nowMs);
