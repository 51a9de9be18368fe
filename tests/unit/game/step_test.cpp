// step_test.cpp — scripted scenarios of the game step: lost lives in every mode, the
// serve during the reappearance, magnets, teleport freeze, level completion, option
// catches in a duel, extra lives and caps, the developer test wall, a silent bank.
#include <gtest/gtest.h>

#include "audio/sfx_bank.h"  // SFX_*
#include "base/random.h"     // SeedRandom, RandomStep
#include "game/options.h"
#include "game/ships.h"
#include "game/step.h"
#include "game_fixture.h"

namespace {

// Drives the game through StepGame with scripted input and checks state, lives, scores and
// recorded sounds afterwards. Many scenarios start from ServedGame, which makes a game on skill 2,
// swaps the wall for one distant brick, serves, and clears the sound record. They then set a few
// fields by hand, such as a ball gone or an option placed at the ship, so that the event under
// test falls in the next step. The last test instead runs two games side by side to compare them.
InputFrame Fire()
{
    InputFrame in;
    in.firePressed = 1;
    return in;
}

// A served game with an open level whose only brick is far away.
void ServedGame(Game& game, int32_t mode)
{
    MakeGame(game, mode, 2);
    ClearWall(game);
    KeepLevelOpen(game);
    StepGame(game, Fire());
    ASSERT_EQ(game.state, STATE_PLAY);
    ClearSfx(game);
}

TEST(LoseLife, CoopNeedsTwoBallsAndAFireDuringTheReappearanceCostsAnother)
{
    Game game;
    ServedGame(game, 1);
    game.balls[1].active = 0;  // one ball still bounces
    StepGame(game, InputFrame{});
    EXPECT_EQ(game.state, STATE_LIFE_LOST);
    EXPECT_EQ(game.p1Lives, 1);
    EXPECT_EQ(game.ballCount, 0);
    EXPECT_EQ(game.ships[0].appearTimer, 32);
    EXPECT_EQ(game.p2Lives, 2);  // shared lives live in player 1's fields
    const std::vector<int32_t> want = {SFX_BOOM, SFX_DEATH, SFX_RESTART};
    EXPECT_EQ(SfxOf(game), want);

    StepGame(game, Fire());  // ships still reappearing: serves no ball
    EXPECT_EQ(game.state, STATE_LIFE_LOST);
    EXPECT_EQ(game.p1Lives, 0);

    // Waiting: the balls come back when the ship has reappeared.
    StepFrames(game, InputFrame{}, 31);
    EXPECT_EQ(game.ballCount, 0);
    StepGame(game, InputFrame{});
    EXPECT_EQ(game.ballCount, 2);
    EXPECT_EQ(game.balls[0].held, 1);
    StepGame(game, Fire());
    EXPECT_EQ(game.state, STATE_PLAY);
    game.balls[0].active = game.balls[1].active = 0;
    StepGame(game, InputFrame{});
    EXPECT_EQ(game.state, STATE_GAME_OVER);  // no life to spare
    EXPECT_EQ(game.p1Lives, -1);
}

TEST(LoseLife, DuelChargesPlayerOneWhenItsBallWasLostEarlier)
{
    Game game;
    ServedGame(game, 2);
    game.ballLost[0] = 1;      // player 1 lost a ball earlier but still has one
    game.balls[1].active = 0;  // player 2 runs out now
    StepGame(game, InputFrame{});
    EXPECT_EQ(game.state, STATE_LIFE_LOST);
    EXPECT_EQ(game.p1Lives, 1);
    EXPECT_EQ(game.p2Lives, 2);
    EXPECT_EQ(game.ships[0].appearTimer, 32);
    EXPECT_EQ(game.ships[1].appearTimer, 0);
    EXPECT_EQ(game.ballLost[0], 0);
    EXPECT_EQ(game.ballLost[1], 0);

    // Without the earlier loss, player 2 pays.
    Game other;
    ServedGame(other, 2);
    other.balls[1].active = 0;
    StepGame(other, InputFrame{});
    EXPECT_EQ(other.p1Lives, 2);
    EXPECT_EQ(other.p2Lives, 1);
}

TEST(Magnet, HoldsOneBallAndFireReleasesIt)
{
    Game game;
    ServedGame(game, 0);
    ApplyOption(game, OPTION_MAGNETIC, 0);
    Ship& ship = game.ships[0];
    PutBall(game, 0, ship.x + 30, 408, 2, 3);
    StepGame(game, InputFrame{});
    ASSERT_EQ(game.balls[0].held, 1);
    EXPECT_EQ(game.balls[0].y, 407);
    const int32_t offset = game.balls[0].x - ship.x;
    InputFrame right;
    right.right = 1;
    right.padSpeedFactor = 1.0f;
    StepFrames(game, right, 3);  // the ball rides along
    EXPECT_EQ(game.balls[0].held, 1);
    EXPECT_EQ(game.balls[0].x - ship.x, offset);
    StepGame(game, Fire());
    EXPECT_EQ(game.balls[0].held, 0);
    EXPECT_EQ(game.magnetMask, 0);   // one catch per magnet...
    EXPECT_GT(game.optionTimer, 0);  // ...although the clock still runs
    EXPECT_LT(game.balls[0].y, 407);
}

TEST(Shapes, ShrinkingDropsEveryRidingBall)
{
    Game game;
    MakeGame(game, 1, 2);
    ApplyOption(game, OPTION_SMALL_SHIP, 0);
    StepGame(game, InputFrame{});
    EXPECT_EQ(game.ships[0].width, 38);
    EXPECT_EQ(game.balls[0].held, 0);
    EXPECT_EQ(game.balls[1].held, 0);
    EXPECT_EQ(CountSfx(game, SFX_SMALL), 1);
}

TEST(Telepod, FrozenForFiveFramesAfterTheTeleport)
{
    Game game;
    ServedGame(game, 0);
    SetBrick(game, Cell(5, 10), 24);
    PutBall(game, 0, 280, 180, 0, -6);
    game.ballCount = 1;
    StepGame(game, InputFrame{});
    EXPECT_EQ(CountSfx(game, SFX_TELEPOD), 1);
    EXPECT_EQ(game.balls[0].freeze, 5);
    const int32_t x = game.balls[0].x, y = game.balls[0].y;
    EXPECT_GE(x, 212 + 0);
    EXPECT_LE(x, 428 + 0);
    for (int32_t i = 0; i < 5; i++) {
        StepGame(game, InputFrame{});
        EXPECT_EQ(game.balls[0].x, x) << i;
        EXPECT_EQ(game.balls[0].y, y) << i;
    }
    StepGame(game, InputFrame{});
    EXPECT_NE(game.balls[0].y, y);
    EXPECT_EQ(game.cells[Cell(5, 10)].present, 1);  // telepods are never damaged
}

TEST(LevelComplete, IgnoresIndestructibleTelepodAndEmptyHitPointCells)
{
    struct Case {
        const char* what;
        uint8_t codes[3];
        int32_t complete;
    };
    const Case cases[] = {
        {"indestructible, telepod, strength 0", {8, 24, 32}, 1},
        {"a normal brick left", {8, 24, 33}, 0},
        {"a transparent brick left", {17, 0, 0}, 0},
        {"only empty codes", {0, 255, 0}, 1},
    };
    for (const Case& c : cases) {
        Game game;
        MakeGame(game, 0, 2);
        ClearWall(game);
        for (int32_t i = 0; i < 3; i++) SetBrick(game, Cell(2 + 3 * i, 3), c.codes[i]);
        StepGame(game, Fire());
        EXPECT_EQ(game.state, c.complete ? STATE_LEVEL_DONE : STATE_PLAY) << c.what;
        EXPECT_EQ(CountSfx(game, SFX_NEXT), c.complete) << c.what;
    }
}

TEST(Catch, DuelPlayerHoldingFireGivesTheOptionAway)
{
    for (int32_t held = 0; held <= 1; held++) {
        Game game;
        ServedGame(game, 2);
        const Ship& s1 = game.ships[0];
        game.falling[0] = FallingOption{OPTION_NEW_LIFE, s1.x + 10, 414, 2, 1, 600, 0};
        game.fallingCount = 1;
        InputFrame in;
        in.fireHeld = held;
        StepGame(game, in);
        EXPECT_EQ(game.fallingCount, 0);
        EXPECT_EQ(CountSfx(game, SFX_OPTIONON), 1);
        EXPECT_EQ(game.p1Lives, held ? 2 : 3) << held;
        EXPECT_EQ(game.p2Lives, held ? 3 : 2) << held;
        EXPECT_EQ(game.p1Score, held ? 0 : 30) << held;
        EXPECT_EQ(game.p2Score, held ? 30 : 0) << held;
    }
}

TEST(Score, ExtraLifeEndsShipOptionsAndCapsHold)
{
    Game game;
    ServedGame(game, 0);
    ApplyOption(game, OPTION_MAGNETIC, 0);
    ApplyOption(game, OPTION_LARGE_SHIP, 0);
    game.optionTimer = 300;
    game.p1Score = 9990;
    AddScore(game, 0, 1, 1);
    EXPECT_EQ(game.p1Score, 10010 + 90);  // the bonus of 8 units
    EXPECT_EQ(game.p1Lives, 3);
    EXPECT_EQ(game.p1NextLife, 20000);
    EXPECT_EQ(game.timedOption, OPTION_NONE);
    EXPECT_EQ(game.shipOption[0], OPTION_NONE);
    EXPECT_EQ(game.optionTimer, 300);
    EXPECT_EQ(game.magnetMask, 1);
    EXPECT_EQ(CountSfx(game, SFX_NEWLIFE), 1);

    game.p1Score = 999985;
    game.p1Lives = 19;
    game.p1NextLife = 999999;  // unreachable
    AddScore(game, 0, 1, 1);
    EXPECT_EQ(game.p1Score, 999990);
    game.p1NextLife = 0;
    AddScore(game, 0, 1, 1);
    EXPECT_EQ(game.p1Lives, 19);
    EXPECT_EQ(game.p1Score, 999990);
    AddScore(game, 1, 1, 1);  // outside a duel everything goes to player 1
    EXPECT_EQ(game.p2Score, 0);
    EXPECT_EQ(game.p2Lives, 2);
}

TEST(DevMode, TestWallLivesAndOptionCycle)
{
    Game game;
    MakeGame(game, 0, 2);
    InputFrame f9;
    f9.devToggle = 1;
    StepGame(game, f9);
    EXPECT_EQ(game.devMode, 1);
    EXPECT_EQ(game.p1Lives, 19);
    const uint8_t row4[13] = {8, 8, 8, 8, 33, 33, 33, 33, 33, 8, 8, 8, 8};
    for (int32_t c = 0; c < 13; c++) {
        EXPECT_EQ(game.codes[Cell(c, 0)], 33);
        EXPECT_EQ(game.codes[Cell(c, 3)], 227);
        EXPECT_EQ(game.codes[Cell(c, 4)], row4[c]);
        EXPECT_EQ(game.codes[Cell(c, 6)], (c >= 4 && c <= 8) ? 33 : 89);
        EXPECT_EQ(game.codes[Cell(c, 9)], 225);
        EXPECT_EQ(game.codes[Cell(c, 10)], 0);
        // Checks that the cells were built from the codes too, not just the codes written.
        EXPECT_EQ(game.cells[Cell(c, 9)].present, 1);
    }
    for (int32_t i = 0; i < 8; i++) DropOption(game, Cell(i, 0), 0);  // no spacing in test mode
    ASSERT_EQ(game.fallingCount, 8);
    // Drops follow the option numbers in order instead of being drawn at random, leaving 8 as the
    // next one.
    for (int32_t i = 0; i < 8; i++) EXPECT_EQ(game.falling[i].option, i);
    DropOption(game, 0, 0);  // 8 falling: nothing drops, the cycle stays
    EXPECT_EQ(game.devNextOption, 8);
    // Jumps to the end of the cycle: after 22 it wraps to 0.
    game.devNextOption = 22;
    game.fallingCount = 0;
    DropOption(game, 0, 0);
    EXPECT_EQ(game.falling[0].option, 22);
    EXPECT_EQ(game.devNextOption, 0);  // option 23 never drops this way
    StepGame(game, f9);
    EXPECT_EQ(game.devMode, 0);
    EXPECT_EQ(game.codes[Cell(0, 9)], 225);  // turning it off keeps the wall
}

TEST(Sound, TheSoundListIsOnlyOutput)
{
    // quiet drops its sounds before every frame, as a frame re-run silently does; loud
    // never empties its list, which fills up to the cap and then drops the rest. Neither
    // may change the game: the step never reads the list.
    Game loud, quiet;
    MakeGame(loud, 1, 4);
    MakeGame(quiet, 1, 4);
    int32_t heard = 0;
    for (int32_t f = 0; f < 3000; f++) {
        quiet.soundCount = 0;
        for (Game* g : {&loud, &quiet}) {
            InputFrame in;
            in.firePressed = f % 50 == 0;
            ComputerPlayer2(*g, in);
            StepGame(*g, in);
        }
        heard += quiet.soundCount;
        ASSERT_EQ(loud.p1Score, quiet.p1Score) << f;
        ASSERT_EQ(loud.ballCount, quiet.ballCount) << f;
        ASSERT_EQ(loud.balls[0].x, quiet.balls[0].x) << f;
        ASSERT_EQ(loud.random.c, quiet.random.c) << f;
        ASSERT_EQ(loud.state, quiet.state) << f;
        if (loud.state == STATE_GAME_OVER) break;
    }
    EXPECT_GT(heard, MAX_FRAME_SOUNDS);
    EXPECT_EQ(loud.soundCount, MAX_FRAME_SOUNDS);
}

}  // namespace
