// Finishability of a level: what the level waits for, and which of those bricks a ball
// can get to, on small drawn walls.
#include "levels/level_check.h"  // CheckLevelFinishable, BrickMustBeDestroyed, CodeHitPoints

#include <gtest/gtest.h>

#include <cstring>  // strlen
#include <string>   // std::string
#include <vector>   // std::vector

#include "levels/level_source.h"  // BrickCode

namespace {

// Cells of a drawn wall: '.' empty, 'a' a brick a ball can reach, 'X' a brick it cannot,
// '#' indestructible, '@' telepod, 'w' transparent, 'o' a normal brick without hit points.
uint8_t CodeOf(char ch)
{
    switch (ch) {
    case 'a':
    case 'X': return BrickCode(0, BRICK_NORMAL, 1);
    case '#': return BrickCode(0, BRICK_INDESTRUCTIBLE, 0);
    case '@': return BrickCode(1, BRICK_TELEPOD, 0);
    case 'w': return BrickCode(2, BRICK_TRANSPARENT, 1);
    case 'o': return BrickCode(3, BRICK_NORMAL, 0);
    default: return 0;
    }
}

struct Case {
    const char* name;
    int firstRow;                   // grid row of the first drawn row
    std::vector<const char*> rows;  // 13 cells each
    int finishable;
};

// A full row of steel.
const char* const kSteel = "#############";

TEST(LevelCheck, FindsTheBricksNoBallCanGetTo)
{
    // The walls are drawn one row a line, from the row given.
    // clang-format off
    const Case cases[] = {
        {"all empty", 2, {}, 0},
        {"only steel, pods and bricks without hit points", 2, {
            "#@o#@o#######",
            "...@...o.....",
         }, 0},
        {"open wall", 2, {
            "aaaaaaaaaaaaa",
            "a.a.a.a.a.a.a",
            "wwwwwwwwwwwww",
         }, 1},
        {"sealed chamber", 9, {
            ".....###.....",
            ".....#X#.....",
            ".....###.....",
            "......a......",
         }, 0},
        // The same chamber, inside the landing zone, opened by a telepod anywhere a ball gets to.
        {"telepod opens the landing zone", 2, {
            "@............",
            ".............",
            ".............",
            ".............",
            ".............",
            ".............",
            ".............",
            ".....###.....",
            ".....#a#.....",
            ".....###.....",
         }, 1},
        {"chamber outside the landing zone stays sealed", 2, {
            "###.........@",
            "#X#..........",
            "###..........",
         }, 0},
        {"telepod behind steel opens nothing", 2, {
            ".....X.......",
            ".............",
            ".............",
            ".............",
            "......X......",
            "X.....@.....X",
            ".............",
            ".............",
            ".............",
            ".............",
            ".............",
            ".............",
            ".............",
            ".............",
            ".............",
            ".............",
            ".............",
            ".............",
            ".............",
            kSteel,
         }, 0},
        {"steel wall with one gap", 20, {
            "aaaaaaaaaaaaa",
            "######.######",
            "a............",
         }, 1},
        // Up the left, over the top, down the right past a ledge and back up into a niche
        // under it: the flood has to turn down and then up again.
        {"winding path", 8, {
            "aaaaaaaaaaaaa",
            "......#......",
            "......#......",
            "......##.....",
            "......#a####.",
            "......#......",
            "......#......",
            "......#......",
            "......#......",
            "......#......",
            "......#......",
            "......#......",
            "......#aaaaaa",
            "......#......",
            "......#......",
            "......#......",
            "......#......",
            "......#######",
         }, 1},
        {"the sealed side of a divided wall", 15, {
            "##a..........",
            "X#...........",
            "X#...........",
            "X#...........",
            "X#...........",
            "X#...........",
            "X#...........",
            "X#...........",
            "X#...........",
            "X#...........",
            "##...........",
         }, 0},
        {"glass and pods do not seal", 9, {
            "....www......",
            "....waw......",
            "....www......",
            "@@@..........",
         }, 1},
        // Boxed bricks just inside the landing zone (rows 6..19, columns 3..9) and just outside it.
        {"landing zone edges", 4, {
            "......###....",
            "..###.#X####.",
            "..#a#.####X#.",
            "..###....###.",
            ".............",
            ".............",
            ".............",
            ".###.........",
            ".#X#.........",
            ".###.........",
            ".............",
            ".............",
            ".............",
            ".............",
            "........###..",
            "..###...#a#..",
            "..#X#...###..",
            "..###........",
            "@............",
         }, 0},
        {"rows 22..25 are reached, the ships' band is not", 22, {
            "aaaaaaaaaaaaa",
            ".............",
            ".............",
            "............a",
            "X....X......X",
         }, 0},
        {"a steel row 25 seals everything", 24, {
            "X............",
            kSteel,
         }, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        uint8_t record[CELL_COUNT] = {};
        for (size_t k = 0; k < c.rows.size(); k++) {
            ASSERT_EQ(strlen(c.rows[k]), static_cast<size_t>(GRID_COLUMNS))
                << c.name << " row " << k;
            for (int col = 0; col < GRID_COLUMNS; col++)
                record[(c.firstRow + static_cast<int>(k)) * GRID_COLUMNS + col] =
                    CodeOf(c.rows[k][col]);
        }
        LevelCheck check;
        memset(&check, 0xAB, sizeof check);
        CheckLevelFinishable(record, check);
        int bricks = 0, out = 0;
        std::string wrong;
        for (size_t k = 0; k < c.rows.size(); k++) {
            for (int col = 0; col < GRID_COLUMNS; col++) {
                const char ch = c.rows[k][col];
                const int cell = (c.firstRow + static_cast<int>(k)) * GRID_COLUMNS + col;
                bricks += ch == 'a' || ch == 'X' || ch == 'w';
                out += ch == 'X';
                if (check.unreachable[cell] != (ch == 'X' ? 1 : 0))
                    wrong += " (row " + std::to_string(c.firstRow + k) + ", column " +
                             std::to_string(col) + ")";
            }
        }
        EXPECT_EQ(wrong, "") << c.name << ": wrong marks at";
        EXPECT_EQ(check.bricksToDestroy, bricks) << c.name;
        EXPECT_EQ(check.unreachableCount, out) << c.name;
        EXPECT_EQ(check.finishable, c.finishable) << c.name;
        int marked = 0;
        for (int i = 0; i < CELL_COUNT; i++) marked += check.unreachable[i];
        EXPECT_EQ(marked, out) << c.name << ": marks outside the drawn rows";
    }
}

TEST(LevelCheck, WaitsForTheBricksTheLevelCompleteTestWaitsFor)
{
    struct Code {
        uint8_t code;
        int hitPoints;  // -1: not looked at (an empty cell has none)
        int mustDestroy;
    };
    // clang-format off
    const Code codes[] = {
        {0, -1, 0},      {255, -1, 0},                          // empty cells
        {0x20, 0, 0},    {0x21, 1, 1},   {0xE4, 4, 1},   {0x27, 4, 1},  // normal, strength 0, 1, 4, 7
        {0x49, 12, 0},   {0x58, 28, 0},  {0x5B, 28, 0},         // indestructible and telepods never
        {0x91, 1, 1},    {0x97, 4, 1},   {0x90, 0, 0},          // transparent: bits 3 and 4 count as 0
        {0x29, 12, 1},   {0x01, 1, 1},   {0xF8, 28, 1},         // unusual types: only a shot clears them
    };
    // clang-format on
    for (const Code& c : codes) {
        if (c.hitPoints >= 0) {
            EXPECT_EQ(CodeHitPoints(c.code), c.hitPoints) << int(c.code);
        }
        EXPECT_EQ(BrickMustBeDestroyed(c.code), c.mustDestroy) << int(c.code);
    }
}

}  // namespace
