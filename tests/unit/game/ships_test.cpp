// ships_test.cpp — steering (pointer, keys, player 2), guns and shot limits, serving
// directions, the demo pilot and the computer player 2.
#include <gtest/gtest.h>

#include "game/ships.h"
#include "game/step.h"
#include "game_fixture.h"

namespace {

TEST(Steering, PointerKeysAndPlayerTwo)
{
    struct Case {
        const char* what;
        int32_t reversed;
        InputFrame in;
        int32_t wantX;
    };
    auto pointer = [](float x) {
        InputFrame in;
        in.pointerValid = 1;
        in.pointerX = x;
        in.left = 1;
        return in;
    };
    auto keys = [](int32_t left, int32_t right, float stick) {
        InputFrame in;
        in.padSpeedFactor = 1.4f;
        in.left = left;
        in.right = right;
        in.stickX = stick;
        return in;
    };
    const Case cases[] = {
        {"pointer places the middle, keys ignored", 0, pointer(300.0f), 263},
        {"pointer mirrored on a reversed ship", 1, pointer(300.0f), 303},
        {"pointer far left clamps", 0, pointer(-50.0f), 112},
        {"right key: 6 x 1.4 truncated", 0, keys(0, 1, 0.0f), 291},
        {"left key", 0, keys(1, 0, 0.0f), 275},
        {"both keys cancel", 0, keys(1, 1, 0.0f), 283},
        {"stick adds to the keys", 0, keys(0, 1, 0.5f), 294},
        {"reversed right key moves left", 1, keys(0, 1, 0.0f), 275},
    };
    for (const Case& c : cases) {
        Game game;
        MakeGame(game, 0, 2);  // ship 1 at 283, speed 6
        game.ships[0].reversed = c.reversed;
        game.demoTimer = 5;
        SteerShips(game, c.in);
        EXPECT_EQ(game.ships[0].x, c.wantX) << c.what;
        if (c.wantX != 283) {
            EXPECT_EQ(game.demoTimer, 800) << c.what;
        }
    }
    // Player 2's keys move by exactly the ship's speed, without a speed factor.
    Game duo;
    MakeGame(duo, 1, 2);
    InputFrame p2;
    p2.padSpeedFactor = 1.4f;
    p2.p2Right = 1;
    SteerShips(duo, p2);
    EXPECT_EQ(duo.ships[1].x, 203 + 6);
    EXPECT_EQ(duo.ships[0].x, 363);
}

// An online guest steers player 2 as player 1 is steered at home: its keys at its own
// speed factor, its pointer placing the ship (mirrored when reversed); player 1 and the
// demo timer are left alone.
TEST(Steering, PlayerTwoSteeredByAnOnlineGuest)
{
    struct Case {
        const char* what;
        int32_t reversed;
        float factor;
        int32_t right, pointerValid;
        float pointerX;
        int32_t wantX;
    };
    const Case cases[] = {
        {"right key: 6 x 2.8 truncated", 0, 2.8f, 1, 0, 0.0f, 203 + 16},
        {"no factor: the plain speed, as at home", 0, 0.0f, 1, 0, 0.0f, 203 + 6},
        {"pointer places the middle, keys ignored", 0, 1.4f, 1, 1, 400.0f, 400 - 37},
        {"pointer mirrored on a reversed ship", 1, 1.4f, 0, 1, 400.0f, 240 - 37},
        {"pointer far right clamps", 0, 1.4f, 0, 1, 900.0f, -1},
    };
    for (const Case& c : cases) {
        Game duo;
        MakeGame(duo, 1, 2);
        duo.ships[1].reversed = c.reversed;
        duo.demoTimer = 5;
        InputFrame in;
        in.p2PadSpeedFactor = c.factor;
        in.p2Right = c.right;
        in.p2PointerValid = c.pointerValid;
        in.p2PointerX = c.pointerX;
        SteerShips(duo, in);
        const int32_t want = c.wantX < 0 ? duo.ships[1].maxX : c.wantX;
        EXPECT_EQ(duo.ships[1].x, want) << c.what;
        EXPECT_EQ(duo.ships[0].x, 363) << c.what;
        EXPECT_EQ(duo.demoTimer, 5) << c.what;
    }
}

// Under "collision" the other ship's position limits each ship, but never past a wall:
// ships caught overlapping are pushed apart inside the playfield.
TEST(Steering, CollisionLimitsStayBetweenTheWalls)
{
    struct Case {
        const char* what;
        int32_t s1x, s2x;
        float pointerX;  // < 0: no pointer
        int32_t wantS1x, wantS2x, wantS1min, wantS1max, wantS2min, wantS2max;
    };
    const Case cases[] = {
        {"ship 1 caught on the left, overlapping at the left wall", 112, 120, -1.0f, 112, 186, 112,
         112, 186, 454},
        {"ship 2 caught on the left, overlapping at the left wall", 120, 112, -1.0f, 186, 112, 186,
         454, 112, 112},
        {"ship 1 caught on the right, overlapping at the right wall", 454, 440, -1.0f, 454, 380,
         454, 454, 112, 380},
        {"ship 2 caught on the right, overlapping at the right wall", 440, 450, -1.0f, 376, 454,
         112, 376, 454, 454},
        {"apart: the pointer stops ship 1 at ship 2", 200, 300, 500.0f, 226, 300, 112, 226, 274,
         454},
    };
    for (const Case& c : cases) {
        Game game;
        MakeGame(game, 1, 2);  // state 2: limits and steering run, no ball moves
        game.ships[0].x = c.s1x;
        game.ships[1].x = c.s2x;
        game.timedOption = OPTION_COLLISION;
        game.optionTimer = 500;
        game.collisionSide = c.s2x - c.s1x;  // as taken when the option was caught
        InputFrame in;
        if (c.pointerX >= 0.0f) {
            in.pointerValid = 1;
            in.pointerX = c.pointerX;
        }
        StepGame(game, in);
        EXPECT_EQ(game.ships[0].x, c.wantS1x) << c.what;
        EXPECT_EQ(game.ships[1].x, c.wantS2x) << c.what;
        EXPECT_EQ(game.ships[0].minX, c.wantS1min) << c.what;
        EXPECT_EQ(game.ships[0].maxX, c.wantS1max) << c.what;
        EXPECT_EQ(game.ships[1].minX, c.wantS2min) << c.what;
        EXPECT_EQ(game.ships[1].maxX, c.wantS2max) << c.what;
    }
}

TEST(Guns, MiniShotsAlternateBigShotIsUsedUpAndTheArrayIsALimit)
{
    Game game;
    MakeGame(game, 0, 2);
    ClearWall(game);
    KeepLevelOpen(game);
    game.state = STATE_PLAY;
    Ship& ship = game.ships[0];
    SetShipSize(ship, 1);  // small ship, 38 wide
    ship.x = 200;
    ship.canShoot = 1;
    ship.miniShots = 1;
    InputFrame fire;
    fire.firePressed = 1;
    FireGuns(game, fire, 0);
    ASSERT_EQ(game.shotCount, 1);
    EXPECT_EQ(game.shots[0].x, 261);  // right-hand shot 61 px from the left edge, beyond the ship
    EXPECT_EQ(game.shots[0].y, 398);
    EXPECT_EQ(game.shots[0].pierce, 0);
    EXPECT_EQ(ship.shotCooldown, 6);
    for (int32_t i = 0; i < 6; i++) FireGuns(game, fire, 0);  // cooldown runs out on the 6th
    ASSERT_EQ(game.shotCount, 2);
    EXPECT_EQ(game.shots[1].x, 207);

    // With 20 shots in flight a press does nothing and leaves the cooldown at 0.
    game.shotCount = 20;
    ship.shotCooldown = 1;
    FireGuns(game, fire, 0);
    EXPECT_EQ(game.shotCount, 20);
    EXPECT_EQ(ship.shotCooldown, 0);

    // A big shot flies from the middle, pierces, and ends the option at once.
    game.shotCount = 0;
    SetShipSize(ship, 0);
    ship.miniShots = 0;
    game.timedOption = OPTION_BIG_SHOOT;
    game.shipOption[0] = OPTION_BIG_SHOOT;
    FireGuns(game, fire, 0);
    ASSERT_EQ(game.shotCount, 1);
    EXPECT_EQ(game.shots[0].x, 200 + 33);
    EXPECT_EQ(game.shots[0].pierce, 1);
    EXPECT_EQ(ship.shotCooldown, 4);
    EXPECT_EQ(game.timedOption, OPTION_NONE);
    EXPECT_EQ(game.shipOption[0], OPTION_NONE);
}

TEST(Shots, BigShotHitsABrickOnceAFrameAndPassesIndestructibles)
{
    Game game;
    MakeGame(game, 0, 2);
    ClearWall(game);
    KeepLevelOpen(game);
    game.state = STATE_PLAY;
    SetBrick(game, Cell(5, 10), 34);          // 4 hit points, y 160..175
    SetBrick(game, Cell(5, 8), 8);            // indestructible above it
    game.shots[0] = Shot{266, 180, 1, 1, 0};  // hit point x 272
    game.shotCount = 1;
    for (int32_t i = 0; i < 5; i++) MoveShots(game);  // y 176, 172, 168, 164, 160
    EXPECT_EQ(game.cells[Cell(5, 10)].present, 0);
    EXPECT_EQ(game.codes[Cell(5, 10)], 0);
    EXPECT_EQ(game.p1Score, 20);
    for (int32_t i = 0; i < 10; i++) MoveShots(game);
    EXPECT_EQ(game.cells[Cell(5, 8)].present, 1);
    EXPECT_EQ(game.shotCount, 1);
    // A mini shot stops at the first brick.
    SetBrick(game, Cell(5, 10), 34);
    game.shots[0] = Shot{266, 180, 1, 0, 0};
    for (int32_t i = 0; i < 3; i++) MoveShots(game);
    EXPECT_EQ(game.shotCount, 0);
    EXPECT_EQ(game.cells[Cell(5, 10)].hp, 3);
}

TEST(Serve, PlayerOneUpRightPlayerTwoUpLeft)
{
    Game game;
    MakeGame(game, 2, 2);
    Serve(game);
    EXPECT_EQ(game.state, STATE_PLAY);
    EXPECT_EQ(game.balls[0].dx, 3);
    EXPECT_EQ(game.balls[0].dy, -4);
    EXPECT_EQ(game.balls[1].dx, -3);
    EXPECT_EQ(game.balls[1].dy, -4);
    EXPECT_EQ(game.balls[1].held, 0);
}

TEST(ComputerPlayers, DemoShipTwoFollowsOnlyItsBallsAndPlayerTwoServesBySelf)
{
    Game game;
    MakeGame(game, 1, 2);
    game.demo = 1;
    game.state = STATE_PLAY;
    PutBall(game, 0, 300, 200, 3, 3, 0);
    PutBall(game, 1, 150, 200, 3, 3, 0);
    game.ballCount = 2;
    DemoSteer(game);
    EXPECT_EQ(game.ships[0].x, 300 - 37);
    EXPECT_EQ(game.ships[1].x, 203);  // no ball of player 2: ship 2 stays
    game.balls[1].owner = 1;
    DemoSteer(game);
    EXPECT_EQ(game.ships[1].x, 150 - 37);

    // Computer player 2 in a coop game: it serves at the next frame number divisible by 30.
    Game coop;
    MakeGame(coop, 1, 2);
    ClearWall(coop);
    KeepLevelOpen(coop);
    coop.frame = 1;  // at frame 0 it would serve at once
    int32_t servedAt = -1;
    for (int32_t f = 0; f < 40 && servedAt < 0; f++) {
        InputFrame in;
        ComputerPlayer2(coop, in);
        EXPECT_EQ(in.p2FirePressed, coop.frame % 30 == 0 ? 1 : 0);
        StepGame(coop, in);
        if (coop.state == STATE_PLAY) servedAt = coop.frame;
    }
    EXPECT_EQ(servedAt, 31);  // the step of frame 30 reads frame 30 before incrementing
    EXPECT_EQ(coop.balls[0].held, 0);
    EXPECT_EQ(coop.balls[1].held, 0);

    // It steers toward the ball's middle beyond a dead band of its speed.
    InputFrame in;
    coop.balls[0].x = coop.ships[1].x + 37 - 4 - 20;
    coop.balls[1].active = 0;
    ComputerPlayer2(coop, in);
    EXPECT_EQ(in.p2Left, 1);
    coop.balls[0].x = coop.ships[1].x + 37 - 4 + 5;
    ComputerPlayer2(coop, in);
    EXPECT_EQ(in.p2Left, 0);
    EXPECT_EQ(in.p2Right, 0);
}

}  // namespace
