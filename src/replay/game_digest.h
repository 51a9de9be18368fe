// game_digest.h — stable 64-bit digests, field by field (so padding never counts):
// DigestMatch of every field of a Match, its Game's generator, last option and sounds
// included; DigestGameV1, the digest the replay files of format 1 carry (the Game's rule
// fields as they were when that format was made); and a readable dump of a Game.
// korvane_simrun prints them; the replay player compares the replayed game with the
// digest its file recorded.
#pragma once

#include <cstdint>  // uint64_t
#include <cstdio>   // FILE

#include "game/game.h"   // Game
#include "game/match.h"  // Match

// Every field of the match but the pack pointer (the pack is the match's content, not its
// state) and the Game's picture and pictureWorld (the level's look, which the presentation
// sets from the player's look file after a level set-up and the step never reads).
uint64_t DigestMatch(const Match& match);

// The format-1 digest: the Game without its generator, last drawn option, pack level
// count and sounds. Kept as it is for the replays of that format and for comparing runs
// of korvane_simrun with those of before.
uint64_t DigestGameV1(const Game& game);

// Writes every field of the game, one record per line.
void DumpGame(const Game& game, FILE* out);

// Bricks that must still be destroyed to finish the level.
int32_t BricksLeft(const Game& game);
