// random.h — the game's own random generator: three 16-bit words, seeded once
// with fixed values and stepped once per frame by the dispatcher, so the values a
// game receives depend on how many frames have passed since start-up.
#pragma once

#include <cstdint>  // uint16_t, uint32_t, uint64_t

// Sets the three state words to their fixed start values (14741, 426, 15398).
void SeedRandom();

// Advances the generator by one step and returns the new third word (0..65535).
uint32_t RandomStep();

// A uniformly distributed integer from 0 to n inclusive; consumes at least one step.
uint32_t RandomUpTo(uint32_t n);

// The three state words, read by the replay recorder when a game starts and set again
// by the replay player, so that a replayed game receives the same draws.
struct RandomState {
    uint16_t a, b, c;
};
RandomState GetRandomState();
void SetRandomState(const RandomState& state);

// Steps taken since the program started (every RandomStep, those of RandomUpTo too).
// The replay recorder counts the steps made outside the game step with it.
uint64_t RandomStepCount();
