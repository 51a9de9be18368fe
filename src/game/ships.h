// ships.h — ships (paddles): geometry and sizes, steering from the InputFrame, the
// serve, guns and shots, and the computer players (demo pilot, demo re-serve, and the
// computer that plays player 2 by writing player 2's inputs).
#pragma once

#include <cstdint>  // int32_t

#include "game/game.h"          // Game, Ship, Shot
#include "input/input_frame.h"  // InputFrame

// Start geometry: x 283, normal size, speed 6 (nextSide keeps its value).
void InitShip(Ship& ship);

// size 0 normal (74), 1 small (38), 2 large (105); does not move the ship.
void SetShipSize(Ship& ship, int32_t size);

// Keeps x within minX..maxX (maxX wins when the limits cross).
void ClampShip(Ship& ship);

// Moves by d pixels (-d when reversed), then clamps.
void MoveShip(Ship& ship, int32_t d);

// Ship 1 from the player-1 inputs (outside a demo), ship 2 from the player-2 inputs.
void SteerShips(Game& game, const InputFrame& input);

// A fire press starts play: STATE_PLAY, the level's ball speed, balls launched.
void Serve(Game& game);

// The gun of player's ship (0 or 1): cooldown, firing, one big shot per pickup.
void FireGuns(Game& game, const InputFrame& input, int32_t player);

// Each shot hits at most one monster per frame.
void ShotsHitMonsters(Game& game);

// Shots climb 4 pixels and hit bricks; the array is then compacted.
void MoveShots(Game& game);

// One shot against the brick under its point; 1 when the shot stopped.
int32_t ShotHitsBrick(Game& game, Shot& shot);

// The demo pilot: ship 1 (and ship 2 in a two-player demo) jumps under its ball.
void DemoSteer(Game& game);

// In a demo, a player out of balls is served again at once, without losing a life.
void DemoServeAgain(Game& game);

// The computer as player 2: writes the player-2 fields of input (called by the
// dispatcher before the step; only when mode > 0).
void ComputerPlayer2(const Game& game, InputFrame& input);

// Converts a float input term to an integer by truncation toward zero, saturating
// far outside the playfield and mapping NaN to 0 (the conversion itself would be
// undefined there).
int32_t TruncateInput(float v);
