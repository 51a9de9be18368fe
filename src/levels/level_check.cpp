// level_check.cpp — the finishability check: a flood over the grid held as one
// 13-bit mask per row, so that a whole row spreads in a few shifts.
#include "levels/level_check.h"

namespace {

constexpr uint32_t LANDING_MASK =
    ((1u << (LANDING_LAST_COLUMN + 1)) - 1) & ~((1u << LANDING_FIRST_COLUMN) - 1);
static_assert(GRID_COLUMNS <= 16, "a row fits a 16-bit mask");
static_assert(CHECK_BALL_ROWS <= GRID_ROWS && LANDING_LAST_ROW < CHECK_BALL_ROWS,
              "the landing zone lies where balls go");

constexpr int32_t IsEmpty(uint8_t code)
{
    return code == 0 || code == 255;
}

constexpr int32_t HitPointsOf(uint8_t code)
{
    int32_t b = code & 0x1F;
    if ((code & BRICK_TYPE_MASK) == BRICK_TRANSPARENT) b &= 0x07;
    return b <= 1 ? b : ((b & 0x18) | 4);
}

constexpr int32_t MustDestroy(uint8_t code)
{
    if (IsEmpty(code)) return 0;
    const int32_t type = code & BRICK_TYPE_MASK;
    return type != BRICK_INDESTRUCTIBLE && type != BRICK_TELEPOD && HitPointsOf(code) > 0;
}

// What the check needs of each of the 256 codes, looked up once per cell.
constexpr uint8_t CELL_BLOCKS = 1;   // indestructible: no ball passes
constexpr uint8_t CELL_TELEPOD = 2;  // throws a ball into the landing zone
constexpr uint8_t CELL_MUST = 4;     // the level waits for it
struct CellKinds {
    uint8_t of[256];
};
constexpr CellKinds MakeCellKinds()
{
    CellKinds kinds{};
    for (int32_t code = 0; code < 256; code++) {
        const uint8_t c = static_cast<uint8_t>(code);
        const int32_t type = c & BRICK_TYPE_MASK;
        uint8_t kind = 0;
        if (!IsEmpty(c) && type == BRICK_INDESTRUCTIBLE) kind |= CELL_BLOCKS;
        if (!IsEmpty(c) && type == BRICK_TELEPOD) kind |= CELL_TELEPOD;
        if (MustDestroy(c)) kind |= CELL_MUST;
        kinds.of[code] = kind;
    }
    return kinds;
}
constexpr CellKinds CELL_KINDS = MakeCellKinds();

// Grows reach (cells of one row already reached) to every open cell joined to it
// along the row.
uint32_t SpreadAlongRow(uint32_t reach, uint32_t open)
{
    for (;;) {
        const uint32_t grown = (reach | (reach << 1) | (reach >> 1)) & open;
        if (grown == reach) return reach;
        reach = grown;
    }
}

}  // namespace

int32_t CodeHitPoints(uint8_t code)
{
    return HitPointsOf(code);
}

int32_t BrickMustBeDestroyed(uint8_t code)
{
    return MustDestroy(code);
}

void CheckLevelFinishable(const uint8_t* record, LevelCheck& out)
{
    // Per row: cells a ball may enter, cells holding a telepod, bricks to destroy.
    uint32_t open[GRID_ROWS];
    uint32_t telepods[GRID_ROWS];
    uint32_t must[GRID_ROWS];
    for (int32_t r = 0; r < GRID_ROWS; r++) {
        uint32_t blocks = 0, pods = 0, wanted = 0;
        for (int32_t c = 0; c < GRID_COLUMNS; c++) {
            const uint32_t kind = CELL_KINDS.of[record[r * GRID_COLUMNS + c]];
            blocks |= (kind & CELL_BLOCKS) << c;
            pods |= ((kind & CELL_TELEPOD) >> 1) << c;
            wanted |= ((kind & CELL_MUST) >> 2) << c;
        }
        open[r] = ~blocks & ((1u << GRID_COLUMNS) - 1);
        telepods[r] = pods;
        must[r] = wanted;
    }

    uint32_t reach[CHECK_BALL_ROWS] = {};
    reach[CHECK_BALL_ROWS - 1] =
        SpreadAlongRow(open[CHECK_BALL_ROWS - 1], open[CHECK_BALL_ROWS - 1]);
    int32_t landed = 0;
    for (int32_t changed = 1; changed;) {
        changed = 0;
        // One sweep up and one down carry the flood through any column of rows; the
        // loop repeats until a sweep pair adds nothing (a winding path needs several).
        for (int32_t pass = 0; pass < 2; pass++) {
            for (int32_t k = 0; k < CHECK_BALL_ROWS; k++) {
                const int32_t r = pass == 0 ? CHECK_BALL_ROWS - 1 - k : k;
                uint32_t near = reach[r];
                if (r > 0) near |= reach[r - 1];
                if (r < CHECK_BALL_ROWS - 1) near |= reach[r + 1];
                const uint32_t grown = SpreadAlongRow(reach[r] | (near & open[r]), open[r]);
                if (grown != reach[r]) {
                    reach[r] = grown;
                    changed = 1;
                }
            }
        }
        if (!landed) {
            for (int32_t r = 0; r < CHECK_BALL_ROWS && !landed; r++)
                landed = (reach[r] & telepods[r]) != 0;
            if (landed) {
                for (int32_t r = LANDING_FIRST_ROW; r <= LANDING_LAST_ROW; r++)
                    reach[r] = SpreadAlongRow(reach[r] | (open[r] & LANDING_MASK), open[r]);
                changed = 1;
            }
        }
    }

    out.bricksToDestroy = 0;
    out.unreachableCount = 0;
    for (int32_t r = 0; r < GRID_ROWS; r++) {
        const uint32_t missed = must[r] & ~(r < CHECK_BALL_ROWS ? reach[r] : 0u);
        out.bricksToDestroy += __builtin_popcount(must[r]);
        out.unreachableCount += __builtin_popcount(missed);
        for (int32_t c = 0; c < GRID_COLUMNS; c++)
            out.unreachable[r * GRID_COLUMNS + c] = static_cast<uint8_t>(missed >> c & 1u);
    }
    out.finishable = out.bricksToDestroy > 0 && out.unreachableCount == 0;
}
