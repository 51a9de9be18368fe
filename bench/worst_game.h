// worst_game.h — the busiest game frame we can build, for the benchmarks that time the
// step at its worst (step_game.cpp) and the online session's rollback over it
// (rollback.cpp): a hard co-op game with a wall of mixed bricks, 20 balls (iron and ghost
// among them), 5 monsters, 20 shots and 8 falling capsules.
#pragma once

#include "base/random.h"     // SeedRandom
#include "content/config.h"  // GameConfig
#include "game/game.h"       // Game
#include "game/monsters.h"   // ResetMonsters
#include "game/setup.h"      // NewGame, ApplyConfiguration, SetUpCell

// The worst frame we can build: everything that the step scans or moves is busy.
inline void BuildWorstCase(Game& game)
{
    NewGame(game, 4, 1);
    SeedRandom(game.random);  // hard, coop: both ships and the coop bounce tries
    const GameConfig config;
    ApplyConfiguration(game, config);
    const uint8_t mix[] = {33, 34, 97, 162, 227, 8, 17, 24, 225, 89, 18, 1, 40};
    for (int32_t i = 0; i < CELL_COUNT; i++) {
        const int32_t row = i / GRID_COLUMNS;
        const uint8_t code = row < 20 ? mix[(i * 7 + row) % 13] : 0;
        game.codes[i] = code;
        SetUpCell(game.cells[i], code, i);
    }
    game.state = STATE_PLAY;
    game.level = 10;
    game.speedUpPeriod = 1347;
    game.ships[0].speed = game.ships[1].speed = 12;
    game.ships[0].canShoot = 1;
    game.ships[0].miniShots = 1;
    game.shipOption[0] = OPTION_SHOOT;
    game.timedOption = OPTION_SHOOT;
    game.optionTimer = 500;
    game.ballCount = MAX_BALLS;
    for (int32_t i = 0; i < MAX_BALLS; i++) {
        Ball& b = game.balls[i];
        b = Ball{};
        b.active = 1;
        b.x = 120 + (i * 37) % 390;
        b.y = 300 + (i * 13) % 60;
        b.dx = (i % 2 ? -1 : 1) * (5 + i % 4);
        b.dy = -(10 + i % 6);  // long moves: up to 16 samples into the wall
        b.iron = i % 5 == 0;
        b.ghost = i % 7 == 3;
        b.owner = i % 2;
        b.loopX = b.x;
        b.loopY = b.y;
        b.speedUpClock = 900;
    }
    ResetMonsters(game, 10);
    for (int32_t m = 0; m < MAX_MONSTERS; m++) {
        Monster& mo = game.monsters[m];
        mo.active = 1;
        mo.x = 130 + 70 * m;
        mo.y = 330 - 6 * m;
        mo.dx = m % 2 ? 1 : -1;
        mo.dy = -1;
        mo.frameTimer = 5;
    }
    game.shotCount = MAX_SHOTS;
    for (int32_t s = 0; s < MAX_SHOTS; s++) {
        game.shots[s] = Shot{120 + 20 * s, 100 + 12 * s, 1, s % 3 == 0, s % 2};
    }
    game.fallingCount = MAX_FALLING;
    for (int32_t f = 0; f < MAX_FALLING; f++) {
        game.falling[f] = FallingOption{f, 118 + 50 * f, 250 + 10 * f, 2, 1, 500, 0};
    }
}
