// level_check.h — whether a level can be finished: it holds at least one brick that
// the level-complete test waits for, and a ball can get to every such brick. Called by
// the editor at every stroke (to mark the bricks out of reach) and for its level list,
// by korvane_levelpack for each level it packs, and by the level-pack tests.
#pragma once

#include <cstdint>  // int32_t, uint8_t

#include "game/game.h"  // CELL_COUNT, GRID_COLUMNS, BRICK_* (header only)

// Rows 0..25 are where a ball can meet a brick; from row 26 on (the ships' band) it
// never touches one. The flood of the check starts in row 25, under the wall.
constexpr int32_t CHECK_BALL_ROWS = 26;
// Cells that a ball thrown by a telepod can land in wholly: its top-left corner lands
// at x 212..428, y 100..316 of the canvas.
constexpr int32_t LANDING_FIRST_ROW = 6;
constexpr int32_t LANDING_LAST_ROW = 19;
constexpr int32_t LANDING_FIRST_COLUMN = 3;
constexpr int32_t LANDING_LAST_COLUMN = 9;

struct LevelCheck {
    uint8_t unreachable[CELL_COUNT];  // 1: a brick to destroy that no ball can get to
    int32_t bricksToDestroy;          // bricks the level-complete test waits for
    int32_t unreachableCount;         // how many of them are out of reach
    int32_t finishable;               // 1: bricksToDestroy > 0 and unreachableCount == 0
};

// Hit points that a brick code gives: the low five bits, with bits 3 and 4 counted as
// 0 for a transparent brick; 0 and 1 as they are, anything more is four hit points.
int32_t CodeHitPoints(uint8_t code);

// 1 when the level-complete test waits for the brick: a present brick (code 1..254)
// that is neither indestructible nor a telepod and has hit points.
int32_t BrickMustBeDestroyed(uint8_t code);

// Checks the 390 codes of one level record. Reachable cells: every cell that is not
// indestructible and is connected (up, down, left, right) to the cells of row 25 that
// are not; once any reachable cell holds a telepod, every cell of the landing zone that
// is not indestructible is reachable too, and the flood goes on from there. Every other
// brick, transparent or of an unusual type, lets the flood through (a ball or a shot
// clears it). Takes well under a microsecond.
void CheckLevelFinishable(const uint8_t* record, LevelCheck& out);
