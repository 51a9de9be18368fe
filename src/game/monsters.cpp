// monsters.cpp — monster appearances, motion, rebounds and explosions (see monsters.h).
#include "game/monsters.h"

#include "audio/sfx_bank.h"  // SFX_MONSTOFF
#include "base/random.h"     // RandomUpTo
#include "game/step.h"       // QueueGameSfx

int32_t MonsterPeriod(const Game& game)
{
    const int32_t i = game.skill == 2 ? 1 : (game.skill == 4 ? 2 : 0);
    const int32_t period = game.freq_create_monster[i];
    return period > 0 ? period : kMonsterPeriod[i];
}

// Fills the first free slot (neither active nor dying); 1 when a monster came in.
static int32_t BringMonsterIn(Game& game)
{
    for (Monster& m : game.monsters) {
        if (m.active || m.dying) continue;
        m.active = 1;
        m.dying = 0;
        m.dx = 1;
        m.dy = 1;
        m.y = 0;
        m.x = PLAYFIELD_LEFT + (int32_t)RandomUpTo(game.random, 384);
        m.frame = 0;
        m.frameTimer = 5;
        return 1;
    }
    return 0;
}

int32_t SpawnPeriodicMonster(Game& game)
{
    const int32_t period = MonsterPeriod(game);
    game.monsterClock += 1;
    if (game.monsterClock < period) return 0;
    game.monsterClock = 0;
    return BringMonsterIn(game);
}

int32_t SummonMonster(Game& game)
{
    game.monsterClock = 0;
    return BringMonsterIn(game);
}

void ResetMonsters(Game& game, int32_t n)
{
    for (Monster& m : game.monsters) {
        m = Monster{};
        m.kind = (n - 1) & 3;
    }
}

void KillAllMonsters(Game& game)
{
    for (Monster& m : game.monsters) {
        if (!m.active) continue;
        KillMonster(m);
        QueueGameSfx(game, SFX_MONSTOFF);
    }
}

void KillMonster(Monster& m)
{
    if (!m.active) return;
    m.x -= 16;  // the explosion picture is larger and centred on the monster
    m.y -= 16;
    m.active = 0;
    m.dying = 1;
    m.dx = 0;
    m.dy = 0;
    m.blastFrame = 0;
    m.blastStep = 1;
    m.blastLife = 15;
    m.frameTimer = 1;
}

void MoveMonsters(Game& game)
{
    for (Monster& m : game.monsters) {
        if (m.dying) {
            m.frameTimer -= 1;
            if (m.frameTimer >= 0) continue;
            m.frameTimer = 1;
            m.blastLife -= 1;
            if (m.blastLife <= 1) {
                m.dying = 0;
            } else if (m.blastStep <= 1) {
                m.blastFrame = 0;
                m.blastStep = 13;
            } else {
                m.blastFrame += 1;
                m.blastStep -= 1;
            }
            continue;
        }
        if (!m.active) continue;
        m.x += m.dx;
        m.y += m.dy;
        if (m.x <= 112) {
            m.x = 112;
            m.dx = -m.dx;
        } else if (m.x >= 496) {
            m.x = 496;
            m.dx = -m.dx;
        }
        if (m.y >= 448) {
            m.y = 448;
            m.dy = -m.dy;
        } else if (m.y <= 0) {
            m.y = 0;
            if (m.dy < 0) m.dy = -m.dy;
        }
        m.frameTimer -= 1;
        if (m.frameTimer <= 0) {
            m.frameTimer = 5;
            m.frame = (m.frame + 1) % 16;
        }
    }
}

void ReboundMonsters(Game& game)
{
    for (Monster& m : game.monsters) {
        if (!m.active) continue;
        // Cells sit on the grid, so only the rows and columns under the monster can
        // overlap it; scanning them top to bottom, left to right keeps the cell index
        // order. Shifts divide rounding down, also above or left of the grid.
        int32_t r0 = m.y >> 4, r1 = (m.y + 31) >> 4;
        int32_t c0 = (m.x - PLAYFIELD_LEFT) >> 5, c1 = (m.x + 31 - PLAYFIELD_LEFT) >> 5;
        if (r0 < 0) r0 = 0;
        if (r1 > GRID_ROWS - 1) r1 = GRID_ROWS - 1;
        if (c0 < 0) c0 = 0;
        if (c1 > GRID_COLUMNS - 1) c1 = GRID_COLUMNS - 1;
        for (int32_t r = r0; r <= r1; r++) {
            int32_t found = 0;
            for (int32_t c = c0; c <= c1; c++) {
                const BrickCell& cell = game.cells[r * GRID_COLUMNS + c];
                if (!cell.present) continue;
                const int32_t pL = m.x + 32 - cell.x;
                const int32_t pR = cell.x + 32 - m.x;
                const int32_t pU = m.y + 32 - cell.y;
                const int32_t pD = cell.y + 16 - m.y;
                if (pL <= 0 || pR <= 0 || pU <= 0 || pD <= 0) continue;
                const int32_t h = pL < pR ? pL : pR;
                const int32_t v = pU < pD ? pU : pD;
                if (h <= v) {
                    m.dx = -m.dx;
                    m.x = pL < pR ? cell.x - 32 : cell.x + 32;
                } else {
                    m.dy = -m.dy;
                    m.y = pU < pD ? cell.y - 32 : cell.y + 16;
                }
                found = 1;  // only the first overlapping cell counts this frame
                break;
            }
            if (found) break;
        }
    }
}
