// step_game.cpp — StepGame at its worst: 20 balls (iron and ghost among them), 5
// monsters, 20 shots, 8 falling capsules and a wall of mixed brick types. Every timed
// step starts from the same snapshot; the per-step median and p99 are reported, and a
// counting operator new shows that the step allocates nothing.
#include <benchmark/benchmark.h>

#include <algorithm>  // std::sort
#include <chrono>     // steady_clock
#include <cstdio>     // printf
#include <cstdlib>    // malloc, free
#include <new>        // operator new
#include <vector>     // std::vector (samples, outside the timed step)

#include "game/game.h"          // Game
#include "game/step.h"          // StepGame
#include "input/input_frame.h"  // InputFrame
#include "worst_game.h"         // BuildWorstCase

//----------------------------------------------------------------------------------
// Counting allocator
//----------------------------------------------------------------------------------
static long gAllocations = 0;

void* operator new(std::size_t n)
{
    gAllocations++;
    void* p = malloc(n ? n : 1);
    if (!p) abort();
    return p;
}
void* operator new[](std::size_t n)
{
    return operator new(n);
}
void operator delete(void* p) noexcept
{
    free(p);
}
void operator delete[](void* p) noexcept
{
    free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    free(p);
}

namespace {

Game gSnapshot, gGame;

void BM_StepGameWorstCase(benchmark::State& state)
{
    BuildWorstCase(gSnapshot);
    InputFrame input;
    input.padSpeedFactor = 1.4f;
    input.right = 1;
    std::vector<double> samples;
    samples.reserve(1 << 20);
    long allocationsInSteps = 0;
    for (auto _ : state) {
        gGame = gSnapshot;
        const long before = gAllocations;
        const auto t0 = std::chrono::steady_clock::now();
        StepGame(gGame, input);
        const auto t1 = std::chrono::steady_clock::now();
        allocationsInSteps += gAllocations - before;
        const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        state.SetIterationTime(us * 1e-6);
        if (samples.size() < samples.capacity()) samples.push_back(us);
        benchmark::DoNotOptimize(gGame.frame);
    }
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    const double p99 = samples[(samples.size() * 99) / 100];
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
    state.counters["allocs_in_steps"] = (double)allocationsInSteps;
    printf(
        "StepGame worst case: %zu steps, median %.3f us, p99 %.3f us, allocations in steps %ld\n",
        samples.size(), median, p99, allocationsInSteps);
}
BENCHMARK(BM_StepGameWorstCase)->UseManualTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
