// game_fixture.h — shared helpers of the game unit tests: a private folder with small
// level packs as the working directory, games built the way StartGame builds them,
// brick placement, scripted frames, and readers of the sound effects a game asked for.
#pragma once

#include <cstdint>  // int32_t, uint8_t
#include <vector>   // std::vector

#include "audio/sfx_bank.h"     // SFX_*
#include "game/game.h"          // Game
#include "input/input_frame.h"  // InputFrame

// The sound effects the game asked for since the last ClearSfx (its sound list, which
// StepGame appends to and only TickMatch empties).
void ClearSfx(Game& game);
std::vector<int32_t> SfxOf(const Game& game);
int32_t CountSfx(const Game& game, int32_t effect);

// World 0: "assets/levels/Korvane.lv0" with 80 levels, level n holding row 0 of code 33.
// World 1: only the second name "assets/levels/korvane.lv1", 2 levels.
// World 2: no pack.
constexpr uint8_t kPackBrick = 33;  // normal brick, 1 hit point, colour 0

// A fresh game as StartGame builds it: default configuration, level n, balls on ships.
// The sound bank is the spy.
void MakeGame(Game& game, int32_t mode, int32_t skill, int32_t world = 0, int32_t level = 1);

// Empties the brick wall (codes and cells).
void ClearWall(Game& game);

// Puts a brick code into cell idx (codes and cell set up as a level load does).
void SetBrick(Game& game, int32_t idx, uint8_t code);

// Cell index of column c, row r.
constexpr int32_t Cell(int32_t c, int32_t r)
{
    return r * 13 + c;
}

// One ball in slot i, active and free, at (x, y) with velocity (dx, dy).
void PutBall(Game& game, int32_t i, int32_t x, int32_t y, int32_t dx, int32_t dy,
             int32_t owner = 0);

// Steps the game n times with the same input.
void StepFrames(Game& game, const InputFrame& input, int32_t n);

// A brick far away that keeps the level from being complete.
void KeepLevelOpen(Game& game);
