// frame_clock.cpp — whole 1/60 s steps from the display's calls (frame_clock.h).
#include "app/frame_clock.h"

int32_t AdvanceFrameClock(FrameClock& clock, double nowMs)
{
    if (!clock.started) {
        clock.started = 1;
        clock.lastMs = nowMs;
        clock.owedMs = 0.0;
        return 1;
    }
    double elapsed = nowMs - clock.lastMs;
    clock.lastMs = nowMs;
    if (elapsed < 0.0) elapsed = 0.0;  // a clock that went back gives no time
    clock.owedMs += elapsed;
    // A stall: keep the time of the steps caught up, let the rest go.
    const double most = FRAME_CLOCK_MAX_STEPS * FRAME_CLOCK_PERIOD_MS;
    if (clock.owedMs > most) clock.owedMs = most;
    int32_t steps = 0;
    while (steps < FRAME_CLOCK_MAX_STEPS &&
           clock.owedMs >= FRAME_CLOCK_PERIOD_MS - FRAME_CLOCK_SLACK_MS) {
        clock.owedMs -= FRAME_CLOCK_PERIOD_MS;
        steps++;
    }
    return steps;
}
