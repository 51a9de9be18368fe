// step.cpp — StepGame and the rules it owns: scoring, lost lives, option drops and
// catches, the option clock, the level-complete test, the developer test wall.
#include "game/step.h"

#include "audio/sfx_bank.h"  // SFX_*
#include "base/random.h"     // RandomUpTo
#include "game/balls.h"      // BounceOnShip, BounceOnWalls, SweepBall, MoveBall, ...
#include "game/monsters.h"  // MoveMonsters, ReboundMonsters, KillMonster, InsideMonster, SpawnPeriodicMonster
#include "game/options.h"  // ApplyOption, ChooseOption, ResetOptions, TeleportBall
#include "game/setup.h"    // PlaceServeBalls, SetUpCell
#include "game/ships.h"    // SetShipSize, SteerShips, Serve, FireGuns, ...

//----------------------------------------------------------------------------------
// Defines
//----------------------------------------------------------------------------------
constexpr int32_t DEFAULT_TIME_BETWEEN_OPTIONS = 60;  // frames, when the skill's value is 0 or less
constexpr int32_t DEFAULT_EXTRA_LIFE = 10000;         // points between two extra lives
constexpr int32_t EXTRA_LIFE_BONUS_UNITS = 8;         // the units an extra life also scores
constexpr int32_t SHIP_APPEAR_FRAMES = 32;  // a ship's appearing animation after a lost life
// Test mode drops the options 0..22 in turn: "collision" (23) needs two ships.
constexpr int32_t DEV_OPTION_CYCLE = OPTION_COLLISION;
constexpr int32_t CAPSULE_FALL_SPEED = 2;          // pixels a frame
constexpr int32_t CAPSULE_LIFE = 600;              // frames before an uncaught capsule vanishes
constexpr int32_t DEFAULT_SPEED_UP_PERIOD = 1500;  // frames, when freq_change_speed is 0 or less
constexpr int32_t DEV_WALL_ROWS = 10;              // rows of the developer test wall
// A ball inside a monster turns by one of 16 equally likely ways (its draw 0..15): kept,
// across (four of them), up or down (four), or both (the other seven).
constexpr uint32_t MONSTER_BOUNCE_DRAWS = 15;
// A capsule leaves the playfield once its bottom would pass the canvas' bottom in its
// next two moves; it can be caught while its top is within the ships' band.
constexpr int32_t CAPSULE_CATCH_TOP = SHIP_Y;
constexpr int32_t CAPSULE_CATCH_BOTTOM = SHIP_Y + SHIP_HEIGHT - 1;

//----------------------------------------------------------------------------------
// Helpers
//----------------------------------------------------------------------------------
void QueueGameSfx(Game& game, int32_t effect)
{
    if (game.soundCount < MAX_FRAME_SOUNDS) game.sounds[game.soundCount++] = effect;
}

int32_t TimeBetweenOptions(const Game& game)
{
    const int32_t i = game.skill == 1 ? 0 : (game.skill == 4 ? 2 : 1);
    const int32_t t = game.time_between_option[i];
    return t > 0 ? t : DEFAULT_TIME_BETWEEN_OPTIONS;
}

// The ship a ball rides or belongs to: ship 2 for player 2's balls in two-player games.
static Ship& ShipOfBall(Game& game, const Ball& ball)
{
    // Outside two-player games a ball with owner 1 still maps to the first ship.
    return (game.mode > 0 && ball.owner == 1) ? game.ships[1] : game.ships[0];
}

static void ClearHeldBalls(Game& game)
{
    // Clears just the flag; position and speed stay as they are.
    for (int32_t i = 0; i < game.ballCount; i++) game.balls[i].held = 0;
}

