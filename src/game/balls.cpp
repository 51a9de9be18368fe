// balls.cpp — ball motion, bounces, the swept brick test and speed-ups (see balls.h).
#include "game/balls.h"

#include <cstdint>  // int64_t
#include <cstring>  // memset

#include "audio/sfx_bank.h"  // SFX_SPEEDUP
#include "game/step.h"       // PlayGameSfx

//----------------------------------------------------------------------------------
// Helpers
//----------------------------------------------------------------------------------
static int32_t Abs(int32_t v) { return v < 0 ? -v : v; }

// dx one unit away from 0 (dx >= 0 counts as positive) / toward 0.
static int32_t AwayFromZero(int32_t v) { return v >= 0 ? v + 1 : v - 1; }
static int32_t TowardZero(int32_t v) { return v >= 0 ? v - 1 : v + 1; }

// The loop breaker, run after every FlipX / FlipY: three bounces at exactly the same
// spot within a window of 60 bounces change the ball's angle by one step.
static void BreakLoop(Ball& ball)
{
    if (ball.loopCount == 0 || ball.loopCount == 60) {
        ball.loopX = ball.x;
        ball.loopY = ball.y;
        ball.loopHits = 0;
        ball.loopCount = 0;
    }
    ball.loopCount += 1;
    if (ball.x != ball.loopX || ball.y != ball.loopY) return;
    ball.loopHits += 1;
    if (ball.loopHits < 3) return;
    ball.loopHits = 0;
    if (ball.tilt == 0) {
        if (ball.dx >= -13 && ball.dx <= 13) {
            ball.dy += 1;
            ball.tilt = 1;
            ball.dx = AwayFromZero(ball.dx);
        }
    } else if (ball.tilt > 0) {
        ball.dy -= 1;
        ball.tilt -= 1;
        ball.dx = TowardZero(ball.dx);
    }
}

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
void ResetBall(Ball& ball, int32_t x, int32_t y)
{
    ball.x = x;
    ball.y = y;
    ball.dx = 0;
    ball.dy = 0;
    ball.tilt = 0;
    ball.active = 1;
    ball.held = 1;
    ball.iron = 0;
    ball.ghost = 0;
    ball.loopCount = 0;
    ball.loopHits = 0;
    ball.loopX = x;
    ball.loopY = y;
    ball.freeze = 0;
    ball.speedUpClock = 0;
}

void MoveBall(Ball& ball)
{
    if (!ball.active || ball.held) return;
    ball.x += ball.dx;
    ball.y += ball.dy;
}

int32_t BallFellOut(const Ball& ball)
{
    return (ball.dy >= 0 && ball.y + 4 >= 428) ? 1 : 0;
}

void FlipX(Ball& ball)
{
    ball.dx = -ball.dx;
    BreakLoop(ball);
}

void FlipY(Ball& ball)
{
    ball.dy = -ball.dy;
    BreakLoop(ball);
}

void BounceOnWalls(Ball& ball)
{
    const int32_t nx = ball.x + ball.dx;
    if (nx < 113 || nx > 518) FlipX(ball);
    if (ball.y + ball.dy <= 0) FlipY(ball);
}

void BounceOnShip(Ball& ball, const Ship& ship, int32_t magnetic)
{
    if (ball.dy < 0) return;
    if (!(ball.y + 9 >= ship.y && ball.x + 9 >= ship.x && ball.x < ship.x + ship.width)) return;
    if (magnetic) {
        ball.held = 1;
        ball.y = ship.y - 9;
    }
    const int32_t d0 = ball.dy;
    ball.dy = -d0;
    const int32_t left = ship.x + 23;                // end of the left end zone
    const int32_t right = ship.x + ship.width - 23;  // start of the right end zone
    int32_t flatten = 0;
    if (ball.dx >= 0) {
        if (ball.x + 9 < left) {
            FlipX(ball);
            return;
        }
        flatten = (ball.x + 9 > right) ? 1 : 0;
    } else {
        if (ball.x > right) {
            FlipX(ball);
            return;
        }
        flatten = (ball.x < left) ? 1 : 0;
    }
    if (flatten) {
        if (ball.tilt <= 0 && -14 - ball.tilt < ball.dx && ball.dx < 14 + ball.tilt) {
            ball.tilt += 1;
            ball.dy = -(d0 - 1);
            ball.dx = AwayFromZero(ball.dx);
        }
    } else if (ball.tilt > 0) {
        ball.tilt -= 1;
        ball.dy = -(d0 + 1);
        ball.dx = TowardZero(ball.dx);
    }
}

