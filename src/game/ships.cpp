// ships.cpp — ships, steering, serve, guns, shots and the computer players (see ships.h).
#include "game/ships.h"

#include "audio/sfx_bank.h"  // SFX_SHOOT, SFX_WALL_2, SFX_BOUNCE, SFX_MONSTOFF
#include "game/balls.h"      // ResetBall, DamageBrick
#include "game/monsters.h"   // KillMonster, InsideMonster
#include "game/setup.h"      // LevelBallSpeed
#include "game/step.h"       // AddScore, DropOption, QueueGameSfx

//----------------------------------------------------------------------------------
// Ship geometry
//----------------------------------------------------------------------------------
struct ShipGeometry {
    int32_t width;
    // The largest left edge that keeps the ship inside the right wall.
    int32_t maxX;
};
// Indexed by Ship.size. Width and maxX add up to 528 in each row, so all sizes stop at the same
// right edge; keep that sum when changing a width.
constexpr ShipGeometry kShipGeometry[3] = {{74, 454}, {38, 490}, {105, 423}};
static_assert(sizeof(kShipGeometry) / sizeof(kShipGeometry[0]) == 3, "three ship sizes");

void InitShip(Ship& ship)
{
    ship.x = 283;
    ship.y = SHIP_Y;
    ship.width = 74;
    ship.height = SHIP_HEIGHT;
    ship.minX = PLAYFIELD_LEFT;
    ship.maxX = 454;
    ship.size = 0;
    ship.reversed = 0;
    ship.canShoot = 0;
    ship.miniShots = 0;
    ship.shotCooldown = 0;
    ship.speed = 6;
    ship.prevX = 283;
    ship.appearTimer = 0;
    ship.telepodFlash = 0;
}

// An unknown size counts as normal. The limits go back to the walls, which also drops any limit
// set by the other ship; StepGame therefore runs SetShipLimits after the ships are shaped. A
// normal ship at x 454 that turns large has maxX 423, so the next clamp moves it 31 pixels left.
void SetShipSize(Ship& ship, int32_t size)
{
    if (size < 0 || size > 2) size = 0;
    ship.size = size;
    ship.width = kShipGeometry[size].width;
    ship.maxX = kShipGeometry[size].maxX;
    ship.height = SHIP_HEIGHT;
    ship.minX = PLAYFIELD_LEFT;
}

void ClampShip(Ship& ship)
{
    if (ship.x < ship.minX) ship.x = ship.minX;
    if (ship.x > ship.maxX) ship.x = ship.maxX;
}

// A move of 0 still clamps, so limits that changed this frame take effect on a ship that is not
// being steered.
void MoveShip(Ship& ship, int32_t d)
{
    ship.x = ship.reversed ? ship.x - d : ship.x + d;
    ClampShip(ship);
}

//----------------------------------------------------------------------------------
// Steering and serve
//----------------------------------------------------------------------------------
int32_t TruncateInput(float v)
{
    if (!(v == v)) return 0;  // NaN
    // A million is far outside the playfield, yet small enough that the terms SteerShips adds up
    // stay well within int32.
    if (v > 1.0e6f) return 1000000;
    if (v < -1.0e6f) return -1000000;
    return (int32_t)v;
}