//----------------------------------------------------------------------------------
// Scoring and lives
//----------------------------------------------------------------------------------
void AddScore(Game& game, int32_t player, int32_t units, int32_t allowExtraLife)
{
    int32_t v = units + (game.skill == 4 ? 2 : (game.skill == 2 ? 1 : 0));
    if (game.night == 1) v *= 2;
    if (v <= 0) return;
    const int32_t p2 = (game.mode == MODE_DUEL && player == 1) ? 1 : 0;
    int32_t& score = p2 ? game.p2Score : game.p1Score;
    int32_t& lives = p2 ? game.p2Lives : game.p1Lives;
    int32_t& nextLife = p2 ? game.p2NextLife : game.p1NextLife;
    const int64_t sum = (int64_t)score + 10 * (int64_t)v;
    score = sum > MAX_SCORE ? MAX_SCORE : (int32_t)sum;
    if (allowExtraLife == 1 && score >= nextLife) {
        const int32_t step = game.extra_life > 0 ? game.extra_life : DEFAULT_EXTRA_LIFE;
        const int64_t next = (int64_t)nextLife + step;
        nextLife = next > INT32_MAX ? INT32_MAX : (int32_t)next;
        lives = lives + 1 > MAX_LIVES ? MAX_LIVES : lives + 1;
        QueueGameSfx(game, SFX_NEWLIFE);
        AddScore(game, player, EXTRA_LIFE_BONUS_UNITS, 0);
        game.timedOption = OPTION_NONE;
        game.shipOption[0] = OPTION_NONE;
        game.shipOption[1] = OPTION_NONE;
    }
}

void LoseLife(Game& game)
{
    int32_t a = game.ballLost[0];
    int32_t b = game.ballLost[1];
    if (game.mode == MODE_DUEL && a) b = 0;  // only player 1 pays
    if (!a && !b) a = 1;
    game.ballLost[0] = game.ballLost[1] = 0;

    ResetOptions(game);
    game.optionNameTimer = 0;

    for (int32_t s = 0; s < 2; s++) {
        if (!(s == 0 ? a : b)) continue;
        Ship& ship = game.ships[s];
        ship.canShoot = 0;
        ship.miniShots = 0;
        ship.shotCooldown = 0;
        ship.reversed = 0;
        SetShipSize(ship, 0);
    }

    game.fallingCount = 0;
    game.shotCount = 0;
    for (Monster& m : game.monsters) m = Monster{};
    game.monsterClock = 0;
    game.magnetMask = 0;
    for (int32_t i = 0; i < game.ballCount; i++) {
        game.balls[i].held = 0;
        game.balls[i].ghost = 0;
    }

    int32_t over = 0;
    if (game.mode == MODE_DUEL) {
        if (a) game.p1Lives -= 1;
        if (b) game.p2Lives -= 1;
        over = (game.p1Lives < 0 || game.p2Lives < 0) ? 1 : 0;
    } else {
        game.p1Lives -= 1;
        over = game.p1Lives < 0 ? 1 : 0;
    }
    QueueGameSfx(game, SFX_BOOM);
    QueueGameSfx(game, SFX_DEATH);

    if (over) {
        game.state = STATE_GAME_OVER;
        return;
    }
    game.state = STATE_LIFE_LOST;
    QueueGameSfx(game, SFX_RESTART);
    for (Ball& ball : game.balls) ball.active = 0;
    game.ballCount = 0;
    if (a) game.ships[0].appearTimer = SHIP_APPEAR_FRAMES;
    if (b) game.ships[1].appearTimer = SHIP_APPEAR_FRAMES;
}

//----------------------------------------------------------------------------------
// Options: drops and the developer test wall
//----------------------------------------------------------------------------------
void DropOption(Game& game, int32_t cell, int32_t owner)
{
    if (game.fallingCount >= MAX_FALLING) return;
    int32_t option;
    if (game.devMode) {
        option = game.devNextOption;
        game.devNextOption = (game.devNextOption + 1) % DEV_OPTION_CYCLE;
    } else {
        if (game.framesSinceOption < TimeBetweenOptions(game)) return;
        option = ChooseOption(game);
    }
    game.framesSinceOption = 0;
    if (option < 0 || option >= OPTION_NONE) return;
    FallingOption& f = game.falling[game.fallingCount];
    f.option = option;
    f.x = PLAYFIELD_LEFT + CELL_WIDTH * (cell % GRID_COLUMNS) + 3;
    f.y = CELL_HEIGHT * (cell / GRID_COLUMNS);
    f.dy = CAPSULE_FALL_SPEED;
    f.active = 1;
    f.life = CAPSULE_LIFE;
    f.owner = owner;
    game.fallingCount += 1;
}

