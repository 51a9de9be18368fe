// setup.cpp — game start and level setup (see setup.h).
#include "game/setup.h"

#include <cstdint>  // int64_t, INT32_MAX
#include <cstdlib>  // malloc, free
#include <cstring>  // memset, memcpy

#include "content/config.h"      // GameConfig
#include "content/level_pack.h"  // LevelPack, LevelPackName, ReadWholeFile, CountLevels
#include "game/balls.h"          // ResetBall
#include "game/monsters.h"       // ResetMonsters
#include "game/options.h"        // ResetOptions
#include "game/ships.h"          // InitShip, SetShipSize

// Turns a skill, a mode, the tuning values and a level's brick codes into a Game that is ready to
// serve. NewGame zeroes the tuning copy and sets built-in lives and thresholds, so
// ApplyConfiguration has to come after it. A level then arrives as brick codes in game.codes, from
// which LayOutLevel derives the cells, the speeds and the per-level resets. PlaceServeBalls comes
// last, because it reads the ships' position and width.
int32_t BrickHitPoints(uint8_t code)
{
    int32_t b = code & 0x1F;
    if ((code & BRICK_TYPE_MASK) == BRICK_TRANSPARENT) b &= 0x07;  // bits 3 and 4 count as 0
    // Codes whose low bits are 0 or 1 keep that value; the others keep bits 3 and 4 and get 4 in
    // place of the low three. So 33 gives 1, 8 gives 12, 17 gives 20 and 162 gives 4.
    if (b == 0 || b == 1) return b;
    return (b & 0x18) | 4;
}

void SetUpCell(BrickCell& cell, uint8_t code, int32_t index)
{
    cell.code = code;
    cell.hp = BrickHitPoints(code);
    cell.maxHp = cell.hp;
    cell.colour = (code >> 6) & 3;
    cell.type = code & BRICK_TYPE_MASK;
    // This tests the whole code, not the hit points: code 32 has 0 hit points and is still
    // present, while 255 is absent although its low bits are set.
    cell.present = (code != 0 && code != 255) ? 1 : 0;
    cell.x = PLAYFIELD_LEFT + CELL_WIDTH * (index % GRID_COLUMNS);
    cell.y = CELL_HEIGHT * (index / GRID_COLUMNS);
    cell.flash = 0;
}

int32_t LevelBallSpeed(const Game& game, int32_t n)
{
    // The two indexes treat an unlisted skill differently: here it falls to entry 0, below (ki) to
    // entry 1.
    const int32_t i = game.skill == 4 ? 2 : (game.skill == 2 ? 1 : 0);
    int32_t s = game.start_speed[i];
    if (s <= 0) s = i == 2 ? 4 : (i == 1 ? 3 : 2);
    const int32_t ki = game.skill == 1 ? 0 : (game.skill == 4 ? 2 : 1);
    int32_t k = game.nbs_change_speed_level[ki];
    if (k <= 0) k = (game.skill == 4 || game.skill == 2) ? 4 : 3;
    int32_t c = game.packLevels;
    if (c <= 0) c = LEVEL_PACK_LEVELS;
    // The speed rises by one every p levels. With skill 2, no configured values and 80 levels, s
    // is 3, k is 4 and p is 20, so level 45 gets 3 + 45 / 20 = 5.
    int32_t p = c / k;
    // A pack with fewer levels than k would give 0 here and a division by zero below.
    if (p < 1) p = 1;
    // The sum is 64-bit because a configured start speed is not range-checked and could overflow
    // before the cap applies.
    const int64_t speed = (int64_t)s + n / p;
    return speed > BALL_SPEED_LIMIT ? BALL_SPEED_LIMIT : (int32_t)speed;
}

// The period shrinks by 17 frames a level: from a base of 1500, level 1 gets 1500, level 2 gets
// 1483 and level 80 gets 157. From level 90 on, the result would be negative and becomes 1.
int32_t LevelSpeedUpPeriod(const Game& game, int32_t n)
{
    const int32_t b = game.freq_change_speed > 0 ? game.freq_change_speed : 1500;
    // 64-bit: a configured base near the int32 limits must not overflow.
    const int64_t period = (int64_t)b - 17 * ((int64_t)n - 1);
    if (period < 1) return 1;
    return period > INT32_MAX ? INT32_MAX : (int32_t)period;
}

