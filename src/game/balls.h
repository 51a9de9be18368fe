// balls.h — ball physics: motion, wall / ship / brick bounces, the swept brick test,
// brick damage, the loop breaker and the periodic speed-up. Integer arithmetic only;
// the game step calls these in its fixed order and does the scoring and sounds.
#pragma once

#include <cstdint>  // int32_t

#include "game/game.h"  // Ball, Ship, BrickCell, Game

constexpr int32_t SWEEP_MAX_HITS = 8;      // entries of a SweepReport's hit lists
constexpr int32_t SWEEP_MAX_SAMPLES = 18;  // samples along one move

// Result of SweepBall.
struct SweepReport {
    int32_t hit = 0;    // 1: the ball met a brick that turns it (or an iron ball damaged one)
    int32_t first = 0;  // first such cell, -1 when none
    int32_t count = 0;  // entries in the two lists, 0..8
    int32_t cellsHit[SWEEP_MAX_HITS] = {};   // cells touched, in the order they were met
    int32_t destroyed[SWEEP_MAX_HITS] = {};  // 1 when that touch destroyed the brick
};

// Bounce table indexed by g = c + 4 q (c: 1 probe P solid, 2 probe Q solid, 3 both;
// q: 0 right+down, 1 left+down, 2 right+up, 3 left+up). 1 reverses dx, 2 dy, 3 both.
constexpr int32_t kBounceTurn[16] = {0, 1, 2, 3, 3, 1, 2, 3, 3, 2, 1, 3, 3, 2, 1, 3};
static_assert(sizeof(kBounceTurn) / sizeof(kBounceTurn[0]) == 16, "one turn per g");

// Starting state of a ball slot at (x, y), held; owner keeps its value.
void ResetBall(Ball& ball, int32_t x, int32_t y);

// One frame of motion of an active ball that is not held.
void MoveBall(Ball& ball);

// 1 when the ball is not rising and its middle row lies 12 pixels or more below the ships' top.
int32_t BallFellOut(const Ball& ball);

// Reverse one velocity component, then run the loop breaker.
void FlipX(Ball& ball);
void FlipY(Ball& ball);

// Looks one move ahead against the side walls (x 113..518) and the top (y <= 0).
void BounceOnWalls(Ball& ball);

// Bounce off a ship's top with its two 23-pixel end zones; magnetic (0/1) catches the ball.
void BounceOnShip(Ball& ball, const Ship& ship, int32_t magnetic);

// Swept test of the ball's next move against the 390 cells: damages bricks on the way
// and turns the ball by the bounce table. Reports at most 8 touches.
SweepReport SweepBall(Ball& ball, BrickCell* cells);

// The samples of the two probes along the ball's next move (arrays of 18 entries);
// returns their number n = max(|dx|, |dy|) + 1, at most 18. P is the top corner next
// to the leading corner, Q the bottom one.
int32_t SweepProbePath(const Ball& ball, int32_t* px, int32_t* py, int32_t* qx, int32_t* qy);

// Damages a brick; 1 when the hit destroyed it (present cleared), else 0.
int32_t DamageBrick(BrickCell& cell, int32_t amount);

// Cell index under a point of the brick band, -1 outside (x 112..527, y 0..415).
int32_t CellAtPoint(int32_t px, int32_t py);

// The periodic speed-up of every active ball (its clock runs only while it rises).
void SpeedUpBalls(Game& game);