void DevTestLayout(Game& game)
{
    for (uint8_t& c : game.codes) c = 0;
    for (int32_t row = 0; row < DEV_WALL_ROWS; row++) {
        for (int32_t col = 0; col < GRID_COLUMNS; col++) {
            const int32_t middle = (col >= 4 && col <= 8) ? 1 : 0;
            uint8_t code = 0;
            switch (row) {
            case 0:
            case 7: code = 33; break;
            case 1:
            case 8: code = 97; break;
            case 2: code = 162; break;
            case 3: code = 227; break;
            case 4: code = middle ? 33 : 8; break;
            case 5: code = 17; break;
            case 6: code = middle ? 33 : 89; break;
            case 9: code = 225; break;
            default: break;
            }
            game.codes[row * GRID_COLUMNS + col] = code;
        }
    }
    for (int32_t i = 0; i < CELL_COUNT; i++) SetUpCell(game.cells[i], game.codes[i], i);
    game.fallingCount = 0;
    game.shotCount = 0;
    game.speedUpPeriod =
        game.freq_change_speed > 0 ? game.freq_change_speed : DEFAULT_SPEED_UP_PERIOD;
}

//----------------------------------------------------------------------------------
// Parts of the step
//----------------------------------------------------------------------------------
// The shape of one ship from the option that shapes it.
static void ShapeShip(Game& game, Ship& ship, int32_t o)
{
    const int32_t s = o == OPTION_LARGE_SHIP ? 2 : (o == OPTION_SMALL_SHIP ? 1 : 0);
    if (s != ship.size) {
        if (s == 1) ClearHeldBalls(game);  // a shrinking ship drops every riding ball
        SetShipSize(ship, s);
        if (s == 2) QueueGameSfx(game, SFX_LARGE);
        if (s == 1) QueueGameSfx(game, SFX_SMALL);
    }
    ship.reversed = o == OPTION_REVERSE ? 1 : 0;
    if (o == OPTION_BIG_SHOOT || o == OPTION_SHOOT) {
        ship.canShoot = 1;
        ship.miniShots = o == OPTION_SHOOT ? 1 : 0;
    } else {
        ship.canShoot = 0;
        ship.miniShots = 0;
        ship.shotCooldown = 0;
    }
}

// The timed-option clock (STATE_PLAY only).
static void RunOptionClock(Game& game)
{
    if (game.night == 1 && game.timedOption != OPTION_NONE) game.night = 0;
    if (game.optionTimer > 0) game.optionTimer -= 1;
    if (game.optionTimer > 0) return;
    if (game.magnetMask != 0) {
        if (game.timedOption == OPTION_NONE) QueueGameSfx(game, SFX_ENDOPT);
        game.magnetMask = 0;
        ClearHeldBalls(game);
    }
    ResetOptions(game);
}

// A limit that the other ship sets under "collision", kept between the walls: ships
// caught overlapping would otherwise get a limit beyond a wall and be put into it.
static int32_t LimitBetweenWalls(int32_t limit, const Ship& ship)
{
    const int32_t right = PLAYFIELD_RIGHT - ship.width;
    if (limit < PLAYFIELD_LEFT) return PLAYFIELD_LEFT;
    return limit > right ? right : limit;
}

