// balls_test.cpp — ball physics: sweep samples, the bounce table, brick kinds, the sweep
// against its sample-by-sample definition, ship end zones, the loop breaker, speed-up
// clocks, monster rebounds (against a scan of the whole grid) and explosions.
#include <gtest/gtest.h>

#include "audio/sfx_bank.h"  // SFX_SPEEDUP
#include "game/balls.h"
#include "game/monsters.h"
#include "game_fixture.h"

namespace {

Ball FreeBall(int32_t x, int32_t y, int32_t dx, int32_t dy)
{
    Ball b;
    ResetBall(b, x, y);
    b.held = 0;
    b.dx = dx;
    b.dy = dy;
    return b;
}

TEST(Sweep, ProbeSamplesFollowTheFixedPointPath)
{
    int32_t px[18], py[18], qx[18], qy[18];
    // Moving right and up: P is the top-left corner, Q the bottom-right one.
    Ball b = FreeBall(200, 300, 3, -4);
    ASSERT_EQ(SweepProbePath(b, px, py, qx, qy), 5);
    const int32_t wantP[5][2] = {{200, 300}, {200, 299}, {201, 298}, {202, 297}, {203, 296}};
    const int32_t wantQ[5][2] = {{209, 309}, {209, 308}, {210, 307}, {211, 306}, {212, 305}};
    for (int32_t i = 0; i < 5; i++) {
        EXPECT_EQ(px[i], wantP[i][0]) << i;
        EXPECT_EQ(py[i], wantP[i][1]) << i;
        EXPECT_EQ(qx[i], wantQ[i][0]) << i;
        EXPECT_EQ(qy[i], wantQ[i][1]) << i;
    }
    // Straight up: 6 samples, the first at the current position.
    b = FreeBall(300, 200, 0, -5);
    ASSERT_EQ(SweepProbePath(b, px, py, qx, qy), 6);
    for (int32_t i = 0; i < 6; i++) {
        EXPECT_EQ(px[i], 300);
        EXPECT_EQ(py[i], 200 - i);
    }
    // Long moves are cut to 18 samples and still end exactly at the target.
    b = FreeBall(150, 100, -20, 3);
    ASSERT_EQ(SweepProbePath(b, px, py, qx, qy), 18);
    EXPECT_EQ(px[17], 130);  // moving left and down: P top-left
    EXPECT_EQ(qy[17], 112);
}

TEST(Sweep, TabledPathsEqualTheFixedPointFormula)
{
    int32_t px[18], py[18], qx[18], qy[18];
    for (int32_t dx = -17; dx <= 17; dx++) {
        for (int32_t dy = -17; dy <= 17; dy++) {
            const Ball b = FreeBall(113 + (dx & 7), 7 + (dy & 15), dx, dy);
            const int32_t n = SweepProbePath(b, px, py, qx, qy);
            int64_t v = (int64_t)b.y * 65536;
            const int64_t e = ((int64_t)b.y + dy) * 65536;
            for (int32_t i = 1; i < n; i++) {
                v = v + (e - v) / (n - i);
                ASSERT_EQ(py[i], (int32_t)(v >> 16)) << dx << "," << dy << " sample " << i;
            }
            ASSERT_EQ(px[n - 1] - px[0], dx);
            ASSERT_EQ(qy[n - 1], b.y + 9 + dy);
        }
    }
}

// An indestructible brick in cell (5, 10) (x 272..303, y 160..175); each case lets
// exactly one probe (or both) meet it and checks the turn of the bounce table.
struct TurnCase {
    const char* what;
    int32_t x, y, dx, dy;
    int32_t wantDx, wantDy;
    int32_t cornerBricks;  // also bricks at (5, 9) and (4, 10): both probes at one sample
};

TEST(Sweep, BounceTableTurnsByProbeAndDirection)
{
    const TurnCase cases[] = {
        {"right+down, top-right probe", 262, 165, 2, 2, -2, 2, 0},
        {"right+down, bottom-left probe", 280, 149, 2, 2, 2, -2, 0},
        {"left+down, top-left probe", 305, 165, -2, 2, 2, 2, 0},
        {"left+down, bottom-right probe", 280, 149, -2, 2, -2, -2, 0},
        {"right+up, top-left probe", 280, 177, 2, -2, 2, 2, 0},
        {"right+up, bottom-right probe", 262, 165, 2, -2, -2, -2, 0},
        {"left+up, top-right probe", 280, 177, -2, -2, -2, 2, 0},
        {"left+up, bottom-left probe", 305, 165, -2, -2, 2, -2, 0},
        {"right+down, both probes", 262, 150, 2, 2, -2, -2, 1},
    };
    for (const TurnCase& c : cases) {
        Game game;
        MakeGame(game, 0, 2);
        ClearWall(game);
        SetBrick(game, Cell(5, 10), 8);
        if (c.cornerBricks) {
            ClearWall(game);
            SetBrick(game, Cell(5, 9), 8);
            SetBrick(game, Cell(4, 10), 8);
        }
        Ball b = FreeBall(c.x, c.y, c.dx, c.dy);
        const SweepReport r = SweepBall(b, game.cells);
        EXPECT_EQ(b.dx, c.wantDx) << c.what;
        EXPECT_EQ(b.dy, c.wantDy) << c.what;
        EXPECT_EQ(r.hit, 1) << c.what;
        ASSERT_GE(r.first, 0) << c.what;
        EXPECT_EQ(game.cells[r.first].flash, 5) << c.what;  // indestructible bricks flash
        EXPECT_EQ(game.cells[r.first].present, 1) << c.what;
    }
}

TEST(Sweep, TwoBricksOnOneMoveAreBothDamagedAndTurnOnce)
{
    Game game;
    MakeGame(game, 0, 2);
    ClearWall(game);
    SetBrick(game, Cell(5, 9), 33);
    SetBrick(game, Cell(4, 10), 33);
    Ball b = FreeBall(262, 149, 2, 2);
    const SweepReport r = SweepBall(b, game.cells);
    ASSERT_EQ(r.count, 2);
    EXPECT_EQ(r.first, Cell(5, 9));
    EXPECT_EQ(r.cellsHit[1], Cell(4, 10));
    EXPECT_EQ(r.destroyed[0], 1);
    EXPECT_EQ(r.destroyed[1], 1);
    EXPECT_EQ(b.dx, -2);  // decided by the first solid sample (top-right probe): dx only
    EXPECT_EQ(b.dy, 2);
}

// A ball rising straight into cell (5, 10) from below; each brick kind, plain and iron.
struct KindCase {
    const char* what;
    uint8_t code;
    int32_t iron;
    int32_t wantDy;     // -6 passed through, 6 bounced
    int32_t wantHp;     // hit points left
    int32_t wantCount;  // report entries
    int32_t wantHit;
};

TEST(Sweep, BrickKindsPlainAndIron)
{
    const KindCase cases[] = {
        {"multi-hit, plain", 34, 0, 6, 3, 1, 1},
        {"multi-hit, iron passes and damages", 34, 1, -6, 3, 1, 1},
        {"transparent never turns", 17, 0, -6, 0, 1, 0},
        {"indestructible, iron passes at every sample", 8, 1, -6, 12, 2, 0},
        {"telepod, iron passes without a hit", 24, 1, -6, 28, 2, 0},
        {"telepod, plain ball hits it", 24, 0, 6, 28, 1, 1},
        {"unusual type bounces even an iron ball", 1, 1, 6, 1, 1, 1},
        {"strength 0: invisible, destroyed on first touch", 32, 0, 6, 0, 1, 1},
    };
    for (const KindCase& c : cases) {
        Game game;
        MakeGame(game, 0, 2);
        ClearWall(game);
        SetBrick(game, Cell(5, 10), c.code);
        Ball b = FreeBall(280, 180, 0, -6);
        b.iron = c.iron;
        const SweepReport r = SweepBall(b, game.cells);
        EXPECT_EQ(b.dy, c.wantDy) << c.what;
        EXPECT_EQ(game.cells[Cell(5, 10)].hp, c.wantHp) << c.what;
        EXPECT_EQ(r.count, c.wantCount) << c.what;
        EXPECT_EQ(r.hit, c.wantHit) << c.what;
    }
}

// The sweep as the rules define it, sample by sample: at every sample probe P, probe Q,
// then (iron) the iron pass of P and of Q, each against a mark per cell. SweepBall skips
// samples and cells that cannot change anything; it must agree with this in every field.
SweepReport ReferenceSweep(Ball& ball, BrickCell* cells)
{
    SweepReport r;
    r.first = -1;
    if (!ball.active || ball.held) return r;
    int32_t px[18], py[18], qx[18], qy[18];
    const int32_t n = SweepProbePath(ball, px, py, qx, qy);
    const int32_t q = (ball.dx < 0 ? 1 : 0) + (ball.dy < 0 ? 2 : 0);
    uint8_t marks[CELL_COUNT] = {};
    auto record = [&](int32_t cell, int32_t destroyed) {
        if (r.count >= SWEEP_MAX_HITS) return;
        r.cellsHit[r.count] = cell;
        r.destroyed[r.count] = destroyed;
        r.count += 1;
    };
    auto probe = [&](int32_t x, int32_t y) {
        const int32_t idx = CellAtPoint(x, y);
        if (idx < 0 || marks[idx]) return -1;
        BrickCell& c = cells[idx];
        if (!c.present || c.code == 0 || c.code == 255) return -1;
        if (c.type == BRICK_TRANSPARENT) {
            marks[idx] = 1;
            record(idx, DamageBrick(c, 1));
            return -1;
        }
        if (ball.iron && c.type == BRICK_NORMAL) return -1;
        if (ball.iron && (c.type == BRICK_INDESTRUCTIBLE || c.type == BRICK_TELEPOD)) {
            record(idx, 0);
            return -1;
        }
        marks[idx] = 1;
        int32_t d = 0;
        if (c.type == BRICK_NORMAL) d = DamageBrick(c, 1);
        if (c.type == BRICK_INDESTRUCTIBLE) c.flash = 5;
        record(idx, d);
        return idx;
    };
    auto ironProbe = [&](int32_t x, int32_t y) {
        const int32_t idx = CellAtPoint(x, y);
        if (idx < 0 || marks[idx]) return;
        BrickCell& c = cells[idx];
        if (!c.present || c.type != BRICK_NORMAL) return;
        marks[idx] = 1;
        const int32_t d = DamageBrick(c, 1);
        if (r.hit == 0) {
            r.hit = 1;
            r.first = idx;
        }
        record(idx, d);
    };
    int32_t g = 0;
    for (int32_t i = 0; i < n; i++) {
        const int32_t pCell = probe(px[i], py[i]);
        const int32_t qCell = probe(qx[i], qy[i]);
        if (ball.iron) {
            ironProbe(px[i], py[i]);
            ironProbe(qx[i], qy[i]);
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
        if (kBounceTurn[g] & 1) FlipX(ball);
        if (kBounceTurn[g] & 2) FlipY(ball);
    }
    return r;
}

TEST(Sweep, AgreesWithTheSampleBySampleDefinition)
{
    // Dense walls of every code value around balls anywhere on and off the band, with
    // every tabled velocity and some long hand-set ones; iron balls half the time.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t m) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % m;
    };
    static Game game, reference;
    MakeGame(game, 0, 2);
    for (int32_t round = 0; round < 20000; round++) {
        const int32_t density = 1 + (int32_t)next(4);  // a brick in 1/4 .. 4/4 of the cells
        for (int32_t i = 0; i < CELL_COUNT; i++) {
            SetBrick(game, i, next(4) < (uint32_t)density ? (uint8_t)next(256) : 0);
        }
        const int32_t longMove = next(16) == 0;
        const int32_t span = longMove ? 201 : 65;
        Ball b = FreeBall(90 + (int32_t)next(470), -30 + (int32_t)next(480),
                          (int32_t)next(span) - span / 2, (int32_t)next(span) - span / 2);
        b.iron = (int32_t)next(2);
        reference = game;
        Ball want = b;
        const SweepReport wantReport = ReferenceSweep(want, reference.cells);
        const SweepReport got = SweepBall(b, game.cells);
        const auto where = [&] {
            return testing::Message() << "round " << round << " ball " << want.x << "," << want.y
                                      << " v " << b.dx << "," << b.dy << " iron " << b.iron;
        };
        ASSERT_EQ(got.hit, wantReport.hit) << where();
        ASSERT_EQ(got.first, wantReport.first) << where();
        ASSERT_EQ(got.count, wantReport.count) << where();
        for (int32_t k = 0; k < got.count; k++) {
            ASSERT_EQ(got.cellsHit[k], wantReport.cellsHit[k]) << where() << " entry " << k;
            ASSERT_EQ(got.destroyed[k], wantReport.destroyed[k]) << where() << " entry " << k;
        }
        ASSERT_EQ(b.dx, want.dx) << where();
        ASSERT_EQ(b.dy, want.dy) << where();
        ASSERT_EQ(b.loopCount, want.loopCount) << where();
        for (int32_t i = 0; i < CELL_COUNT; i++) {
            ASSERT_EQ(game.cells[i].hp, reference.cells[i].hp) << where() << " cell " << i;
            ASSERT_EQ(game.cells[i].present, reference.cells[i].present)
                << where() << " cell " << i;
            ASSERT_EQ(game.cells[i].flash, reference.cells[i].flash) << where() << " cell " << i;
        }
    }
}

struct ShipCase {
    const char* what;
    int32_t x, y, dx, dy, tilt, magnetic;
    int32_t wantDx, wantDy, wantTilt, wantHeld, wantY;
};

TEST(BounceOnShip, EndZonesAndTiltTrades)
{
    Ship ship;
    ship.x = 200;  // normal ship: left zone ends at 223, right zone starts at 251
    ship.y = 416;
    ship.width = 74;
    ship.height = 25;
    const ShipCase cases[] = {
        {"middle steepens a tilted ball", 230, 410, 3, 4, 1, 0, 2, -5, 0, 0, 410},
        {"middle leaves an untilted ball", 230, 410, 3, 4, 0, 0, 3, -4, 0, 0, 410},
        {"zone ahead flattens once", 245, 410, 3, 4, 0, 0, 4, -3, 1, 0, 410},
        {"zone ahead, already tilted", 245, 410, 3, 4, 1, 0, 3, -4, 1, 0, 410},
        {"zone behind sends it back", 205, 410, 3, 4, 0, 0, -3, -4, 0, 0, 410},
        {"moving left, wholly in the right zone", 252, 410, -3, 4, 0, 0, 3, -4, 0, 0, 410},
        {"moving left, left zone flattens", 210, 410, -3, 4, 0, 0, -4, -3, 1, 0, 410},
        {"flatten limit", 245, 410, 13, 4, 0, 0, 14, -3, 1, 0, 410},
        {"beyond the flatten limit", 245, 410, 14, 4, 0, 0, 14, -4, 0, 0, 410},
        {"rising ball ignored", 230, 410, 3, -4, 0, 0, 3, -4, 0, 0, 410},
        {"above the ship", 230, 400, 3, 4, 0, 0, 3, 4, 0, 0, 400},
        {"below the top still bounces", 230, 430, 3, 4, 0, 0, 3, -4, 0, 0, 430},
        {"magnet catches", 230, 412, 3, 4, 0, 1, 3, -4, 0, 1, 407},
        // A flatten never leaves dy 0: at dy 1 the ball comes back as it fell.
        {"zone ahead at dy 1 is not flattened", 245, 410, 3, 1, 0, 0, 3, -1, 0, 0, 410},
        {"moving left, left zone at dy 1", 210, 410, -5, 1, 0, 0, -5, -1, 0, 0, 410},
        {"zone ahead at dy 2 flattens to dy 1", 245, 410, 3, 2, 0, 0, 4, -1, 1, 0, 410},
        {"middle at dy 1 steepens a tilted ball", 230, 410, 3, 1, 1, 0, 2, -2, 0, 0, 410},
    };
    for (const ShipCase& c : cases) {
        Ball b = FreeBall(c.x, c.y, c.dx, c.dy);
        b.tilt = c.tilt;
        BounceOnShip(b, ship, c.magnetic);
        EXPECT_EQ(b.dx, c.wantDx) << c.what;
        EXPECT_EQ(b.dy, c.wantDy) << c.what;
        EXPECT_EQ(b.tilt, c.wantTilt) << c.what;
        EXPECT_EQ(b.held, c.wantHeld) << c.what;
        EXPECT_EQ(b.y, c.wantY) << c.what;
    }
}

TEST(BounceOnShip, BallWaitingOnASmallShipIsFlattenedOnce)
{
    Ship ship;
    ship.x = 200;
    ship.y = 416;
    ship.width = 38;  // the two end zones overlap
    ship.height = 25;
    Ball b = FreeBall(215, 407, 0, 0);
    b.held = 1;
    for (int32_t i = 0; i < 5; i++) BounceOnShip(b, ship, 0);
    EXPECT_EQ(b.tilt, 1);
    EXPECT_EQ(b.dx, 1);
}

TEST(LoopBreaker, ThreeBouncesAtOneSpotChangeTheAngleAndBack)
{
    Ball b = FreeBall(300, 200, 3, -4);
    FlipX(b);
    FlipX(b);
    EXPECT_EQ(b.tilt, 0);
    FlipX(b);  // third bounce at the same spot
    EXPECT_EQ(b.dx, -4);
    EXPECT_EQ(b.dy, -3);
    EXPECT_EQ(b.tilt, 1);
    FlipX(b);
    FlipX(b);
    FlipX(b);  // and back
    EXPECT_EQ(b.dx, 3);
    EXPECT_EQ(b.dy, -4);
    EXPECT_EQ(b.tilt, 0);

    // A ball that bounces at different spots is never changed.
    Ball m = FreeBall(300, 200, 3, -4);
    for (int32_t i = 0; i < 120; i++) {
        m.x += 1;
        FlipY(m);
    }
    EXPECT_EQ(m.tilt, 0);
    EXPECT_EQ(m.dx, 3);
    EXPECT_EQ(m.dy, -4);
}

// The third bounce at one spot: the step of the loop breaker, unless it would take dy to 0.
TEST(LoopBreaker, NeverLeavesABallWithoutVerticalSpeed)
{
    struct Case {
        const char* what;
        int32_t flipY;  // 0: three FlipX, 1: three FlipY
        int32_t dx, dy, tilt;
        int32_t wantDx, wantDy, wantTilt;
    };
    const Case cases[] = {
        {"tilted, falling at dy 1: kept", 0, 3, 1, 1, -3, 1, 1},
        {"tilted, falling at dy 1 after FlipY: kept", 1, 3, -1, 1, 3, 1, 1},
        {"untilted, rising at dy -1: kept", 0, 3, -1, 0, -3, -1, 0},
        {"tilted, falling at dy 2: steepened back to dy 1", 0, 3, 2, 1, -2, 1, 0},
        {"untilted, rising at dy -2: flattened to dy -1", 0, 3, -2, 0, -4, -1, 1},
        {"untilted, falling at dy 1: dy grows", 0, 3, 1, 0, -4, 2, 1},
        {"tilted, rising at dy -1: dy grows", 0, 3, -1, 1, -2, -2, 0},
    };
    for (const Case& c : cases) {
        Ball b = FreeBall(300, 200, c.dx, c.dy);
        b.tilt = c.tilt;
        for (int32_t i = 0; i < 3; i++) {
            if (c.flipY) {
                FlipY(b);
            } else {
                FlipX(b);
            }
        }
        EXPECT_EQ(b.dx, c.wantDx) << c.what;
        EXPECT_EQ(b.dy, c.wantDy) << c.what;
        EXPECT_EQ(b.tilt, c.wantTilt) << c.what;
        EXPECT_EQ(b.loopHits, 0) << c.what;
    }
}

TEST(SpeedUp, ClockRunsOnlyWhileRising)
{
    Game game;
    MakeGame(game, 0, 2);
    game.speedUpPeriod = 10;
    game.freq_change_speed = 50;
    PutBall(game, 0, 300, 200, 3, -4);
    PutBall(game, 1, 300, 300, 3, 4);
    PutBall(game, 2, 300, 250, 14, -15);
    for (int32_t i = 0; i < 3; i++) game.balls[i].speedUpClock = 0;
    for (int32_t i = 0; i < 9; i++) SpeedUpBalls(game);
    EXPECT_EQ(game.balls[0].dx, 3);
    SpeedUpBalls(game);  // 10th frame of rising: one unit faster in each component
    EXPECT_EQ(game.balls[0].dx, 4);
    EXPECT_EQ(game.balls[0].dy, -5);
    EXPECT_EQ(game.balls[0].speedUpClock, 10);
    // A falling ball with a clock of 0 starts from freq_change_speed and never runs.
    EXPECT_EQ(game.balls[1].speedUpClock, 50);
    EXPECT_EQ(game.balls[1].dx, 3);
    // At the caps nothing grows, but the speed-up still happens (sound).
    EXPECT_EQ(game.balls[2].dx, 14);
    EXPECT_EQ(game.balls[2].dy, -15);
    EXPECT_EQ(CountSfx(game, SFX_SPEEDUP), 2);
}

TEST(Monsters, ReboundTieIsHorizontalAndExplosionLasts28Moves)
{
    Game game;
    MakeGame(game, 0, 2);
    ClearWall(game);
    SetBrick(game, Cell(5, 10), 8);  // x 272, y 160
    Monster& m = game.monsters[0];
    m.active = 1;
    m.dx = 1;
    m.dy = 1;
    m.x = 244;  // overlaps 4 pixels each way
    m.y = 132;
    ReboundMonsters(game);
    EXPECT_EQ(m.dx, -1);
    EXPECT_EQ(m.dy, 1);
    EXPECT_EQ(m.x, 240);
    m.x = 250;  // 10 horizontally, 4 vertically: vertical rebound, put above
    m.y = 132;
    ReboundMonsters(game);
    EXPECT_EQ(m.dy, -1);
    EXPECT_EQ(m.y, 128);

    KillMonster(m);
    EXPECT_EQ(m.x, 234);
    EXPECT_EQ(m.dying, 1);
    for (int32_t i = 1; i <= 27; i++) {
        MoveMonsters(game);
        ASSERT_EQ(m.dying, 1) << i;
    }
    MoveMonsters(game);
    EXPECT_EQ(m.dying, 0);
    EXPECT_EQ(m.active, 0);
}

TEST(Monsters, ReboundMeetsTheFirstOverlappingCellOfTheWholeGrid)
{
    // ReboundMonsters only looks at the rows and columns under a monster; a scan of all
    // 390 cells in index order must find the same cell, on and off the grid's edges.
    uint32_t seed = 777;
    auto next = [&seed](uint32_t m) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % m;
    };
    static Game game;
    MakeGame(game, 0, 2);
    for (int32_t round = 0; round < 3000; round++) {
        for (int32_t i = 0; i < CELL_COUNT; i++)
            SetBrick(game, i, next(3) == 0 ? (uint8_t)(1 + next(254)) : 0);
        Monster& m = game.monsters[0];
        m = Monster{};
        m.active = 1;
        m.x = 60 + (int32_t)next(520);
        m.y = -40 + (int32_t)next(520);
        m.dx = next(2) ? 1 : -1;
        m.dy = next(2) ? 1 : -1;
        Monster want = m;
        for (int32_t j = 0; j < CELL_COUNT; j++) {
            const BrickCell& c = game.cells[j];
            if (!c.present) continue;
            const int32_t pL = want.x + 32 - c.x, pR = c.x + 32 - want.x;
            const int32_t pU = want.y + 32 - c.y, pD = c.y + 16 - want.y;
            if (pL <= 0 || pR <= 0 || pU <= 0 || pD <= 0) continue;
            if ((pL < pR ? pL : pR) <= (pU < pD ? pU : pD)) {
                want.dx = -want.dx;
                want.x = pL < pR ? c.x - 32 : c.x + 32;
            } else {
                want.dy = -want.dy;
                want.y = pU < pD ? c.y - 32 : c.y + 16;
            }
            break;
        }
        const Monster start = m;
        ReboundMonsters(game);
        ASSERT_EQ(m.x, want.x) << "round " << round << " at " << start.x << "," << start.y;
        ASSERT_EQ(m.y, want.y) << "round " << round << " at " << start.x << "," << start.y;
        ASSERT_EQ(m.dx, want.dx) << "round " << round;
        ASSERT_EQ(m.dy, want.dy) << "round " << round;
    }
}

}  // namespace
