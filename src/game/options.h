// options.h — the 24 options (power-ups and penalties): their effects, the random
// choice of the option a destroyed brick drops, the reset of the options in force,
// and the ball operations options need (adding balls, teleporting a ball).
#pragma once

#include <cstdint>  // int32_t

#include "game/game.h"  // Game, Ball, Ship, OPTION_*

// Built-in drop weights (easy, medium, hard), used when every configured weight is 0.
// A weight w drops the drawn option with a chance of 1 in w; 0 never; negative ends the draw.
constexpr int32_t kBuiltInOptionWeights[OPTION_COUNT][SKILL_COUNT] = {
    {2, 3, 4}, {3, 4, 5}, {4, 5, 6}, {8, 9, 10}, {2, 3, 4}, {8, 9, 10},  // 0..5
    {1, 3, 4}, {2, 3, 4}, {2, 3, 4}, {5, 5, 6},  {2, 3, 4}, {5, 6, 7},   // 6..11
    {2, 3, 4}, {2, 3, 4}, {2, 3, 4}, {9, 10, 11}, {2, 3, 4}, {2, 3, 4},  // 12..17
    {2, 3, 4}, {3, 4, 5}, {2, 3, 4}, {2, 3, 4},  {2, 3, 4}, {2, 2, 2},   // 18..23
};
static_assert(sizeof(kBuiltInOptionWeights) / sizeof(kBuiltInOptionWeights[0]) == OPTION_COUNT,
              "one weight triple per option");

// English option names as the panel shows them (tools and logs; the game draws the
// localized texts).
constexpr const char* kOptionNames[OPTION_COUNT] = {
    "1 ball", "3 balls", "6 balls", "20 balls", "lost life", "new life", "big shoot", "slow",
    "fast", "iron ball", "telepod", "point x2", "small ship", "large ship", "reverse",
    "next level", "wrath of god", "magnetic", "summon beast", "ghost", "+100 pts", "-100 pts",
    "shoot", "collision",
};
static_assert(sizeof(kOptionNames) / sizeof(kOptionNames[0]) == OPTION_COUNT, "one name per option");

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
