// balls.cpp — ball motion, bounces, the swept brick test and speed-ups (see balls.h).
#include "game/balls.h"

#include <cstdint>  // int16_t, int64_t

#include "audio/sfx_bank.h"  // SFX_SPEEDUP
#include "game/step.h"       // QueueGameSfx

//----------------------------------------------------------------------------------
// Helpers
//----------------------------------------------------------------------------------
static int32_t Abs(int32_t v)
{
    return v < 0 ? -v : v;
}

// dx one unit away from 0 (dx >= 0 counts as positive) / toward 0.
static int32_t AwayFromZero(int32_t v)
{
    return v >= 0 ? v + 1 : v - 1;
}
static int32_t TowardZero(int32_t v)
{
    return v >= 0 ? v - 1 : v + 1;
}

// The loop breaker, run after every FlipX / FlipY: three bounces at exactly the same
// spot within a window of 60 bounces change the ball's angle by one step. A step that
// would leave dy = 0 (a rising ball at dy -1 flattened, a falling one at dy 1 steepened
// back) is not taken: a ball without vertical speed could never be lost. Its loop is
// broken later, once a speed-up has made |dy| 2.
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
        if (ball.dx >= -13 && ball.dx <= 13 && ball.dy + 1 != 0) {
            ball.dy += 1;
            ball.tilt = 1;
            ball.dx = AwayFromZero(ball.dx);
        }
    } else if (ball.tilt > 0 && ball.dy - 1 != 0) {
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
        // A ball falling at dy 1 is as flat as it gets: flattened, it would leave the ship
        // with dy 0 and never come down again. It bounces back unchanged instead.
        if (ball.tilt <= 0 && -14 - ball.tilt < ball.dx && ball.dx < 14 + ball.tilt && d0 != 1) {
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

// The offsets of a tabled path go from 0 towards d and never turn back (checked below), so
// the samples at which a probe crosses a cell edge can be tabled too:
// kReachTable.first[n][d + 32][v] is the first sample whose offset lies v pixels or
// more from the start, v = 1..32 (n when none does).
static constexpr int32_t PathsNeverTurnBack()
{
    for (int32_t n = 1; n <= SWEEP_MAX_SAMPLES; n++) {
        for (int32_t d = -kPathMaxD; d <= kPathMaxD; d++) {
            const int8_t* off = kPathTable.offset[n][d + kPathMaxD];
            for (int32_t i = 0; i < n; i++) {
                if (d >= 0 ? (off[i] < 0 || off[i] > d) : (off[i] > 0 || off[i] < d)) return 0;
                if (i > 0 && (d >= 0 ? off[i] < off[i - 1] : off[i] > off[i - 1])) return 0;
            }
        }
    }
    return 1;
}
static_assert(PathsNeverTurnBack() == 1, "tabled paths move steadily from 0 towards d");

struct ReachTable {
    int8_t first[SWEEP_MAX_SAMPLES + 1][2 * kPathMaxD + 1][kPathMaxD + 1];
};
static constexpr ReachTable MakeReachTable()
{
    ReachTable t{};
    for (int32_t n = 1; n <= SWEEP_MAX_SAMPLES; n++) {
        for (int32_t d = -kPathMaxD; d <= kPathMaxD; d++) {
            int8_t* first = t.first[n][d + kPathMaxD];
            for (int32_t v = 0; v <= kPathMaxD; v++) first[v] = (int8_t)n;
            int32_t reached = 0;  // largest distance met so far
            for (int32_t i = 0; i < n; i++) {
                const int32_t o = kPathTable.offset[n][d + kPathMaxD][i];
                const int32_t dist = o < 0 ? -o : o;
                for (; reached < dist; reached++) first[reached + 1] = (int8_t)i;
            }
        }
    }
    return t;
}
static constexpr ReachTable kReachTable = MakeReachTable();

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

// The cells one sweep has already dealt with. Every probe call marks at most one
// cell, so four calls per sample bound the list; it stays short, and a linear search
// is cheaper than clearing a mark for each of the 390 cells.
struct SweepMarks {
    int16_t cell[4 * SWEEP_MAX_SAMPLES];
    int32_t count = 0;
    int32_t Has(int32_t idx) const
    {
        for (int32_t k = 0; k < count; k++) {
            if (cell[k] == idx) return 1;
        }
        return 0;
    }
    void Add(int32_t idx) { cell[count++] = (int16_t)idx; }
};

// Probe result for a cell an iron ball records at every sample it spends in it.
constexpr int32_t PROBE_AGAIN = -2;

// One probe at one sample. Returns the cell it touched solidly, else -1 or PROBE_AGAIN.
static int32_t Probe(const Ball& ball, BrickCell* cells, SweepMarks& marks, SweepReport& r,
                     int32_t idx)
{
    if (idx < 0 || marks.Has(idx)) return -1;
    BrickCell& cell = cells[idx];
    if (!cell.present || cell.code == 0 || cell.code == 255) return -1;
    if (cell.type == BRICK_TRANSPARENT) {
        marks.Add(idx);
        Record(r, idx, DamageBrick(cell, 1));
        return -1;
    }
    if (ball.iron && cell.type == BRICK_NORMAL) return -1;  // the iron pass deals with it
    if (ball.iron && (cell.type == BRICK_INDESTRUCTIBLE || cell.type == BRICK_TELEPOD)) {
        Record(r, idx, 0);  // not marked: met again at every sample
        return PROBE_AGAIN;
    }
    marks.Add(idx);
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
static void IronProbe(BrickCell* cells, SweepMarks& marks, SweepReport& r, int32_t idx)
{
    if (idx < 0 || marks.Has(idx)) return;
    BrickCell& cell = cells[idx];
    if (!cell.present || cell.type != BRICK_NORMAL) return;
    marks.Add(idx);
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

// 1 when a cell under the box x0..x1, y0..y1 (inclusive) holds a brick some probe of
// the sweep could act on; with none, the whole sweep would leave everything as it is.
static int32_t BrickInBox(const BrickCell* cells, int32_t iron, int32_t x0, int32_t y0, int32_t x1,
                          int32_t y1)
{
    int32_t rx0 = x0 - PLAYFIELD_LEFT, rx1 = x1 - PLAYFIELD_LEFT;
    if (rx0 < 0) rx0 = 0;
    if (rx1 > 415) rx1 = 415;
    if (y0 < 0) y0 = 0;
    if (y1 > 415) y1 = 415;
    if (rx0 > rx1 || y0 > y1) return 0;
    const int32_t col0 = rx0 / CELL_WIDTH, col1 = rx1 / CELL_WIDTH;
    const int32_t row0 = y0 / CELL_HEIGHT, row1 = y1 / CELL_HEIGHT;
    for (int32_t row = row0; row <= row1; row++) {
        const BrickCell* line = cells + row * GRID_COLUMNS;
        for (int32_t col = col0; col <= col1; col++) {
            const BrickCell& c = line[col];
            if (!c.present) continue;
            if ((c.code != 0 && c.code != 255) || (iron && c.type == BRICK_NORMAL)) return 1;
        }
    }
    return 0;
}

// What the sweep carries from sample to sample.
struct SweepState {
    SweepMarks marks;
    int32_t pLast = -2, qLast = -2;  // cell of the previous sample, -1 outside
    int32_t pAgain = 0, qAgain = 0;  // that cell records a touch at every sample
    int32_t g = 0;                   // bounce table index, 0 until the first solid touch
};

// One sample whose probes may have entered other cells. A probe still in the cell of
// its previous sample is not asked again: that cell is marked, empty or outside by
// now, so the call would do nothing, except for an iron ball in an indestructible or
// telepod brick, whose touch is recorded again.
static void SweepSample(SweepState& st, const Ball& ball, BrickCell* cells, SweepReport& r,
                        int32_t q, int32_t px, int32_t py, int32_t qx, int32_t qy)
{
    const int32_t pIdx = CellAtPoint(px, py);
    const int32_t qIdx = CellAtPoint(qx, qy);
    const int32_t pNew = pIdx != st.pLast, qNew = qIdx != st.qLast;
    int32_t pCell = -1, qCell = -1;
    if (pNew) {
        pCell = Probe(ball, cells, st.marks, r, pIdx);
        st.pAgain = pCell == PROBE_AGAIN ? 1 : 0;
        st.pLast = pIdx;
    } else if (st.pAgain) {
        Record(r, pIdx, 0);
    }
    if (qNew) {
        qCell = Probe(ball, cells, st.marks, r, qIdx);
        st.qAgain = qCell == PROBE_AGAIN ? 1 : 0;
        st.qLast = qIdx;
    } else if (st.qAgain) {
        Record(r, qIdx, 0);
    }
    if (ball.iron) {
        if (pNew) IronProbe(cells, st.marks, r, pIdx);
        if (qNew) IronProbe(cells, st.marks, r, qIdx);
    }
    const int32_t c = (pCell >= 0 ? 1 : 0) + (qCell >= 0 ? 2 : 0);
    if (c != 0 && st.g == 0) {
        st.g = c + 4 * q;
        if (r.first == -1) {
            r.hit = 1;
            r.first = pCell >= 0 ? pCell : qCell;
        }
    }
}

// First sample whose offset leaves lo..hi (which holds the current one), n when none.
static int32_t LeaveSample(const int8_t* reach, int32_t d, int32_t lo, int32_t hi, int32_t n)
{
    int32_t v;
    if (d > 0) {
        v = hi + 1;
    } else if (d < 0) {
        v = 1 - lo;
        d = -d;
    } else {
        return n;
    }
    return v > d ? n : reach[v];
}

// A tabled path (|dx|, |dy| <= 32): probe P at (pX0 + offX[i], y + offY[i]), Q at
// (qX0 + offX[i], y + 9 + offY[i]). The offsets that keep both probes in their cells
// form a box (cells and the band's edges lie on multiples of 32 and 16) and the
// offsets never turn back, so the sweep jumps from the sample where a probe changes
// cells to the next one; in between only repeated touches are recorded.
static void SweepTabled(SweepState& st, const Ball& ball, BrickCell* cells, SweepReport& r,
                        int32_t n, int32_t q, int32_t pX0, int32_t qX0)
{
    const int8_t* offX = kPathTable.offset[n][ball.dx + kPathMaxD];
    const int8_t* offY = kPathTable.offset[n][ball.dy + kPathMaxD];
    const int8_t* reachX = kReachTable.first[n][ball.dx + kPathMaxD];
    const int8_t* reachY = kReachTable.first[n][ball.dy + kPathMaxD];
    const int32_t pY0 = ball.y, qY0 = ball.y + 9;
    const int32_t pRX = pX0 - PLAYFIELD_LEFT, qRX = qX0 - PLAYFIELD_LEFT;
    int32_t i = 0;
    for (;;) {
        const int32_t ox = offX[i], oy = offY[i];
        SweepSample(st, ball, cells, r, q, pX0 + ox, pY0 + oy, qX0 + ox, qY0 + oy);
        // The offsets keeping both probes in these cells (floor division; outside the
        // band too, where every point reads as no cell).
        const int32_t pcx = ((pRX + ox) >> 5) * CELL_WIDTH - pRX,
                      qcx = ((qRX + ox) >> 5) * CELL_WIDTH - qRX;
        const int32_t pcy = ((pY0 + oy) >> 4) * CELL_HEIGHT - pY0,
                      qcy = ((qY0 + oy) >> 4) * CELL_HEIGHT - qY0;
        const int32_t xLo = pcx > qcx ? pcx : qcx, xHi = (pcx < qcx ? pcx : qcx) + CELL_WIDTH - 1;
        const int32_t yLo = pcy > qcy ? pcy : qcy, yHi = (pcy < qcy ? pcy : qcy) + CELL_HEIGHT - 1;
        const int32_t nextX = LeaveSample(reachX, ball.dx, xLo, xHi, n);
        const int32_t nextY = LeaveSample(reachY, ball.dy, yLo, yHi, n);
        const int32_t next = nextX < nextY ? nextX : nextY;
        if (st.pAgain | st.qAgain) {
            for (int32_t j = i + 1; j < next; j++) {
                if (st.pAgain) Record(r, st.pLast, 0);
                if (st.qAgain) Record(r, st.qLast, 0);
            }
        }
        if (next >= n) return;
        i = next;
    }
}

SweepReport SweepBall(Ball& ball, BrickCell* cells)
{
    SweepReport r;
    r.first = -1;
    if (!ball.active || ball.held) return r;

    // Every sample lies between the ball's corners now and after the move.
    const int32_t x0 = ball.dx < 0 ? ball.x + ball.dx : ball.x;
    const int32_t x1 = ball.dx > 0 ? ball.x + 9 + ball.dx : ball.x + 9;
    const int32_t y0 = ball.dy < 0 ? ball.y + ball.dy : ball.y;
    const int32_t y1 = ball.dy > 0 ? ball.y + 9 + ball.dy : ball.y + 9;
    if (!BrickInBox(cells, ball.iron, x0, y0, x1, y1)) return r;

    int32_t n = (Abs(ball.dx) > Abs(ball.dy) ? Abs(ball.dx) : Abs(ball.dy)) + 1;
    if (n > SWEEP_MAX_SAMPLES) n = SWEEP_MAX_SAMPLES;
    const int32_t q = (ball.dx < 0 ? 1 : 0) + (ball.dy < 0 ? 2 : 0);
    // P and Q are the two corners next to the leading corner.
    const int32_t pX0 = (q == 1 || q == 2) ? ball.x : ball.x + 9;
    const int32_t qX0 = (q == 1 || q == 2) ? ball.x + 9 : ball.x;

    SweepState st;
    if (ball.dx >= -kPathMaxD && ball.dx <= kPathMaxD && ball.dy >= -kPathMaxD &&
        ball.dy <= kPathMaxD) {
        SweepTabled(st, ball, cells, r, n, q, pX0, qX0);
    } else {
        // Long moves (only ever set by hand): every sample looks.
        int32_t px[SWEEP_MAX_SAMPLES], py[SWEEP_MAX_SAMPLES];
        int32_t qx[SWEEP_MAX_SAMPLES], qy[SWEEP_MAX_SAMPLES];
        SampleLine(pX0, ball.dx, n, px);
        SampleLine(ball.y, ball.dy, n, py);
        SampleLine(qX0, ball.dx, n, qx);
        SampleLine(ball.y + 9, ball.dy, n, qy);
        for (int32_t i = 0; i < n; i++)
            SweepSample(st, ball, cells, r, q, px[i], py[i], qx[i], qy[i]);
    }
    const int32_t g = st.g;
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
        QueueGameSfx(game, SFX_SPEEDUP);
        b.speedUpClock = game.speedUpPeriod;
        if ((b.dx > 0 && b.dx < 14 + b.tilt) || (b.dx < 0 && b.dx > -14 - b.tilt)) {
            b.dx = b.dx > 0 ? b.dx + 1 : b.dx - 1;
        }
        if ((b.dy > 0 && b.dy < 15 - b.tilt) || (b.dy < 0 && b.dy > b.tilt - 15)) {
            b.dy = b.dy > 0 ? b.dy + 1 : b.dy - 1;
        }
    }
}
