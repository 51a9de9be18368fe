// options_test.cpp — option effects with their exact numbers, what stays in force,
// and the drop choice (weights, "collision" in one-player games).
#include <gtest/gtest.h>

#include <set>  // std::set

#include "audio/sfx_bank.h"  // SFX_DEATH_2, SFX_ENDOPT
#include "game/options.h"
#include "game/step.h"
#include "game_fixture.h"

namespace {

// Sets up a Game in memory, overwrites the few fields a scenario depends on, applies an option and
// compares the resulting balls, score, lives, ship widths and timers with exact numbers. Effects
// that ApplyOption makes itself are checked straight after the call; ship widths and the running
// out of the option clock are checked only after a further StepGame. The last two tests leave
// option effects aside and sample the random choice, using one helper to fill the weight table and
// another to collect the distinct answers of many draws.
TEST(Options, AddingBallsFillsFreeSlotsFirstAndStopsAtTwenty)
{
    Game game;
    MakeGame(game, 0, 2);
    for (int32_t i = 0; i < 5; i++) PutBall(game, i, 200 + 20 * i, 200, 3, -4);
    game.balls[1].active = 0;
    game.balls[3].active = 0;
    // The number to add comes from ballCount, which still counts the two dead slots. The 15 new
    // balls therefore join 3 live ones, giving 18 balls and not 20.
    ApplyOption(game, OPTION_TWENTY_BALLS, 0);  // 20 - 5 = 15: 2 reused, 13 appended
    EXPECT_EQ(game.ballCount, 18);
    EXPECT_EQ(game.balls[1].active, 1);
    EXPECT_EQ(game.balls[3].active, 1);
    for (int32_t i = 0; i < game.ballCount; i++) {
        const Ball& b = game.balls[i];
        EXPECT_LT(b.dy, 0) << i;  // new balls rise
        // Slots 1 and 5 to 17 hold the new balls. They must start over the ship, at least 9 px in
        // from either edge; slots 0, 2 and 4 keep their old positions.
        if (i == 1 || i >= 5) {
            EXPECT_GE(b.y, 382) << i;
            EXPECT_LE(b.y, 407) << i;
            EXPECT_GE(b.x, game.ships[0].x + 9) << i;
            EXPECT_LE(b.x, game.ships[0].x + 74 - 9) << i;
        }
    }
    // With all 20 slots live there is nothing to reuse and no room to append, so the count must
    // not move.
    game.ballCount = 20;
    for (int32_t i = 0; i < 20; i++) game.balls[i].active = 1;
    ApplyOption(game, OPTION_TWENTY_BALLS, 0);
    EXPECT_EQ(game.ballCount, 20);
}

TEST(Options, GhostInOnePlayerKeepsTheFirstBallReal)
{
    Game game;
    MakeGame(game, 0, 2);
    PutBall(game, 0, 300, 200, 3, -4);
    ApplyOption(game, OPTION_GHOST, 0);
    ASSERT_EQ(game.ballCount, 20);
    EXPECT_EQ(game.balls[0].ghost, 0);
    // One ball was in play, so 19 are added, and each of them is a ghost.
    for (int32_t i = 1; i < 20; i++) EXPECT_EQ(game.balls[i].ghost, 1) << i;
}

TEST(Options, SlowAndFastSteps)
{
    struct Case {
        int32_t option, dx, dy, tilt, wantDx, wantDy;
    };
    // Each step changes both components by 1 and keeps their signs, so -5,6 slows to -4,5. Slowing
    // leaves 1,-2 alone, and a dx of 0 stays 0 when speeding up. The upper limits swap with tilt:
    // 14,-15 is already full speed at tilt 0, while at tilt 1 dx may still go from 14 to 15 and dy
    // stays at -14.
    const Case cases[] = {
        {OPTION_SLOW, 2, -3, 0, 1, -2},     {OPTION_SLOW, 1, -2, 0, 1, -2},
        {OPTION_SLOW, -5, 6, 1, -4, 5},     {OPTION_FAST, 14, -15, 0, 14, -15},
        {OPTION_FAST, 0, -5, 0, 0, -6},     {OPTION_FAST, -3, 4, 0, -4, 5},
        {OPTION_FAST, 14, -14, 1, 15, -14},
    };
    for (const Case& c : cases) {
        Game game;
        MakeGame(game, 0, 2);
        PutBall(game, 0, 300, 200, c.dx, c.dy);
        game.balls[0].tilt = c.tilt;
        game.night = 1;
        ApplyOption(game, c.option, 0);
        EXPECT_EQ(game.balls[0].dx, c.wantDx) << c.option << " " << c.dx << "," << c.dy;
        EXPECT_EQ(game.balls[0].dy, c.wantDy) << c.option << " " << c.dx << "," << c.dy;
        // The speed-up clock restarts even in the rows where the speed was already at its limit.
        EXPECT_EQ(game.balls[0].speedUpClock, game.speedUpPeriod);
        EXPECT_EQ(game.night, 0);  // ends point x2
    }
}

TEST(Options, PointsBonusAndMalus)
{
    struct Case {
        int32_t skill, night, option, startScore, wantScore;
    };
    // A bonus is worth 80 on skill 1 and 100 on skill 4, and night doubles it. A malus on skill 2
    // costs 120, or 240 at night, so 1000 falls to 880 or 760; a score of 50 stops at 0 and does
    // not go negative.
    const Case cases[] = {
        {1, 0, OPTION_BONUS, 0, 80},     {4, 0, OPTION_BONUS, 0, 100},
        {1, 1, OPTION_BONUS, 0, 160},    {4, 1, OPTION_BONUS, 0, 200},
        {2, 0, OPTION_MALUS, 50, 0},     {2, 0, OPTION_MALUS, 1000, 880},
        {2, 1, OPTION_MALUS, 1000, 760},
    };
    for (const Case& c : cases) {
        Game game;
        MakeGame(game, 0, c.skill);
        game.night = c.night;
        game.p1Score = c.startScore;
        ApplyOption(game, c.option, 0);
        EXPECT_EQ(game.p1Score, c.wantScore) << c.skill << " " << c.night << " " << c.option;
    }
    // In a duel the receiver's own score pays.
    Game duel;
    MakeGame(duel, 2, 2);
    duel.p1Score = 500;
    duel.p2Score = 500;
    ApplyOption(duel, OPTION_MALUS, 1);
    EXPECT_EQ(duel.p1Score, 500);
    EXPECT_EQ(duel.p2Score, 380);
}

TEST(Options, LivesOptions)
{
    Game game;
    MakeGame(game, 0, 2);
    // With no life to spare the option takes nothing, yet its sound still plays. At the other end,
    // 19 is the cap and a new life leaves it unchanged.
    game.p1Lives = 0;
    ApplyOption(game, OPTION_LOST_LIFE, 0);
    EXPECT_EQ(game.p1Lives, 0);
    EXPECT_EQ(CountSfx(game, SFX_DEATH_2), 1);
    game.p1Lives = 19;
    ApplyOption(game, OPTION_NEW_LIFE, 0);
    EXPECT_EQ(game.p1Lives, 19);
    Game coop;
    MakeGame(coop, 1, 2);
    // Player 2 is the receiver here, but the life comes out of player 1's field, which falls from
    // 2 to 1.
    ApplyOption(coop, OPTION_LOST_LIFE, 1);  // shared lives
    EXPECT_EQ(coop.p1Lives, 1);
    EXPECT_EQ(coop.p2Lives, 2);
}

TEST(Options, WhatStaysInForce)
{
    // An instant option ends a running ship option; the clock restarts; a magnet stays.
    Game game;
    MakeGame(game, 0, 2);
    ClearWall(game);
    KeepLevelOpen(game);
    InputFrame none;
    // Fire is pressed for one frame to serve the ball, so that the options below act on a game in
    // play.
    StepGame(game, [] {
        InputFrame in;
        in.firePressed = 1;
        return in;
    }());
    ApplyOption(game, OPTION_LARGE_SHIP, 0);
    ApplyOption(game, OPTION_MAGNETIC, 0);
    EXPECT_EQ(game.shipOption[0], OPTION_LARGE_SHIP);  // the magnet keeps what ran before
    EXPECT_EQ(game.magnetMask, 1);
    StepGame(game, none);
    EXPECT_EQ(game.ships[0].width, 105);
    // Any value other than 600 would do here; it makes the restart of the clock visible.
    game.optionTimer = 50;
    ApplyOption(game, OPTION_ONE_BALL, 0);
    EXPECT_EQ(game.optionTimer, 600);
    EXPECT_EQ(game.timedOption, OPTION_NONE);
    EXPECT_EQ(game.magnetMask, 1);
    StepGame(game, none);
    EXPECT_EQ(game.ships[0].width, 74);

    // Duel: player 2 catches "magnetic" while player 1's ship is large: both turn large.
    Game duel;
    MakeGame(duel, 2, 2);
    ClearWall(duel);
    KeepLevelOpen(duel);
    StepGame(duel, [] {
        InputFrame in;
        in.firePressed = 1;
        return in;
    }());
    ApplyOption(duel, OPTION_LARGE_SHIP, 0);
    ApplyOption(duel, OPTION_MAGNETIC, 1);
    EXPECT_EQ(duel.shipOption[0], OPTION_LARGE_SHIP);
    EXPECT_EQ(duel.shipOption[1], OPTION_LARGE_SHIP);
    // The mask has one bit per player: 1 for player 1, 2 for player 2. Only the catcher gets the
    // magnet, although both ships take the large shape.
    EXPECT_EQ(duel.magnetMask, 2);
    StepGame(duel, none);
    EXPECT_EQ(duel.ships[0].width, 105);
    EXPECT_EQ(duel.ships[1].width, 105);
}

TEST(Options, OptionClockEndsTimedOptionsSilentlyAndAMagnetWithASound)
{
    Game game;
    MakeGame(game, 0, 2);
    ClearWall(game);
    KeepLevelOpen(game);
    InputFrame none;
    StepGame(game, [] {
        InputFrame in;
        in.firePressed = 1;
        return in;
    }());
    ApplyOption(game, OPTION_REVERSE, 0);
    // One frame is left on the clock, so the next step is the one that ends the option.
    game.optionTimer = 1;
    // Emptying the list first means that the counts below include only sounds made from here on.
    ClearSfx(game);
    StepGame(game, none);
    EXPECT_EQ(game.timedOption, OPTION_NONE);
    EXPECT_EQ(CountSfx(game, SFX_ENDOPT), 0);
    ApplyOption(game, OPTION_MAGNETIC, 0);
    game.optionTimer = 1;
    StepGame(game, none);
    EXPECT_EQ(game.magnetMask, 0);
    EXPECT_EQ(CountSfx(game, SFX_ENDOPT), 1);
}

// Draws many options and returns the set of answers.
std::set<int32_t> Draws(Game& game, int32_t n)
{
    // Repeated answers collapse in the set, so its size is the number of different options seen.
    // With 24 numbers to draw from, 3000 draws make it very unlikely that a possible one is
    // missed.
    std::set<int32_t> seen;
    for (int32_t i = 0; i < n; i++) seen.insert(ChooseOption(game));
    return seen;
}

void SetAllWeights(Game& game, int32_t w)
{
    // Rows are options and columns are skills; the tests below use column 1 because their game
    // runs on skill 2.
    for (auto& row : game.freq_option) {
        for (int32_t& v : row) v = w;
    }
}

TEST(ChooseOption, WeightsAndCollisionInOnePlayer)
{
    Game game;
    MakeGame(game, 0, 2);
    SetAllWeights(game, 1);  // every drawn option drops at once...
    std::set<int32_t> seen = Draws(game, 3000);
    EXPECT_EQ(seen.count(OPTION_COLLISION), 0u);  // ...but drawing 23 alone ends the draw
    EXPECT_EQ(seen.count(OPTION_NONE), 1u);
    EXPECT_EQ(seen.size(), 24u);  // 0..22 and none
    // Outside one-player mode option 23 can drop like the others, so with every weight at 1 no
    // draw ends empty.
    game.mode = 1;
    seen = Draws(game, 3000);
    EXPECT_EQ(seen.count(OPTION_COLLISION), 1u);
    EXPECT_EQ(seen.count(OPTION_NONE), 0u);

    // Negative weight: drawing that option ends the draw with none.
    game.freq_option[OPTION_GHOST][1] = -1;
    seen = Draws(game, 3000);
    EXPECT_EQ(seen.count(OPTION_GHOST), 0u);
    EXPECT_EQ(seen.count(OPTION_NONE), 1u);

    // Some weights 0: those never drop; all 72 at 0: the built-in table.
    SetAllWeights(game, 0);
    // A single non-zero weight is enough to keep the built-in table out of use.
    game.freq_option[OPTION_BONUS][1] = 1;
    seen = Draws(game, 3000);
    EXPECT_EQ(seen, (std::set<int32_t>{OPTION_BONUS, OPTION_NONE}));
    game.freq_option[OPTION_BONUS][1] = 0;
    seen = Draws(game, 3000);
    EXPECT_GT(seen.size(), 20u);
    // A table of -1 is not an all-zero table, so the built-in one does not step in and each draw
    // gives none.
    SetAllWeights(game, -1);
    EXPECT_EQ(Draws(game, 200), (std::set<int32_t>{OPTION_NONE}));
}

TEST(PickRandomOption, NeverRepeatsThePreviousNumber)
{
    Game game;
    int32_t last = PickRandomOption(game);
    for (int32_t i = 0; i < 2000; i++) {
        // The field must hold the number just returned, and the next pick must differ from it.
        // ASSERT stops at the first failure, which avoids thousands of repeated messages.
        ASSERT_EQ(game.lastPickedOption, last);
        const int32_t o = PickRandomOption(game);
        ASSERT_NE(o, last);
        ASSERT_GE(o, 0);
        ASSERT_LE(o, 23);
        last = o;
    }
}

}  // namespace