// Ship limits in two-player games; under "collision" the ships cannot pass.
static void SetShipLimits(Game& game)
{
    Ship& s1 = game.ships[0];
    Ship& s2 = game.ships[1];
    if (game.timedOption != OPTION_COLLISION) {
        // Rewritten every frame, which also removes the limits left behind by a finished collision
        // option.
        s1.minX = PLAYFIELD_LEFT;
        s1.maxX = PLAYFIELD_RIGHT - s1.width;
        s2.minX = PLAYFIELD_LEFT;
        s2.maxX = PLAYFIELD_RIGHT - s2.width;
    } else if (game.collisionSide >= 0) {
        s2.minX = LimitBetweenWalls(s1.x + s1.width, s2);
        s1.maxX = LimitBetweenWalls(s2.x - s1.width, s1);
    } else {
        s1.minX = LimitBetweenWalls(s2.x + s2.width, s1);
        s2.maxX = LimitBetweenWalls(s1.x - s2.width, s2);
    }
}

// Magnets release on fire (or at once in a demo) and carry held balls.
static void RunMagnets(Game& game, const InputFrame& input)
{
    for (int32_t i = 0; i < game.ballCount; i++) {
        Ball& b = game.balls[i];
        if (!b.active || !b.held) continue;
        const int32_t fire = b.owner == 1 ? input.p2FirePressed : input.firePressed;
        // A demo releases without a press; otherwise the ball waits for its own player's fire.
        if (!game.demo && !fire) continue;
        b.held = 0;
        // Bit 0 is the first ship's magnet, bit 1 the second's: a mask of 3 becomes 1 when player
        // 2 releases.
        game.magnetMask &= b.owner == 1 ? ~2 : ~1;  // one catch per magnet
    }
    if (game.magnetMask == 0) return;
    for (int32_t i = 0; i < game.ballCount; i++) {
        Ball& b = game.balls[i];
        if (!b.active || !b.held) continue;
        const Ship& ship = ShipOfBall(game, b);
        b.y = ship.y - 9;
        // Moves the ball by the ship's travel in this frame, so it keeps its place on the ship.
        // This relies on StepGame saving prevX before steering.
        b.x += ship.x - ship.prevX;
        if (b.x < ship.x) b.x = ship.x;
        // Keeps a ball 9 pixels wide inside the right edge, which matters after the ship has been
        // stopped or resized.
        if (b.x + 9 > ship.x + ship.width) b.x = ship.x + ship.width - 9;
    }
}

// A ball's frame begins here: a falling ghost that touches a ship vanishes. 1 when it did.
static int32_t GhostTouch(Game& game, Ball& b)
{
    // A rising ghost passes, so one just served does not vanish on its own ship.
    if (!b.ghost || b.dy <= 0) return 0;
    for (int32_t s = 0; s < 2; s++) {
        if (game.mode == MODE_DUEL) {
            // In a duel a ghost reacts to its owner's ship and passes the opponent's.
            if (s != (b.owner == 0 ? 0 : 1)) continue;
        } else if (s == 1 && game.mode == 0) {
            continue;
        }
        const Ship& ship = game.ships[s];
        if (b.y + 9 >= ship.y && b.x + 9 >= ship.x && b.x < ship.x + ship.width) {
            b.active = 0;
            for (VanishEffect& e : game.effects) {
                // Takes the first free slot; with all slots busy the ball still vanishes, just
                // without an effect.
                if (e.active) continue;
                e.x = b.x;
                e.y = b.y;
                e.age = 0;
                e.active = 1;
                e.ship = s;
                e.iron = b.iron;
                break;
            }
            return 1;
        }
    }
    return 0;
}

// Then one ship bounce try; a caught ball changes hands.
static void TryShip(Game& game, Ball& b, int32_t s)
{
    const int32_t before = b.dy;
    BounceOnShip(b, game.ships[s], (game.magnetMask >> s) & 1);
    if (before > 0 && b.dy <= 0) {
        b.owner = s;
        QueueGameSfx(game, SFX_WALL);
    }
}

