// setup_test.cpp — game start and level setup: lives and thresholds from the
// configuration, ship placement, brick codes, per-skill level speeds, speed-up periods,
// failed loads, serve balls; monster clocks and pictures per level.
#include <cstdlib>  // std::abs

#include <gtest/gtest.h>

#include "audio/sfx_bank.h"      // SFX_MONSTOFF
#include "content/config.h"      // GameConfig
#include "content/level_pack.h"  // CountLevels
#include "game/monsters.h"
#include "game/options.h"  // ApplyOption
#include "game/setup.h"
#include "game/ships.h"
#include "game/step.h"
#include "game_fixture.h"

namespace {

TEST(NewGame, LivesThresholdsAndShipsFromTheConfiguration)
{
    struct Case {
        int32_t mode, nbsLifeMinusOne, extraLife;
        int32_t wantLives, wantNext, wantShip1X, wantShip2X;
    };
    const Case cases[] = {
        {0, 2, 10000, 2, 10000, 283, 283},
        {2, 4, 10000, 4, 10000, 363, 203},  // nbs_life 5: both duel players get 4
        {1, 0, 0, 2, 10000, 363, 203},      // nbs_life 1 is not applied; extra_life 0 neither
        {0, 2, 25000, 2, 25000, 283, 283},
        {0, 19, 10000, 19, 10000, 283, 283},  // nbs_life 20: the cap itself
        {2, 20, 10000, 19, 10000, 363, 203},  // nbs_life 21: both duel players at the cap
        {1, 2147483646, 10000, 19, 10000, 363, 203},
    };
    for (const Case& c : cases) {
        Game game;
        GameConfig config;
        config.startLives = c.nbsLifeMinusOne;
        config.extra_life = c.extraLife;
        NewGame(game, 2, c.mode);
        ApplyConfiguration(game, config);
        EXPECT_EQ(game.p1Lives, c.wantLives);
        EXPECT_EQ(game.p2Lives, c.wantLives);
        EXPECT_EQ(game.p1NextLife, c.wantNext);
        EXPECT_EQ(game.p2NextLife, c.wantNext);
        EXPECT_EQ(game.ships[0].x, c.wantShip1X);
        EXPECT_EQ(game.ships[1].x, c.wantShip2X);
        EXPECT_EQ(game.ships[0].prevX, 283);
        EXPECT_EQ(game.state, STATE_SERVE);
        EXPECT_EQ(game.timedOption, OPTION_NONE);
    }
}

// Lives configured above the cap: an extra life earned later never lowers them.
TEST(NewGame, ConfiguredLivesAboveTheCapStartAtTheCap)
{
    for (int32_t mode : {0, 2}) {
        Game game;
        MakeGame(game, mode, 1);
        GameConfig config;
        config.startLives = 25;
        ApplyConfiguration(game, config);
        ASSERT_EQ(game.p1Lives, MAX_LIVES) << mode;
        ASSERT_EQ(game.p2Lives, MAX_LIVES) << mode;
        EXPECT_EQ(game.startLives, 25) << mode;  // the copy of the configuration stays as read
        game.p1Score = game.p1NextLife - 10;
        ClearSfx(game);
        AddScore(game, 0, 1, 1);  // crosses the threshold
        EXPECT_EQ(game.p1Lives, MAX_LIVES) << mode;
        EXPECT_EQ(CountSfx(game, SFX_NEWLIFE), 1) << mode;
    }
}

TEST(SetUpCell, HitPointsAndKindsFromTheCode)
{
    struct Case {
        uint8_t code;
        int32_t present, hp, type, colour;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},   {255, 0, 31, 56, 3}, {32, 1, 0, 32, 0},  {33, 1, 1, 32, 0},
        {34, 1, 4, 32, 0}, {39, 1, 4, 32, 0},   {225, 1, 1, 32, 3}, {17, 1, 1, 16, 0},
        {18, 1, 4, 16, 0}, {8, 1, 12, 8, 0},    {89, 1, 28, 24, 1}, {162, 1, 4, 32, 2},
    };
    for (const Case& c : cases) {
        BrickCell cell;
        SetUpCell(cell, c.code, Cell(3, 2));
        EXPECT_EQ(cell.present, c.present) << (int)c.code;
        if (c.present) {
            EXPECT_EQ(cell.hp, c.hp) << (int)c.code;
        }
        EXPECT_EQ(cell.type, c.type) << (int)c.code;
        EXPECT_EQ(cell.colour, c.colour) << (int)c.code;
        EXPECT_EQ(cell.x, 112 + 96);
        EXPECT_EQ(cell.y, 32);
    }
}