// Runs after prevX is stored and the limits are set, so RunMagnets can carry held balls by the
// distance moved here. Key, stick and axis terms are summed into one step; a valid pointer
// replaces that sum.
void SteerShips(Game& game, const InputFrame& input)
{
    if (!game.demo) {
        Ship& ship = game.ships[0];
        const float s = (float)ship.speed;
        int32_t d = 0;
        // Each term is truncated on its own: speed 5 with factor 0.5 moves 2 pixels. Left and
        // right together cancel out.
        if (input.left) d = -TruncateInput(s * input.padSpeedFactor);
        if (input.right) d += TruncateInput(s * input.padSpeedFactor);
        if (input.stickX != 0.0f) d += TruncateInput(s * input.stickX);
        // Small deflections are ignored; beyond them the axis counts double, so 0.5 at speed 6
        // moves 6 pixels.
        if (input.auxAxis > 0.05f || input.auxAxis < -0.05f)
            d += TruncateInput(s * input.auxAxis * 2.0f);
        if (input.pointerValid) {
            // The pointer places the ship directly (mirrored when reversed).
            const float t = ship.reversed ? 640.0f - input.pointerX : input.pointerX;
            // The pointer marks the ship's centre: 320 with width 74 gives x 283.
            ship.x = TruncateInput(t) - ship.width / 2;
            ClampShip(ship);
            // Any key or stick movement is discarded, or it would shift the ship away from the
            // pointer.
            d = 0;
            game.demoTimer = DEMO_FRAMES;
        } else if (d != 0) {
            game.demoTimer = DEMO_FRAMES;
        }
        MoveShip(ship, d);
    }
    // There is no demo test here: in a two-player demo these inputs still act on top of the
    // position DemoSteer chose.
    if (game.mode > 0) {
        Ship& ship = game.ships[1];
        const int32_t s2 = ship.speed;
        // An online guest's keys move at its own steering speed, as player 1's do; a
        // second player at home has no factor and moves at the plain speed.
        const int32_t step =
            input.p2PadSpeedFactor != 0.0f ? TruncateInput((float)s2 * input.p2PadSpeedFactor) : s2;
        int32_t d = 0;
        if (input.p2Left) d = -step;
        if (input.p2Right) d += step;
        if (input.p2StickX != 0.0f) d += TruncateInput((float)s2 * input.p2StickX);
        if (input.p2PointerValid) {
            // The guest's pointer places its ship directly, as player 1's does.
            const float t = ship.reversed ? 640.0f - input.p2PointerX : input.p2PointerX;
            ship.x = TruncateInput(t) - ship.width / 2;
            ClampShip(ship);
            d = 0;
        }
        MoveShip(ship, d);
    }
}

void Serve(Game& game)
{
    game.state = STATE_PLAY;
    // Uses the same function as LayOutLevel, so serving again after a lost life returns to the
    // level's base speed.
    const int32_t s = LevelBallSpeed(game, game.level);
    for (int32_t i = 0; i < game.ballCount; i++) {
        Ball& b = game.balls[i];
        if (!b.active) continue;
        b.dx = b.owner == 1 ? -s : s;  // player 2 serves to the left
        // The rise is one more than the sideways speed: a level speed of 3 launches player 1's
        // ball with dx 3 and dy -4.
        b.dy = -(s + 1);
        b.held = 0;
    }
    game.ships[0].speed = game.ships[1].speed = 2 * s;
}

//----------------------------------------------------------------------------------
// Guns and shots
//----------------------------------------------------------------------------------
void FireGuns(Game& game, const InputFrame& input, int32_t player)
{
    Ship& ship = game.ships[player];
    if (!ship.canShoot || game.state != STATE_PLAY) return;
    // The cooldown runs only while the ship has a gun and play is on. It drops before the test
    // below, so a value of 6 allows the next shot six frames later; a press in between is lost.
    if (ship.shotCooldown > 0) ship.shotCooldown -= 1;
    int32_t fire = player == 1 ? input.p2FirePressed : input.firePressed;
    // The demo pilot pulls ship 1's trigger every 11th frame, subject to the same cooldown.
    if (game.demo && player == 0 && game.frame % 11 == 0) fire = 1;
    if (ship.shotCooldown != 0 || !fire) return;
    // With the array full, nothing is fired and no cooldown is spent.
    if (game.shotCount >= MAX_SHOTS) return;
    Shot& shot = game.shots[game.shotCount];
    game.shotCount += 1;
    shot.y = ship.y - 18;
    if (ship.miniShots) {
        shot.x = ship.nextSide == 1 ? ship.x + 7 : ship.x + 61;
        // Toggles between 0 and 1, so small shots leave from the left and right of the ship in
        // turn.
        ship.nextSide = 1 - ship.nextSide;
        shot.pierce = 0;
    } else {
        shot.x = ship.x + (ship.width - 8) / 2;
        shot.pierce = 1;
    }
    shot.active = 1;
    shot.owner = player;
    ship.shotCooldown = ship.miniShots ? 6 : 4;
    QueueGameSfx(game, SFX_SHOOT);
    if (!ship.miniShots) {
        // One big shot per pickup: the gun goes away at the next frame.
        game.timedOption = OPTION_NONE;
        // ShapeShip reads this at the next step and takes canShoot away. Only the shooter's entry
        // is cleared, while timedOption is shared by both ships.
        game.shipOption[player] = OPTION_NONE;
    }
}

