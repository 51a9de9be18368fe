// options.cpp — option effects, the drop choice, resets, new balls, teleports (see options.h).
#include "game/options.h"

#include "audio/sfx_bank.h"  // SFX_DEATH_2, SFX_NEWLIFE, SFX_NIGHT, SFX_ENDOPT
#include "base/random.h"     // RandomUpTo
#include "game/balls.h"      // ResetBall
#include "game/monsters.h"   // KillAllMonsters, SummonMonster
#include "game/step.h"       // AddScore, QueueGameSfx

//----------------------------------------------------------------------------------
// Helpers
//----------------------------------------------------------------------------------
static void EndShipOptions(Game& game)
{
    game.timedOption = OPTION_NONE;
    game.shipOption[0] = OPTION_NONE;
    game.shipOption[1] = OPTION_NONE;
}

// 1 when the cell of a point holds a present indestructible brick; points whose cell
// index falls outside the grid are not tested.
static int32_t IndestructibleAt(const Game& game, int32_t cell)
{
    if (cell < 0 || cell >= CELL_COUNT) return 0;
    const BrickCell& c = game.cells[cell];
    return (c.present && c.type == BRICK_INDESTRUCTIBLE) ? 1 : 0;
}

// Division rounding towards minus infinity.
static int32_t FloorDiv(int32_t a, int32_t b)
{
    // C++ division truncates towards zero, so a negative quotient with a remainder needs one less:
    // for -5 and 16, q is 0 and the result is -1.
    const int32_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Row times columns plus column. Rounding down matters above the grid: truncation would put a
// point just over the top edge in row 0 and test it against the top bricks.
static int32_t CellOfPoint(int32_t x, int32_t y)
{
    return FloorDiv(y, CELL_HEIGHT) * GRID_COLUMNS + FloorDiv(x - PLAYFIELD_LEFT, CELL_WIDTH);
}

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
void ResetOptions(Game& game)
{
    // Has to run before the timer and the option are cleared below, as both decide whether the end
    // sound is due.
    if (game.timedOption != OPTION_NONE && game.optionTimer > 0) QueueGameSfx(game, SFX_ENDOPT);
    if (game.timedOption == OPTION_COLLISION) game.collisionSide = 0;
    game.optionTimer = 0;
    EndShipOptions(game);
    game.night = 0;
}

// Draws a speed, then a spot over the ship. Every draw advances game.random, so adding, dropping
// or reordering one changes whatever is drawn from it later.
void PlaceNewBall(Game& game, Ball& ball, const Ship& ship, int32_t owner)
{
    ResetBall(ball, 0, 0);
    const int32_t a = (int32_t)RandomUpTo(game.random, 2);
    // With a = 0 the speed starts at (2, 3). The first coin can make it (1, 3), and the tilt coin
    // then turns that into (2, 2), moving one unit from dy to dx.
    ball.dx = a + 2;
    ball.dy = a + 3;
    if (RandomUpTo(game.random, 1) == 1) ball.dx -= 1;
    if (RandomUpTo(game.random, 1) == 1) {
        ball.dx += 1;
        ball.dy -= 1;
        ball.tilt = 1;
    }
    if (RandomUpTo(game.random, 1) == 1) ball.dx = -ball.dx;
    if (RandomUpTo(game.random, 1) == 1) ball.dy = -ball.dy;
    if (ball.dy > 0) ball.dy = -ball.dy;  // a new ball always rises

    // The spans are unsigned, so a ship narrower than 18 is clamped to 0 instead of wrapping to a
    // huge range.
    const uint32_t spanX = ship.width - 18 > 0 ? (uint32_t)(ship.width - 18) : 0u;
    const uint32_t spanY = ship.height > 0 ? (uint32_t)ship.height : 0u;
    int32_t px = 0, py = 0;
    // Tests the four corners of the ball's box, from (px + 9, py - 9) to (px + 18, py), against
    // indestructible bricks. After 64 failed tries the last spot is used as it is.
    for (int32_t tries = 0; tries < 64; tries++) {
        px = ship.x + (int32_t)RandomUpTo(game.random, spanX);
        py = ship.y - ship.height + (int32_t)RandomUpTo(game.random, spanY);
        if (IndestructibleAt(game, CellOfPoint(px + 9, py - 9))) continue;
        if (IndestructibleAt(game, CellOfPoint(px + 9, py))) continue;
        if (IndestructibleAt(game, CellOfPoint(px + 18, py - 9))) continue;
        if (IndestructibleAt(game, CellOfPoint(px + 18, py))) continue;
        break;
    }
    ball.x = px + 9;
    ball.y = py - 9;
    ball.loopX = ball.x;
    ball.loopY = ball.y;
    ball.held = 0;
    ball.owner = owner;
}

// Refills inactive slots first and only then extends ballCount, so slots already counted are
// reused. It may add fewer than n balls when MAX_BALLS is reached.
void AddBalls(Game& game, int32_t n, int32_t receiver)
{
    const Ship& ship = (game.mode > 0 && receiver == 1) ? game.ships[1] : game.ships[0];
    int32_t added = 0;
    for (int32_t i = 0; i < game.ballCount && added < n; i++) {
        if (game.balls[i].active) continue;
        PlaceNewBall(game, game.balls[i], ship, receiver);
        added += 1;
    }
    while (added < n && game.ballCount < MAX_BALLS) {
        PlaceNewBall(game, game.balls[game.ballCount], ship, receiver);
        game.ballCount += 1;
        added += 1;
    }
}

// Tries up to 64 random spots whose four corners miss indestructible bricks. If none fits, the
// ball stays where it was, unlike in PlaceNewBall.
void TeleportBall(Game& game, Ball& ball)
{
    for (int32_t tries = 0; tries < 64; tries++) {
        const int32_t a = (int32_t)RandomUpTo(game.random, 216);
        const int32_t d = (int32_t)RandomUpTo(game.random, 216);
        // Corners in pixels from the playfield's left edge and the top.
        const int32_t left = 100 + a, right = 109 + a, top = 100 + d, bottom = 109 + d;
        auto cellOf = [](int32_t x, int32_t y) {
            return (y / CELL_HEIGHT) * GRID_COLUMNS + x / CELL_WIDTH;
        };
        if (IndestructibleAt(game, cellOf(left, top))) continue;
        if (IndestructibleAt(game, cellOf(right, top))) continue;
        if (IndestructibleAt(game, cellOf(left, bottom))) continue;
        if (IndestructibleAt(game, cellOf(right, bottom))) continue;
        // The corners were measured from the playfield's edge, so x gains 112 here: a = 50 tests
        // left = 150 and puts the ball at 262.
        ball.x = 212 + a;
        ball.y = 100 + d;
        return;
    }
}

int32_t PickRandomOption(Game& game)
{
    int32_t o;
    do {
        o = (int32_t)RandomUpTo(game.random, OPTION_COUNT - 1);
    } while (o == game.lastPickedOption);
    // Recorded at the draw, so an option that ChooseOption then turns down still cannot be drawn
    // next.
    game.lastPickedOption = o;
    return o;
}

int32_t ChooseOption(Game& game)
{
    const int32_t i = game.skill == 1 ? 0 : (game.skill == 4 ? 2 : 1);
    // A single nonzero entry, for any option and skill, switches the whole choice to the
    // configured table. Its zeros then mean "draw again", not "use the built-in weight".
    int32_t anySet = 0;
    for (int32_t o = 0; o < OPTION_COUNT && !anySet; o++) {
        for (int32_t k = 0; k < SKILL_COUNT; k++) {
            if (game.freq_option[o][k] != 0) anySet = 1;
        }
    }
    for (int32_t tries = 0; tries < 64; tries++) {
        const int32_t o = PickRandomOption(game);
        // Gives no drop at all instead of another draw, since this option needs two ships.
        if (o == OPTION_COLLISION && game.mode == 0) return OPTION_NONE;
        const int32_t w = anySet ? game.freq_option[o][i] : OPTION_CATALOGUE[o].weights[i];
        if (w == 0) continue;
        if (w < 0) return OPTION_NONE;
        if (w == 1) return o;
        // A weight w above 1 is a chance of one in w: w = 5 draws 0 to 4 and drops the option only
        // on 0.
        return RandomUpTo(game.random, (uint32_t)(w - 1)) == 0 ? o : OPTION_NONE;
    }
    return OPTION_NONE;
}

// Works in two passes: the first switch carries out the effect, the second decides whether the
// option stays recorded as timed. An option out of range changes nothing.
void ApplyOption(Game& game, int32_t o, int32_t r)
{
    if (o < 0 || o >= OPTION_COUNT) return;
    game.lastOption = o;
    game.optionNameTimer = 100;
    // Only a duel gives player 2 separate lives and score; in other modes a catch by player 2
    // counts on player 1's. The ship slot k follows the catcher in any mode above 0.
    const int32_t p2 = (game.mode == MODE_DUEL && r == 1) ? 1 : 0;
    int32_t& lives = p2 ? game.p2Lives : game.p1Lives;
    int32_t& score = p2 ? game.p2Score : game.p1Score;
    const int32_t k = (game.mode > 0 && r == 1) ? 1 : 0;

    // Kept before the overwrite so that OPTION_MAGNETIC can put the running option back.
    const int32_t saved = game.timedOption;
    game.timedOption = o;
    game.shipOption[k] = o;
    game.optionTimer = 600;  // every catch restarts the option clock

    switch (o) {
    case OPTION_ONE_BALL: AddBalls(game, 1, r); break;
    case OPTION_THREE_BALLS: AddBalls(game, 3, r); break;
    case OPTION_SIX_BALLS: AddBalls(game, 6, r); break;
    case OPTION_TWENTY_BALLS:
        if (game.ballCount < MAX_BALLS) AddBalls(game, MAX_BALLS - game.ballCount, r);
        break;
    case OPTION_LOST_LIFE:
        if (lives > 0) lives -= 1;
        QueueGameSfx(game, SFX_DEATH_2);
        break;
    case OPTION_NEW_LIFE:
        lives = lives + 1 > MAX_LIVES ? MAX_LIVES : lives + 1;
        QueueGameSfx(game, SFX_NEWLIFE);
        break;
    case OPTION_SLOW:
        for (int32_t i = 0; i < game.ballCount; i++) {
            Ball& b = game.balls[i];
            if (!b.active) continue;
            const int32_t t = b.tilt;
            b.speedUpClock = game.speedUpPeriod;
            // The tilt shifts the lowest speeds: with t = 0 slowing stops at 1 for dx and 2 for
            // dy, with t = 1 at 2 and 1. Neither part can reach zero or change direction here.
            if (b.dx > t + 1) {
                b.dx -= 1;
            } else if (b.dx < -t - 1) {
                b.dx += 1;
            }
            if (b.dy > 2 - t) {
                b.dy -= 1;
            } else if (b.dy < t - 2) {
                b.dy += 1;
            }
        }
        break;
    case OPTION_FAST:
        for (int32_t i = 0; i < game.ballCount; i++) {
            Ball& b = game.balls[i];
            if (!b.active) continue;
            const int32_t t = b.tilt;
            b.speedUpClock = game.speedUpPeriod;
            // The limits shift with the tilt too: 14 for dx and 15 for dy when t is 0, 15 and 14
            // when t is 1. A part that is zero stays zero.
            if (b.dx > 0 && b.dx < 14 + t) {
                b.dx += 1;
            } else if (b.dx < 0 && b.dx > -14 - t) {
                b.dx -= 1;
            }
            if (b.dy > 0 && b.dy < 15 - t) {
                b.dy += 1;
            } else if (b.dy < 0 && b.dy > t - 15) {
                b.dy -= 1;
            }
        }
        break;
    case OPTION_IRON_BALL:
        for (int32_t i = 0; i < game.ballCount; i++) game.balls[i].iron = 1;
        break;
    case OPTION_TELEPOD:
        for (int32_t i = 0; i < game.ballCount; i++) {
            Ball& b = game.balls[i];
            if (!b.active) continue;
            TeleportBall(game, b);
            b.freeze = 5;
        }
        game.ships[k].telepodFlash = 10;
        break;
    case OPTION_POINT_X2:
        if (game.night == 0) {
            game.night = 1;
            QueueGameSfx(game, SFX_NIGHT);
        }
        break;
    // Only sets the state; TickMatch does the actual advance when it finds it at the start of a
    // tick.
    case OPTION_NEXT_LEVEL: game.state = STATE_LEVEL_DONE; break;
    case OPTION_WRATH_OF_GOD: KillAllMonsters(game); break;
    // One bit per catcher, joined with OR so that one player's magnet leaves the other's in place.
    case OPTION_MAGNETIC: game.magnetMask |= (r == 1 ? 2 : 1); break;
    case OPTION_SUMMON_BEAST: SummonMonster(game); break;
    case OPTION_GHOST: {
        AddBalls(game, game.mode > 0 ? 10 : 20, r);
        int32_t first = -1;
        // Turns all of the catcher's active balls into ghosts, older ones included, then makes the
        // one in the lowest slot real again so that one true ball remains.
        for (int32_t i = 0; i < game.ballCount; i++) {
            Ball& b = game.balls[i];
            if (!b.active || b.owner != r) continue;
            b.ghost = 1;
            if (first < 0) first = i;
        }
        if (first >= 0) game.balls[first].ghost = 0;
        break;
    }
    case OPTION_BONUS: AddScore(game, r, 8, 1); break;
    case OPTION_MALUS:
        score -= game.night == 1 ? 240 : 120;
        if (score < 0) score = 0;
        break;
    case OPTION_COLLISION:
        // The sign records which side ship 2 is on: positive when it is to the right of ship 1.
        // ResetOptions sets it back to 0.
        if (game.mode > 0) game.collisionSide = game.ships[1].x - game.ships[0].x;
        break;
    default: break;  // 6, 12, 13, 14, 22: the step shapes the ship
    }

    // What stays in force.
    switch (o) {
    // These keep the timedOption and ship slot written above, so they stay in force after the
    // catch.
    case OPTION_BIG_SHOOT:
    case OPTION_SMALL_SHIP:
    case OPTION_LARGE_SHIP:
    case OPTION_REVERSE:
    case OPTION_SHOOT:
    case OPTION_COLLISION: break;
    case OPTION_MAGNETIC:
        // The timed option that ran before goes on, now on both ships' slots.
        game.timedOption = saved;
        game.shipOption[0] = saved;
        game.shipOption[1] = saved;
        break;
    case OPTION_SLOW:
    case OPTION_FAST:
    case OPTION_IRON_BALL:
    case OPTION_TELEPOD:
        // These four also end the night, which the default case leaves running.
        game.night = 0;
        EndShipOptions(game);
        break;
    default: EndShipOptions(game); break;
    }
}