int32_t CellAtPoint(int32_t px, int32_t py)
{
    const int32_t rx = px - PLAYFIELD_LEFT;
    if (rx < 0 || rx > 415 || py < 0 || py > 415) return -1;
    return (py / CELL_HEIGHT) * GRID_COLUMNS + rx / CELL_WIDTH;
}

int32_t DamageBrick(BrickCell& cell, int32_t amount)
{
    if (cell.type == BRICK_INDESTRUCTIBLE || cell.type == BRICK_TELEPOD || !cell.present) return 0;
    cell.hp -= amount;
    if (cell.hp < 0) cell.hp = 0;
    if (cell.hp == 0) {
        cell.present = 0;
        return 1;
    }
    return 0;
}

// Samples of one probe coordinate going from s to s + d in n samples, in 16.16 fixed
// point: v = v + (e - v) / (n - i), sample = v >> 16. Writing v = s * 65536 + w, the
// offsets w depend only on d and n, and sample i = s + (w >> 16); the offsets of every
// d in -32..32 are tabled once, so the sweep needs no division.
constexpr int32_t kPathMaxD = 32;
struct PathTable {
    int8_t offset[SWEEP_MAX_SAMPLES + 1][2 * kPathMaxD + 1][SWEEP_MAX_SAMPLES];
};
static constexpr PathTable MakePathTable()
{
    PathTable t{};
    for (int32_t n = 1; n <= SWEEP_MAX_SAMPLES; n++) {
        for (int32_t d = -kPathMaxD; d <= kPathMaxD; d++) {
            int32_t w = 0;
            t.offset[n][d + kPathMaxD][0] = 0;
            for (int32_t i = 1; i < n; i++) {
                w = w + (d * 65536 - w) / (n - i);
                t.offset[n][d + kPathMaxD][i] = (int8_t)(w >> 16);
            }
        }
    }
    return t;
}
static constexpr PathTable kPathTable = MakePathTable();

static void SampleLine(int32_t s, int32_t d, int32_t n, int32_t* out)
{
    if (d >= -kPathMaxD && d <= kPathMaxD) {
        const int8_t* off = kPathTable.offset[n][d + kPathMaxD];
        for (int32_t i = 0; i < n; i++) out[i] = s + off[i];
        return;
    }
    out[0] = s;
    int64_t v = (int64_t)s * 65536;
    const int64_t e = ((int64_t)s + d) * 65536;
    for (int32_t i = 1; i < n; i++) {
        v = v + (e - v) / (n - i);
        out[i] = (int32_t)(v >> 16);
    }
}

static void Record(SweepReport& r, int32_t cell, int32_t destroyed)
{
    if (r.count >= SWEEP_MAX_HITS) return;
    r.cellsHit[r.count] = cell;
    r.destroyed[r.count] = destroyed;
    r.count += 1;
}

// One probe at one sample. Returns the cell it touched solidly, or -1.
static int32_t Probe(const Ball& ball, BrickCell* cells, uint8_t* marks, SweepReport& r,
                     int32_t px, int32_t py)
{
    const int32_t idx = CellAtPoint(px, py);
    if (idx < 0 || marks[idx]) return -1;
    BrickCell& cell = cells[idx];
    if (!cell.present || cell.code == 0 || cell.code == 255) return -1;
    if (cell.type == BRICK_TRANSPARENT) {
        marks[idx] = 1;
        Record(r, idx, DamageBrick(cell, 1));
        return -1;
    }
    if (ball.iron && cell.type == BRICK_NORMAL) return -1;  // the iron pass deals with it
    if (ball.iron && (cell.type == BRICK_INDESTRUCTIBLE || cell.type == BRICK_TELEPOD)) {
        Record(r, idx, 0);  // not marked: met again at every sample
        return -1;
    }
    marks[idx] = 1;
    int32_t d = 0;
    if (cell.type == BRICK_NORMAL) {
        d = DamageBrick(cell, 1);
    } else if (cell.type == BRICK_INDESTRUCTIBLE) {
        cell.flash = 5;
    }
    Record(r, idx, d);
    return idx;
}

