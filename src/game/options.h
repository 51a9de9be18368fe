// options.h — the 24 options (power-ups and penalties): their effects, the random
// choice of the option a destroyed brick drops, the reset of the options in force,
// and the ball operations options need (adding balls, teleporting a ball).
#pragma once

#include <cstdint>  // int32_t

#include "game/game.h"  // Game, Ball, Ship, OPTION_* (content/option_catalogue.h: names, weights)

// A caught option o takes effect for receiver r (0 player 1, 1 player 2).
void ApplyOption(Game& game, int32_t option, int32_t receiver);

// The option a destroyed brick drops: 0..23, or 24 for none.
int32_t ChooseOption(Game& game);

// A random option number 0..23 from the game's generator, never the same as the one it
// drew last (game.lastPickedOption, which carries from game to game through the start).
int32_t PickRandomOption(Game& game);

// Ends the options in force (level start, lost life, clock run out); magnets stay.
void ResetOptions(Game& game);

// Adds up to n balls above the receiver's ship (free slots first).
void AddBalls(Game& game, int32_t n, int32_t receiver);

// Makes one ball slot a new rising ball above the ship.
void PlaceNewBall(Game& game, Ball& ball, const Ship& ship, int32_t owner);

// Moves the ball to a random place free of indestructible bricks (up to 64 tries).
void TeleportBall(Game& game, Ball& ball);