// One frame of an active ball.
static void BallFrame(Game& game, Ball& b)
{
    if (GhostTouch(game, b)) return;

    if (game.mode == MODE_DUEL) {
        TryShip(game, b, b.owner == 0 ? 0 : 1);
    } else {
        TryShip(game, b, 0);
        if (game.mode == MODE_COOP) TryShip(game, b, 1);
    }
    BounceOnWalls(b);
    const SweepReport r = SweepBall(b, game.cells);
    if (b.freeze > 0) {
        b.freeze -= 1;
        return;
    }
    int32_t teleported = 0;
    if (r.hit && r.first >= 0) {
        const BrickCell& f = game.cells[r.first];
        if (f.type == BRICK_TELEPOD) {
            TeleportBall(game, b);
            b.freeze = 5;
            QueueGameSfx(game, SFX_TELEPOD);
            teleported = 1;
        } else {
            int32_t destroyed = 0;
            for (int32_t k = 0; k < r.count; k++) {
                if (r.cellsHit[k] == r.first) {
                    destroyed = r.destroyed[k];
                    break;
                }
            }
            QueueGameSfx(game,
                         (f.type != BRICK_INDESTRUCTIBLE && destroyed) ? SFX_BOUNCE : SFX_WALL_2);
        }
    }
    if (!teleported) {
        for (int32_t k = 0; k < r.count; k++) {
            const int32_t c = r.cellsHit[k];
            if (c < 0 || c >= CELL_COUNT) continue;
            if (!r.destroyed[k]) continue;
            game.codes[c] = 0;
            if (game.cells[c].type == BRICK_TRANSPARENT) QueueGameSfx(game, SFX_BOUNCE);
            AddScore(game, b.owner, 1, 1);
            DropOption(game, c, b.owner);
        }
    }
    MoveBall(b);
    if (BallFellOut(b)) {
        QueueGameSfx(game, SFX_PERTEBAL);
        b.active = 0;
        game.ballLost[b.owner == 1 ? 1 : 0] = 1;
    }
}

// Balls against monsters.
static void BallsHitMonsters(Game& game)
{
    // The living monsters in slot order; a killed one leaves the list at once.
    int32_t live[MAX_MONSTERS];
    int32_t liveCount = ListLiveMonsters(game, live);
    for (int32_t i = 0; i < game.ballCount && liveCount > 0; i++) {
        Ball& b = game.balls[i];
        if (!b.active) continue;
        const int32_t px = b.x + 4, py = b.y + 4;
        for (int32_t j = 0; j < liveCount;) {
            Monster& m = game.monsters[live[j]];
            if (!InsideMonster(m, px, py)) {
                j++;
                continue;
            }
            if (!b.iron) {
                const uint32_t r = RandomUpTo(game.random, MONSTER_BOUNCE_DRAWS);
                if (r == 0) {
                    // not turned
                } else if (r == 1 || r == 5 || r == 10 || r == 14) {
                    FlipX(b);
                } else if (r == 2 || r == 6 || r == 9 || r == 13) {
                    FlipY(b);
                } else {
                    FlipX(b);
                    FlipY(b);
                }
            }
            AddScore(game, b.owner, 3, 1);
            KillMonster(m);
            QueueGameSfx(game, SFX_MONSTOFF);
            liveCount -= 1;
            for (int32_t k = j; k < liveCount; k++) live[k] = live[k + 1];
        }
    }
}

