// random.h — the game's own random generator: three 16-bit words, a value. The
// dispatcher keeps one in the program's record and steps it once per frame, so the
// values a game receives depend on how many frames passed before it started; every
// match draws from its own copy (Game.random), which nothing else touches.
#pragma once

#include <cstdint>  // uint16_t, uint32_t

// The three state words; a new record holds the fixed start values.
struct RandomState {
    uint16_t a = 14741, b = 426, c = 15398;
};

// Sets the three state words to their fixed start values (14741, 426, 15398).
void SeedRandom(RandomState& state);

// Advances the generator by one step and returns the new third word (0..65535).
uint32_t RandomStep(RandomState& state);

// A uniformly distributed integer from 0 to n inclusive; consumes at least one step.
uint32_t RandomUpTo(RandomState& state, uint32_t n);
