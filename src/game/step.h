// step.h — the game step: one frame of a game in progress in its fixed order, the
// scoring rule, the loss of a life, option drops and the developer test wall.
#pragma once

#include <cstdint>  // int32_t

#include "game/game.h"          // Game
#include "input/input_frame.h"  // InputFrame

// Advances the game by one frame (called by TickMatch, in STATE_SERVE, STATE_PLAY and
// STATE_LIFE_LOST). All effects are in game, game.state, its generator and its sound list
// included. Allocates nothing.
void StepGame(Game& game, const InputFrame& input);

// The one scoring rule: units (+1 medium, +2 hard, doubled under point x2) x 10 points
// to player 1's fields, or to player 2's in a duel when player is 1; can grant an
// extra life when allowExtraLife is 1.
void AddScore(Game& game, int32_t player, int32_t units, int32_t allowExtraLife);

// A player ran out of balls: options end, the paying ships are reset, a life is taken.
void LoseLife(Game& game);

// The skill's minimum frames between two dropped options (60 for 0 or less).
int32_t TimeBetweenOptions(const Game& game);

// The option drop that follows the destruction of cell by a ball or a shot of owner.
void DropOption(Game& game, int32_t cell, int32_t owner);

// Lays out the developer test wall (F9).
void DevTestLayout(Game& game);

// Asks for a sound effect (SFX_*): appended to game.sounds, which the presentation plays
// after the frame; beyond MAX_FRAME_SOUNDS in one frame it is dropped.
void QueueGameSfx(Game& game, int32_t effect);