// Falling options fall, may be caught, and are compacted.
static void RunFallingOptions(Game& game, const InputFrame& input)
{
    for (int32_t k = 0; k < game.fallingCount; k++) {
        FallingOption& f = game.falling[k];
        if (!f.active) continue;
        const int32_t oldY = f.y;
        f.y += f.dy;
        if (f.life > 0) f.life -= 1;
        if (oldY + 2 * f.dy + CAPSULE_HEIGHT >= CANVAS_HEIGHT || f.life <= 0) {
            f.active = 0;
            continue;
        }
        if (game.state != STATE_PLAY) continue;
        if (f.y < CAPSULE_CATCH_TOP || f.y > CAPSULE_CATCH_BOTTOM) continue;
        int32_t catcher = -1;
        for (int32_t s = 0; s < 2 && catcher < 0; s++) {
            if (s == 0 && !(game.mode != MODE_DUEL || f.owner == 0)) continue;
            if (s == 1 && !(game.mode > 0 && (game.mode != MODE_DUEL || f.owner == 1))) continue;
            const Ship& ship = game.ships[s];
            if (f.x >= ship.x && f.x + CAPSULE_WIDTH <= ship.x + ship.width) catcher = s;
        }
        if (catcher < 0) continue;
        int32_t receiver = catcher;
        if (game.mode == MODE_DUEL && (catcher == 0 ? input.fireHeld : input.p2FireHeld)) {
            receiver = 1 - catcher;  // holding fire gives the option to the opponent
        }
        QueueGameSfx(game, SFX_OPTIONON);
        ApplyOption(game, f.option, receiver);
        AddScore(game, receiver, 2, 1);
        f.active = 0;
    }
    game.fallingCount = CompactSlots(game.falling, game.fallingCount);
}

// No brick that must be destroyed is left.
static int32_t LevelComplete(const Game& game)
{
    for (int32_t j = 0; j < CELL_COUNT; j++) {
        const uint8_t code = game.codes[j];
        if (code == 0 || code == 255) continue;
        const int32_t type = code & BRICK_TYPE_MASK;
        // These two types may remain standing; without this skip a level containing them could not
        // end.
        if (type == BRICK_INDESTRUCTIBLE || type == BRICK_TELEPOD) continue;
        if (game.cells[j].present && game.cells[j].hp > 0) return 0;
    }
    return 1;
}

// The ball count check. 1 when the step ends here.
static int32_t CheckOutOfBalls(Game& game)
{
    int32_t c1 = 0, c2 = 0;
    for (int32_t i = 0; i < game.ballCount; i++) {
        const Ball& b = game.balls[i];
        if (!b.active) continue;
        // In a demo ghosts do not count, so one with nothing but ghosts left is served again.
        if (b.ghost && game.demo) continue;
        if (game.mode == MODE_DUEL) {
            if (b.owner == 0) c1 += 1;
            if (b.owner == 1) c2 += 1;
        } else {
            c1 += 1;
        }
    }
    int32_t out = -1;
    // Co-op needs two balls in play: dropping to one already counts as out. Elsewhere this test
    // asks for at least one.
    if (c1 == 0 || (game.mode == MODE_COOP && c1 < 2)) {
        out = 0;
    } else if (game.mode == MODE_DUEL && c2 == 0) {
        out = 1;
    }
    if (out >= 0) {
        if (game.demo) {
            DemoServeAgain(game);
        } else {
            // LoseLife reads this flag to see who pays, so it must be set before the call.
            game.ballLost[out] = 1;
            LoseLife(game);
        }
        return 1;
    }
    // Slots are closed up here, after the counts, so the loops earlier in the step had to skip
    // inactive balls themselves.
    game.ballCount = CompactSlots(game.balls, game.ballCount);
    return 0;
}

