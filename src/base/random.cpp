// random.cpp — the three-word generator (see random.h).
#include "base/random.h"

//----------------------------------------------------------------------------------
// Module state
//----------------------------------------------------------------------------------
static uint16_t randA = 14741;
static uint16_t randB = 426;
static uint16_t randC = 15398;
static uint64_t stepCount = 0;  // every step of the run, for the replay recorder

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
void SeedRandom()
{
    randA = 14741;
    randB = 426;
    randC = 15398;
}

uint32_t RandomStep()
{
    const uint32_t t = (uint32_t)randB + 71u;  // up to 17 bits
    const uint32_t carry = t >> 16;
    const uint32_t t16 = t & 0xFFFFu;
    const uint32_t newB = (2u * t16) & 0xFFFFu;
    const uint32_t v = (uint32_t)randA + carry + 32111u;  // up to 17 bits
    const uint32_t newA = ((v >> 16) + v + randC) & 0xFFFFu;
    const uint32_t newC = ((t16 >> 15) + randC + newA) >> 1;  // the sum has up to 17 bits
    randA = (uint16_t)newA;
    randB = (uint16_t)newB;
    randC = (uint16_t)newC;
    stepCount++;
    return newC;
}

uint32_t RandomUpTo(uint32_t n)
{
    // The all-ones mask with as many bits as n has.
    uint32_t mask = 0;
    while (mask < n) mask = (mask << 1) | 1u;
    uint32_t r;
    do {
        r = RandomStep() & mask;
    } while (r > n);
    return r;
}

RandomState GetRandomState()
{
    return RandomState{randA, randB, randC};
}

void SetRandomState(const RandomState& state)
{
    randA = state.a;
    randB = state.b;
    randC = state.c;
}

uint64_t RandomStepCount()
{
    return stepCount;
}
