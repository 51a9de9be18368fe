// monsters.h — monsters: when they come in (periodic clock by skill, "summon beast"),
// the per-level reset, "wrath of god", and their motion, brick rebounds and explosion.
#pragma once

#include <cstdint>  // int32_t, int64_t, uint64_t

#include "game/game.h"  // Game, Monster

// Built-in periods of the periodic appearance by skill entry (easy, medium, hard).
constexpr int32_t kMonsterPeriod[SKILL_COUNT] = {600, 500, 300};

// Frames between two periodic appearances for the game's skill.
int32_t MonsterPeriod(const Game& game);

// Once per frame of play: counts the clock and brings a monster in each period.
// 1 when a monster came in.
int32_t SpawnPeriodicMonster(Game& game);

// Option "summon beast": restarts the clock and brings a monster in at once.
int32_t SummonMonster(Game& game);

// Level setup for level n: empties the five slots, kind = (n - 1) AND 3.
void ResetMonsters(Game& game, int32_t n);

// Option "wrath of god": every live monster explodes (no points).
void KillAllMonsters(Game& game);

// One frame of motion (live monsters) or explosion (dying ones).
void MoveMonsters(Game& game);

// Each live monster rebounds off the first present cell it overlaps.
void ReboundMonsters(Game& game);

// Starts the explosion of a live monster.
void KillMonster(Monster& monster);

// Fills live with the slots of the living monsters in slot order; returns how many.
inline int32_t ListLiveMonsters(const Game& game, int32_t live[MAX_MONSTERS])
{
    int32_t count = 0;
    for (int32_t k = 0; k < MAX_MONSTERS; k++) {
        if (game.monsters[k].active) live[count++] = k;
    }
    return count;
}

// 1 when the point (px, py) lies in the monster's 32 x 32 box (m.x <= px < m.x + 32 and
// the same for y): one unsigned comparison per axis, in 64 bits so that no value wraps.
inline int32_t InsideMonster(const Monster& m, int32_t px, int32_t py)
{
    return ((uint64_t)((int64_t)px - m.x) < (uint64_t)MONSTER_SIZE &&
            (uint64_t)((int64_t)py - m.y) < (uint64_t)MONSTER_SIZE)
               ? 1
               : 0;
}