void NewGame(Game& game, int32_t skill, int32_t mode)
{
    // 1. Clear the slot arrays, the second player's fields, the tuning copy and the codes.
    for (Ball& b : game.balls) b = Ball{};
    for (Ship& s : game.ships) s = Ship{};
    game.p2Score = game.p2Lives = game.p2NextLife = 0;
    game.ballLost[0] = game.ballLost[1] = 0;
    for (BrickCell& c : game.cells) c = BrickCell{};
    for (Shot& s : game.shots) s = Shot{};
    game.collisionSide = 0;
    // Zeroed tuning entries mean "not configured": the functions that read them put their own
    // default in place of 0 or less.
    memset(game.time_between_option, 0, sizeof(game.time_between_option));
    memset(game.freq_create_monster, 0, sizeof(game.freq_create_monster));
    memset(game.nbs_change_speed_level, 0, sizeof(game.nbs_change_speed_level));
    game.startLives = 0;
    game.freq_change_speed = 0;
    memset(game.start_speed, 0, sizeof(game.start_speed));
    game.extra_life = 0;
    memset(game.freq_option, 0, sizeof(game.freq_option));
    memset(game.codes, 0, sizeof(game.codes));
    for (Monster& m : game.monsters) m = Monster{};
    game.monsterClock = 0;
    for (VanishEffect& e : game.effects) e = VanishEffect{};

    // 2..7.
    game.skill = skill;
    game.mode = mode;
    game.world = 0;
    game.p1Score = 0;
    game.p1Lives = 2;
    game.level = 1;
    game.p1NextLife = 10000;
    game.state = STATE_SERVE;
    game.demo = 0;
    game.demoTimer = DEMO_FRAMES;
    game.devNextOption = 0;
    game.devMode = 0;
    game.frame = 0;
    game.shipOption[0] = game.shipOption[1] = OPTION_NONE;
    game.timedOption = OPTION_NONE;
    game.lastOption = OPTION_NONE;
    game.optionNameTimer = 0;
    game.optionTimer = 0;
    game.speedUpPeriod = 1500;
    game.framesSinceOption = 0;
    game.magnetMask = 0;
    game.night = 0;
    game.ballCount = 0;
    game.fallingCount = 0;
    game.shotCount = 0;

    // 8..10. Ships; in two-player games ship 1 starts on the right, ship 2 on the left.
    InitShip(game.ships[0]);
    InitShip(game.ships[1]);
    if (mode > 0) {
        // Both ships are centred on their point: with the start width of 74, ship 1 gets x 363 and
        // ship 2 gets x 203. This must follow InitShip, which sets the width and puts both at 283.
        game.ships[0].x = 400 - game.ships[0].width / 2;
        game.ships[1].x = 240 - game.ships[1].width / 2;
    }
    // Player 2's values were zeroed above and are now taken from player 1, so both start equal in
    // every mode.
    game.p2Lives = game.p1Lives;
    game.p2NextLife = game.p1NextLife;
    game.p2Score = 0;
}

// The arrays are copied as they are, even when 0 or negative. Lives and the extra-life threshold
// are replaced only by positive values; otherwise those from NewGame stay.
void ApplyConfiguration(Game& game, const GameConfig& config)
{
    for (int32_t i = 0; i < SKILL_COUNT; i++) {
        game.time_between_option[i] = config.time_between_option[i];
        game.freq_create_monster[i] = config.freq_create_monster[i];
        game.nbs_change_speed_level[i] = config.nbs_change_speed_level[i];
        game.start_speed[i] = config.start_speed[i];
        for (int32_t o = 0; o < OPTION_COUNT; o++)
            game.freq_option[o][i] = config.freq_option[o][i];
    }
    game.startLives = config.startLives;
    game.freq_change_speed = config.freq_change_speed;
    game.extra_life = config.extra_life;
    // More than MAX_LIVES would start above the cap, and the first extra life (capped)
    // would then take lives away.
    if (game.startLives > 0) {
        game.p1Lives = game.p2Lives = game.startLives > MAX_LIVES ? MAX_LIVES : game.startLives;
    }
    if (game.extra_life > 0) game.p1NextLife = game.p2NextLife = game.extra_life;
}