TEST(LevelSpeed, ServeSpeedsByLevelAndSkillIn80LevelWorld)
{
    ASSERT_EQ(CountLevels(0), 80);
    struct Case {
        int32_t skill, level, speed;
    };
    const Case cases[] = {
        {1, 1, 2}, {1, 25, 2}, {1, 26, 3}, {1, 51, 3}, {1, 52, 4}, {1, 77, 4}, {1, 78, 5},
        {2, 1, 3}, {2, 19, 3}, {2, 20, 4}, {2, 39, 4}, {2, 40, 5}, {2, 60, 6}, {2, 80, 7},
        {4, 1, 4}, {4, 20, 5}, {4, 40, 6}, {4, 60, 7}, {4, 80, 8},
    };
    for (const Case& c : cases) {
        Game game;
        MakeGame(game, 0, c.skill, 0, c.level);
        EXPECT_EQ(LevelBallSpeed(game, c.level), c.speed) << c.skill << " " << c.level;
        EXPECT_EQ(game.ships[0].speed, 2 * c.speed);
        // The serve launches at the same speed.
        const InputFrame fire = [] {
            InputFrame in;
            in.firePressed = 1;
            return in;
        }();
        StepGame(game, fire);
        EXPECT_EQ(game.balls[0].dx, c.speed);
        EXPECT_EQ(game.balls[0].dy, -(c.speed + 1));
    }
    // A world of 2 levels (found under the second pack name): the speed grows every level.
    Game small;
    MakeGame(small, 0, 2, 1, 2);
    EXPECT_EQ(CountLevels(1), 2);
    EXPECT_EQ(LevelBallSpeed(small, 1), 4);
    EXPECT_EQ(LevelBallSpeed(small, 2), 5);
    EXPECT_EQ(small.cells[Cell(0, 0)].code, kPackBrick);
}

TEST(LevelSpeed, AnAbsurdConfiguredStartSpeedIsHeldAtTheLimit)
{
    // A hand-written configuration (or a replay's copy of one) may ask for any speed.
    struct Case {
        int32_t startSpeed, level, speed;
    };
    const Case cases[] = {
        {BALL_SPEED_LIMIT - 1, 1, BALL_SPEED_LIMIT - 1},
        {BALL_SPEED_LIMIT - 1, 40, BALL_SPEED_LIMIT},
        {1000000000, 1, BALL_SPEED_LIMIT},
        {INT32_MAX, 80, BALL_SPEED_LIMIT},
    };
    for (const Case& c : cases) {
        Game game;
        MakeGame(game, 0, 2, 0, c.level);
        game.start_speed[1] = c.startSpeed;
        EXPECT_EQ(LevelBallSpeed(game, c.level), c.speed) << c.startSpeed << " " << c.level;
        InputFrame fire;
        fire.firePressed = 1;
        StepGame(game, fire);
        // Served and, that fast, already off the top wall in the same frame.
        EXPECT_EQ(std::abs(game.balls[0].dy), c.speed + 1);
        EXPECT_EQ(game.ships[0].speed, 2 * c.speed);
        for (int32_t i = 0; i < 120; i++) StepGame(game, InputFrame{});  // no overflow on the way
    }
}

TEST(LevelSpeed, SpeedUpPeriodShrinksPerLevelDownToOne)
{
    Game game;
    MakeGame(game, 0, 2);
    EXPECT_EQ(game.speedUpPeriod, 1500);
    EXPECT_EQ(LevelSpeedUpPeriod(game, 2), 1483);
    EXPECT_EQ(LevelSpeedUpPeriod(game, 80), 157);
    game.freq_change_speed = 100;
    EXPECT_EQ(LevelSpeedUpPeriod(game, 6), 15);
    EXPECT_EQ(LevelSpeedUpPeriod(game, 7), 1);
    EXPECT_EQ(LevelSpeedUpPeriod(game, 80), 1);
}