void ShotsHitMonsters(Game& game)
{
    // The living monsters in slot order; a killed one leaves the list at once.
    int32_t live[MAX_MONSTERS];
    int32_t liveCount = ListLiveMonsters(game, live);
    for (int32_t i = 0; i < game.shotCount && liveCount > 0; i++) {
        Shot& shot = game.shots[i];
        if (!shot.active) continue;
        const int32_t px = shot.x + 6, py = shot.y;
        for (int32_t j = 0; j < liveCount; j++) {
            Monster& m = game.monsters[live[j]];
            if (!InsideMonster(m, px, py)) continue;
            KillMonster(m);
            // A piercing shot stays active and can kill another monster in a later frame.
            if (!shot.pierce) shot.active = 0;
            QueueGameSfx(game, SFX_MONSTOFF);
            // Three units before the skill bonus: with skill 2 and no night, that is (3 + 1) * 10
            // = 40 points.
            AddScore(game, shot.owner, 3, 1);
            liveCount -= 1;
            // Closing the gap keeps slot order, so a later shot cannot hit the same monster again:
            // {0, 2, 5} becomes {2, 5} when slot 0 dies.
            for (int32_t k = j; k < liveCount; k++) live[k] = live[k + 1];
            break;
        }
    }
}

int32_t ShotHitsBrick(Game& game, Shot& shot)
{
    const int32_t px = shot.x + 6, py = shot.y;
    // The range is tested before dividing, because integer division would turn a slightly negative
    // offset into column 0 or row 0.
    if (px - PLAYFIELD_LEFT < 0 || px - PLAYFIELD_LEFT > 415 || py < 0 || py > 479) return 0;
    const int32_t idx = (px - PLAYFIELD_LEFT) / CELL_WIDTH + (py / CELL_HEIGHT) * GRID_COLUMNS;
    BrickCell& cell = game.cells[idx];
    if (!cell.present || cell.code == 0 || cell.code == 255) return 0;
    const int32_t d = DamageBrick(cell, 1);
    QueueGameSfx(game, (cell.type == BRICK_INDESTRUCTIBLE || !d) ? SFX_WALL_2 : SFX_BOUNCE);
    if (d) {
        // game.codes is what LevelComplete scans, so a destroyed brick must be cleared there too.
        game.codes[idx] = 0;
        AddScore(game, shot.owner, 1, 1);
        DropOption(game, idx, shot.owner);
    }
    // Such a shot flies on, and DamageBrick is called again each frame while its point is still
    // inside a present brick.
    if (shot.pierce || cell.type == BRICK_TRANSPARENT) return 0;
    shot.active = 0;
    return 1;
}

void MoveShots(Game& game)
{
    for (int32_t i = 0; i < game.shotCount; i++) {
        Shot& shot = game.shots[i];
        if (!shot.active) continue;
        const int32_t y0 = shot.y;
        shot.y -= 4;
        // The old position decides, so a shot lives on above the canvas until y is below -14;
        // meanwhile ShotHitsBrick ignores its negative y.
        if (y0 + 14 < 0) {
            shot.active = 0;
        } else {
            ShotHitsBrick(game, shot);
        }
    }
    // FireGuns writes at index shotCount, so the active shots must lie together at the front. This
    // also removes those that ShotsHitMonsters stopped earlier in the step.
    game.shotCount = CompactSlots(game.shots, game.shotCount);
}

