// game_digest.h — a stable 64-bit digest of a whole Game (field by field, so padding and
// the sound-bank pointer never count) and a readable dump of it. korvane_simrun prints
// it; a replay file carries the digest of its game's end, and the replay player
// compares the replayed game with it.
#pragma once

#include <cstdint>  // uint64_t
#include <cstdio>   // FILE

#include "game/game.h"  // Game

uint64_t DigestGame(const Game& game);

// Writes every field of the game, one record per line.
void DumpGame(const Game& game, FILE* out);

// Bricks that must still be destroyed to finish the level.
int32_t BricksLeft(const Game& game);