TEST(StartLevel, MissingPackEmptiesTheGridAndKeepsTheRest)
{
    Game game;
    MakeGame(game, 0, 2);
    ApplyOption(game, OPTION_LARGE_SHIP, 0);
    game.world = 2;  // no pack under either name
    game.fallingCount = 3;
    game.ships[0].speed = 99;
    StartLevel(game, 5);
    EXPECT_EQ(game.level, 5);
    for (const BrickCell& c : game.cells) ASSERT_EQ(c.present, 0);
    EXPECT_EQ(game.timedOption, OPTION_LARGE_SHIP);
    EXPECT_EQ(game.fallingCount, 3);
    EXPECT_EQ(game.ships[0].speed, 99);
}

TEST(PlaceServeBalls, OnTheShipsAndLaunchedAtOnceInADemo)
{
    Game game;
    MakeGame(game, 1, 2);
    EXPECT_EQ(game.ballCount, 2);
    EXPECT_EQ(game.balls[0].x, 363 + 37 - 4);
    EXPECT_EQ(game.balls[0].y, 407);
    EXPECT_EQ(game.balls[0].held, 1);
    EXPECT_EQ(game.balls[1].x, 203 + 37 - 4);
    EXPECT_EQ(game.balls[1].owner, 1);
    game.demo = 1;
    PlaceServeBalls(game);
    EXPECT_EQ(game.balls[0].dx, 3);
    EXPECT_EQ(game.balls[0].dy, -4);
    EXPECT_EQ(game.balls[0].held, 0);
    EXPECT_EQ(game.balls[1].dx, -3);
    EXPECT_EQ(game.balls[1].held, 0);
}

TEST(Monsters, PeriodicClockSlotsAndSummon)
{
    Game game;
    MakeGame(game, 0, 2);
    game.state = STATE_PLAY;
    for (int32_t i = 1; i < 500; i++) ASSERT_EQ(SpawnPeriodicMonster(game), 0) << i;
    EXPECT_EQ(SpawnPeriodicMonster(game), 1);  // 500th frame of play on medium
    EXPECT_EQ(game.monsters[0].active, 1);
    EXPECT_EQ(game.monsters[0].y, 0);
    EXPECT_GE(game.monsters[0].x, 112);
    EXPECT_LE(game.monsters[0].x, 496);
    // All five busy (one exploding): the clock still restarts, nothing comes in.
    for (int32_t i = 1; i < 5; i++) SummonMonster(game);
    KillMonster(game.monsters[4]);
    for (int32_t i = 1; i < 500; i++) SpawnPeriodicMonster(game);
    EXPECT_EQ(SpawnPeriodicMonster(game), 0);
    EXPECT_EQ(game.monsterClock, 0);
    game.monsterClock = 123;
    EXPECT_EQ(SummonMonster(game), 0);
    EXPECT_EQ(game.monsterClock, 0);
    // "wrath of god": four live ones explode, one sound each; the exploding one is left.
    ClearSfx(game);
    KillAllMonsters(game);
    EXPECT_EQ(CountSfx(game, SFX_MONSTOFF), 4);
    for (const Monster& m : game.monsters) EXPECT_EQ(m.dying, 1);
    // A configured period of 1 brings one in on every frame while a slot is free.
    Game fast;
    MakeGame(fast, 0, 4);
    fast.freq_create_monster[2] = 1;
    EXPECT_EQ(SpawnPeriodicMonster(fast), 1);
    EXPECT_EQ(SpawnPeriodicMonster(fast), 1);
}

TEST(Monsters, PictureFollowsTheLevelUntilALifeIsLost)
{
    Game game;
    MakeGame(game, 0, 2, 0, 6);
    for (const Monster& m : game.monsters) EXPECT_EQ(m.kind, 1);
    game.state = STATE_PLAY;
    game.ballLost[0] = 1;
    LoseLife(game);
    for (const Monster& m : game.monsters) EXPECT_EQ(m.kind, 0);
}

}  // namespace