int32_t LoadWorldPack(int32_t world, LevelPack& pack)
{
    char name[1024];  // the player's pack may lie in a long user folder
    for (int32_t which = 1; which <= 2; which++) {
        LevelPackName(name, sizeof(name), (uint32_t)world, which);
        size_t size = 0;
        uint8_t* bytes = ReadWholeFile(name, &size);
        // Only an exact size match is copied, so memcpy cannot read past a short file's buffer. A
        // missing or wrongly sized file leads to the next name, and pack stays untouched.
        const int32_t fits = bytes != nullptr && size == sizeof(LevelPack);
        if (fits) memcpy(&pack, bytes, sizeof(LevelPack));
        // The buffer is released on both paths; free accepts null when nothing was read.
        free(bytes);
        if (fits) return 1;
    }
    return 0;
}

void StartLevelFromPack(Game& game, const LevelPack* pack, int32_t n)
{
    game.level = n;
    if (pack == nullptr || n < 1 || n > LEVEL_PACK_LEVELS) {
        // Code 0 makes each cell absent. game.codes keeps its old contents, but LevelComplete also
        // asks for a present cell and so finds nothing left to destroy.
        for (int32_t i = 0; i < CELL_COUNT; i++) SetUpCell(game.cells[i], 0, i);
        return;
    }
    memcpy(game.codes, pack->records[n - 1], sizeof(game.codes));
    LayOutLevel(game, n);
}

void StartLevel(Game& game, int32_t n)
{
    // This has to be set before the layout, because LevelBallSpeed divides the pack's level count
    // to find the speed.
    game.packLevels = CountLevels((uint32_t)game.world);
    LevelPack pack;  // 31 kB, read whole as at every level start before
    const int32_t loaded = LoadWorldPack(game.world, pack);
    StartLevelFromPack(game, loaded ? &pack : nullptr, n);
}

void LayOutLevel(Game& game, int32_t n)
{
    game.level = n;
    // The cells are rebuilt from game.codes, so the codes must be in place before this call.
    for (int32_t i = 0; i < CELL_COUNT; i++) SetUpCell(game.cells[i], game.codes[i], i);
    ResetOptions(game);
    for (int32_t i = 0; i < game.ballCount; i++) game.balls[i].iron = 0;
    for (Ship& s : game.ships) {
        s.reversed = 0;
        s.canShoot = 0;
        s.miniShots = 0;
        // The size changes but x does not, so a ship may lie beyond its new maxX until the next
        // clamp.
        SetShipSize(s, 0);
    }
    game.speedUpPeriod = LevelSpeedUpPeriod(game, n);
    const int32_t speed = LevelBallSpeed(game, n);
    // Serve sets the same speed again, twice the ball's.
    game.ships[0].speed = game.ships[1].speed = 2 * speed;
    for (FallingOption& f : game.falling) f = FallingOption{};
    game.fallingCount = 0;
    for (Shot& s : game.shots) s = Shot{};
    game.shotCount = 0;
    game.ballLost[0] = game.ballLost[1] = 0;
    ResetMonsters(game, n);
    game.monsterClock = 0;
    for (VanishEffect& e : game.effects) e = VanishEffect{};
    // ResetOptions leaves magnets alone, so they are switched off here, and the balls they held
    // are let go below.
    game.magnetMask = 0;
    for (int32_t i = 0; i < game.ballCount; i++) {
        game.balls[i].held = 0;
        game.balls[i].ghost = 0;
    }
}

void PlaceServeBalls(Game& game)
{
    const Ship& s1 = game.ships[0];
    // The ball is centred on the ship and rests on its top: x 283 and width 74 give 283 + 37 - 4 =
    // 316.
    ResetBall(game.balls[0], s1.x + s1.width / 2 - 4, s1.y - 9);
    game.balls[0].owner = 0;
    game.ballCount = 1;
    if (game.mode > 0) {
        const Ship& s2 = game.ships[1];
        ResetBall(game.balls[1], s2.x + s2.width / 2 - 4, s2.y - 9);
        game.balls[1].owner = 1;
        game.ballCount = 2;
    }
    // Demo balls get a fixed speed whatever the level, and clearing held keeps StepGame from
    // pinning them to the ships.
    if (game.demo == 1) {
        game.balls[0].dx = 3;
        game.balls[0].dy = -4;
        game.balls[0].held = 0;
        if (game.ballCount > 1) {
            game.balls[1].dx = -3;
            game.balls[1].dy = -4;
            game.balls[1].held = 0;
        }
    }
}