//----------------------------------------------------------------------------------
// The step
//----------------------------------------------------------------------------------
void StepGame(Game& game, const InputFrame& input)
{
    // Counters and timers.
    game.frame += 1;
    // Hardly ever does a cell flash; unrolled, the scan is a load and a test per cell.
#pragma GCC unroll 13
    for (BrickCell& c : game.cells) {
        if (c.flash > 0) c.flash -= 1;
    }
    if (game.optionNameTimer > 0) game.optionNameTimer -= 1;
    for (Ship& ship : game.ships) {
        if (ship.appearTimer > 0) {
            ship.appearTimer -= 1;
            if (ship.appearTimer == 0 && game.state == STATE_LIFE_LOST && game.ballCount == 0) {
                PlaceServeBalls(game);
            }
        }
        if (ship.telepodFlash > 0) ship.telepodFlash -= 1;
    }

    // Developer test mode (F9).
    if (input.devToggle) {
        game.devMode = 1 - game.devMode;
        if (game.devMode == 1) {
            DevTestLayout(game);
            game.p1Lives = MAX_LIVES;
            game.devNextOption = 0;
        }
    }

    // Nothing more moves outside the serve, the play and a lost life.
    if (game.state != STATE_SERVE && game.state != STATE_PLAY && game.state != STATE_LIFE_LOST) {
        return;
    }

    // Ship shapes from the options that shape them.
    ShapeShip(game, game.ships[0], game.shipOption[0]);
    if (game.mode > 0) ShapeShip(game, game.ships[1], game.shipOption[1]);

    // Option clock and the spacing of dropped options.
    if (game.state == STATE_PLAY) RunOptionClock(game);
    if (game.framesSinceOption < TimeBetweenOptions(game)) game.framesSinceOption += 1;

    // Steering.
    game.ships[0].prevX = game.ships[0].x;
    game.ships[1].prevX = game.ships[1].x;
    if (game.mode > 0) SetShipLimits(game);
    if (game.demo == 1) {
        DemoSteer(game);
        if (input.active) {
            game.demo = 0;
            game.state = STATE_MENU;
            return;
        }
    }
    SteerShips(game, input);

    // Serve, and balls waiting on the ships.
    if (input.firePressed) game.demoTimer = DEMO_FRAMES;
    if ((game.state == STATE_SERVE || game.state == STATE_LIFE_LOST) &&
        (input.firePressed || (game.mode > 0 && input.p2FirePressed))) {
        Serve(game);
    }
    if (game.state == STATE_SERVE || game.state == STATE_LIFE_LOST) {
        if (game.ships[0].appearTimer <= 0 && game.ships[1].appearTimer <= 0 &&
            (game.ballCount < 1 || !game.balls[0].active)) {
            PlaceServeBalls(game);
        }
        for (int32_t i = 0; i < game.ballCount; i++) {
            Ball& b = game.balls[i];
            if (!b.active || !b.held) continue;
            const Ship& ship = ShipOfBall(game, b);
            b.x = ship.x + ship.width / 2 - 4;
            b.y = ship.y - 9;
        }
        if (game.state == STATE_SERVE) return;
    }

    // Magnets, guns, periodic monsters (play only).
    if (game.state == STATE_PLAY && game.magnetMask != 0) RunMagnets(game, input);
    if (game.state == STATE_PLAY) {
        FireGuns(game, input, 0);
        if (game.mode > 0) FireGuns(game, input, 1);
        SpawnPeriodicMonster(game);
    }

    // Balls.
    for (int32_t i = 0; i < game.ballCount; i++) {
        if (game.balls[i].active) BallFrame(game, game.balls[i]);
    }

    // Monsters, shots, speed-ups, falling options.
    MoveMonsters(game);
    ReboundMonsters(game);
    BallsHitMonsters(game);
    ShotsHitMonsters(game);
    SpeedUpBalls(game);
    MoveShots(game);
    RunFallingOptions(game, input);

    // Level complete.
    if (LevelComplete(game)) {
        game.state = STATE_LEVEL_DONE;
        QueueGameSfx(game, SFX_NEXT);
        return;
    }

    // Out of balls.
    if (game.state == STATE_PLAY && CheckOutOfBalls(game)) return;

    // Demo clock.
    if (game.demo) {
        game.demoTimer -= 1;
        if (game.demoTimer <= 0) {
            game.demoTimer = DEMO_FRAMES;
            game.demo = 0;
            game.state = STATE_MENU;
        }
    }

    // Vanish effects advance every second frame.
    if (game.frame % 2 != 0) return;
    for (VanishEffect& e : game.effects) {
        if (!e.active) continue;
        e.age += 1;
        if (e.age >= 5) e.active = 0;
    }
}