// The iron pass for one point: an iron ball damages every normal brick it overlaps.
static void IronProbe(BrickCell* cells, uint8_t* marks, SweepReport& r, int32_t px, int32_t py)
{
    const int32_t idx = CellAtPoint(px, py);
    if (idx < 0 || marks[idx]) return;
    BrickCell& cell = cells[idx];
    if (!cell.present || cell.type != BRICK_NORMAL) return;
    marks[idx] = 1;
    const int32_t d = DamageBrick(cell, 1);
    if (r.hit == 0) {
        r.hit = 1;
        r.first = idx;
    }
    Record(r, idx, d);
}

int32_t SweepProbePath(const Ball& ball, int32_t* px, int32_t* py, int32_t* qx, int32_t* qy)
{
    int32_t n = (Abs(ball.dx) > Abs(ball.dy) ? Abs(ball.dx) : Abs(ball.dy)) + 1;
    if (n > SWEEP_MAX_SAMPLES) n = SWEEP_MAX_SAMPLES;
    const int32_t q = (ball.dx < 0 ? 1 : 0) + (ball.dy < 0 ? 2 : 0);
    // P and Q are the two corners next to the leading corner.
    const int32_t pX0 = (q == 1 || q == 2) ? ball.x : ball.x + 9;
    const int32_t qX0 = (q == 1 || q == 2) ? ball.x + 9 : ball.x;
    SampleLine(pX0, ball.dx, n, px);
    SampleLine(ball.y, ball.dy, n, py);
    SampleLine(qX0, ball.dx, n, qx);
    SampleLine(ball.y + 9, ball.dy, n, qy);
    return n;
}

SweepReport SweepBall(Ball& ball, BrickCell* cells)
{
    SweepReport r;
    r.first = -1;
    if (!ball.active || ball.held) return r;

    int32_t px[SWEEP_MAX_SAMPLES], py[SWEEP_MAX_SAMPLES];
    int32_t qx[SWEEP_MAX_SAMPLES], qy[SWEEP_MAX_SAMPLES];
    const int32_t n = SweepProbePath(ball, px, py, qx, qy);
    const int32_t q = (ball.dx < 0 ? 1 : 0) + (ball.dy < 0 ? 2 : 0);

    uint8_t marks[CELL_COUNT];
    memset(marks, 0, sizeof(marks));
    int32_t g = 0;
    for (int32_t i = 0; i < n; i++) {
        const int32_t pCell = Probe(ball, cells, marks, r, px[i], py[i]);
        const int32_t qCell = Probe(ball, cells, marks, r, qx[i], qy[i]);
        if (ball.iron) {
            IronProbe(cells, marks, r, px[i], py[i]);
            IronProbe(cells, marks, r, qx[i], qy[i]);
        }
        const int32_t c = (pCell >= 0 ? 1 : 0) + (qCell >= 0 ? 2 : 0);
        if (c != 0 && g == 0) {
            g = c + 4 * q;
            if (r.first == -1) {
                r.hit = 1;
                r.first = pCell >= 0 ? pCell : qCell;
            }
        }
    }
    if (g != 0) {
        const int32_t turn = kBounceTurn[g];
        if (turn & 1) FlipX(ball);
        if (turn & 2) FlipY(ball);
    }
    return r;
}

void SpeedUpBalls(Game& game)
{
    const int32_t base = game.freq_change_speed > 0 ? game.freq_change_speed : 1500;
    for (int32_t i = 0; i < game.ballCount; i++) {
        Ball& b = game.balls[i];
        if (!b.active) continue;
        if (b.speedUpClock <= 0 && b.dy >= 0) {
            b.speedUpClock = base;
            continue;
        }
        if (b.dy >= 0) continue;  // the clock only runs while the ball rises
        if (b.speedUpClock <= 0) b.speedUpClock = game.speedUpPeriod;
        b.speedUpClock -= 1;
        if (b.speedUpClock > 0) continue;
        PlayGameSfx(game, SFX_SPEEDUP);
        b.speedUpClock = game.speedUpPeriod;
        if ((b.dx > 0 && b.dx < 14 + b.tilt) || (b.dx < 0 && b.dx > -14 - b.tilt)) {
            b.dx = b.dx > 0 ? b.dx + 1 : b.dx - 1;
        }
        if ((b.dy > 0 && b.dy < 15 - b.tilt) || (b.dy < 0 && b.dy > b.tilt - 15)) {
            b.dy = b.dy > 0 ? b.dy + 1 : b.dy - 1;
        }
    }
}
