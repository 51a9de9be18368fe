// random.cpp — the three-word generator (see random.h).
#include "base/random.h"

void SeedRandom(RandomState& state)
{
    state = RandomState{};
}

uint32_t RandomStep(RandomState& state)
{
    const uint32_t t = (uint32_t)state.b + 71u;  // up to 17 bits
    const uint32_t carry = t >> 16;
    const uint32_t t16 = t & 0xFFFFu;
    const uint32_t newB = (2u * t16) & 0xFFFFu;
    const uint32_t v = (uint32_t)state.a + carry + 32111u;  // up to 17 bits
    const uint32_t newA = ((v >> 16) + v + state.c) & 0xFFFFu;
    const uint32_t newC = ((t16 >> 15) + state.c + newA) >> 1;  // the sum has up to 17 bits
    state.a = (uint16_t)newA;
    state.b = (uint16_t)newB;
    state.c = (uint16_t)newC;
    return newC;
}

uint32_t RandomUpTo(RandomState& state, uint32_t n)
{
    // The all-ones mask with as many bits as n has.
    uint32_t mask = 0;
    while (mask < n) mask = (mask << 1) | 1u;
    uint32_t r;
    do {
        r = RandomStep(state) & mask;
    } while (r > n);
    return r;
}
