// setup.h — game start and level setup: NewGame, ApplyConfiguration (the tuning copy),
// StartLevel (brick wall from the level pack, per-level resets, speeds) and
// PlaceServeBalls; also the per-level ball speed and speed-up period they derive.
#pragma once

#include <cstdint>  // int32_t, uint8_t

#include "game/game.h"  // Game, BrickCell

struct GameConfig;  // content/config.h
struct LevelPack;   // content/level_pack.h

// Clears the game and fills players, skill, starting lives, thresholds and ships. Its
// generator, last drawn option and pack's level count are the starter's to set.
void NewGame(Game& game, int32_t skill, int32_t mode);

// Copies the configuration's tuning values into the game's own copy (no range checks).
void ApplyConfiguration(Game& game, const GameConfig& config);

// Reads the world's pack whole (name 1, else name 2, as the game always has): 1 with
// pack filled, 0 when neither is a file of 31200 bytes. Whoever starts a match reads it
// once; a match never reads a file while it ticks.
int32_t LoadWorldPack(int32_t world, LevelPack& pack);

// Lays out level n (1..80) of a loaded pack and resets what belongs to one level. With
// no pack (null) or n outside 1..80, the grid is emptied and nothing else changes.
void StartLevelFromPack(Game& game, const LevelPack* pack, int32_t n);

// StartLevelFromPack with the world's pack read from its file now and its level count
// into game.packLevels: the tests' and the benches' way to set up a level.
void StartLevel(Game& game, int32_t n);

// The part of StartLevel after the load: the wall from game.codes as level n, and the
// per-level resets. The editor's test-play lays out the level being edited with it.
void LayOutLevel(Game& game, int32_t n);

// One held ball on ship 1 (and one on ship 2 in two-player games), ready to serve;
// in a demo they leave at once.
void PlaceServeBalls(Game& game);

// Sets up one cell (index 0..389) from its brick code.
void SetUpCell(BrickCell& cell, uint8_t code, int32_t index);

// Hit points that a brick code gives.
int32_t BrickHitPoints(uint8_t code);

// A configured start speed is used up to this many pixels a frame: a ball at that speed
// crosses the playfield in one frame already, and beyond it the serve's arithmetic (the
// ships' twice the speed, the rise of one more) would overflow.
constexpr int32_t BALL_SPEED_LIMIT = 1000;

// Ball speed of level n in pixels per frame (the serve uses the same value), at most
// BALL_SPEED_LIMIT.
int32_t LevelBallSpeed(const Game& game, int32_t n);

// Frames between two speed-ups of a ball in level n (at least 1).
int32_t LevelSpeedUpPeriod(const Game& game, int32_t n);