//----------------------------------------------------------------------------------
// Computer players
//----------------------------------------------------------------------------------
// First ball in play (active, not held, not a ghost) with the owner, or any owner for -1.
static const Ball* FirstFreeBall(const Game& game, int32_t owner)
{
    for (int32_t i = 0; i < game.ballCount; i++) {
        const Ball& b = game.balls[i];
        if (!b.active || b.held || b.ghost) continue;
        if (owner < 0 || b.owner == owner) return &b;
    }
    return nullptr;
}

void DemoSteer(Game& game)
{
    if (!game.demo) return;
    const Ball* target = FirstFreeBall(game, 0);
    if (!target) {
        // With no free ball of its own, ship 1 follows another owner's.
        for (int32_t i = 0; i < game.ballCount && !target; i++) {
            const Ball& b = game.balls[i];
            if (b.active && !b.held && !b.ghost && b.owner != 0) target = &b;
        }
    }
    if (!target) return;
    Ship& s1 = game.ships[0];
    s1.x = target->x - s1.width / 2;
    ClampShip(s1);
    // Ship 2 follows only its own balls and stays where it is when none is free.
    if (game.mode > 0 && game.state == STATE_PLAY) {
        const Ball* t2 = FirstFreeBall(game, 1);
        if (t2) {
            Ship& s2 = game.ships[1];
            s2.x = t2->x - s2.width / 2;
            ClampShip(s2);
        }
    }
}

void DemoServeAgain(Game& game)
{
    if (!game.demo) return;
    const Ship& s1 = game.ships[0];
    Ball& b0 = game.balls[0];
    ResetBall(b0, s1.x + s1.width / 2 - 4, s1.y - 9);
    b0.dx = 3;
    b0.dy = -4;
    b0.held = 0;
    b0.owner = 0;
    // Resetting the count discards whatever was in later slots. CheckOutOfBalls also comes here in
    // a co-op demo with one ball left, so that ball is replaced as well.
    game.ballCount = 1;
    if (game.mode > 0) {
        const Ship& s2 = game.ships[1];
        Ball& b1 = game.balls[1];
        ResetBall(b1, s2.x + s2.width / 2 - 4, s2.y - 9);
        b1.dx = -3;
        b1.dy = -4;
        b1.held = 0;
        b1.owner = 1;
        game.ballCount = 2;
    }
    game.state = STATE_PLAY;
}

void ComputerPlayer2(const Game& game, InputFrame& input)
{
    if (game.mode <= 0) return;
    // Old player 2 keys, stick and fire press are cleared first, so they cannot mix with the
    // decisions made below.
    input.p2Left = 0;
    input.p2Right = 0;
    input.p2StickX = 0.0f;
    input.p2FirePressed = 0;
    const Ball* preferred = nullptr;
    const Ball* fallback = nullptr;
    int32_t holding = 0;
    for (int32_t i = 0; i < game.ballCount; i++) {
        const Ball& b = game.balls[i];
        if (!b.active || b.ghost) continue;
        if (!b.held) {
            if (!preferred && b.owner == 1) preferred = &b;
            if (!fallback) fallback = &b;
        } else if (b.owner == 1) {
            holding = 1;
        }
    }
    // A press every 30th frame serves or releases a ball held for player 2. It must come before
    // the return below, since there may be no free ball to follow while one is held.
    if (holding && game.frame % 30 == 0) input.p2FirePressed = 1;
    const Ball* target = preferred ? preferred : fallback;
    if (!target) return;
    const Ship& s2 = game.ships[1];
    // The distance between the ball's centre and the ship's. Within one step either way the ship
    // rests, as moving would overshoot: at speed 6, c = 5 stays put and c = 7 moves right.
    const int32_t c = (target->x + 4) - (s2.x + s2.width / 2);
    if (c < -s2.speed) {
        input.p2Left = 1;
    } else if (c > s2.speed) {
        input.p2Right = 1;
    }
    // Fire is pressed on every such frame; FireGuns' cooldown sets the actual rate.
    if (s2.canShoot) input.p2FirePressed = 1;
}
