// game_fixture.cpp — the level-pack folder, game builders and the sound spy (see game_fixture.h).
#include "game_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>  // mkdir
#include <cstdio>      // FILE, fopen
#include <string>      // std::string

#include "../temp_dir.h"         // TempDir
#include "base/random.h"         // SeedRandom
#include "content/config.h"      // GameConfig
#include "content/level_pack.h"  // ResetLevelCounts
#include "game/balls.h"          // ResetBall
#include "game/setup.h"  // NewGame, ApplyConfiguration, StartLevel, PlaceServeBalls, SetUpCell
#include "game/step.h"   // StepGame

void ClearSfx(Game& game)
{
    game.soundCount = 0;
}

std::vector<int32_t> SfxOf(const Game& game)
{
    return std::vector<int32_t>(game.sounds, game.sounds + game.soundCount);
}

int32_t CountSfx(const Game& game, int32_t effect)
{
    int32_t n = 0;
    for (int32_t i = 0; i < game.soundCount; i++) n += game.sounds[i] == effect ? 1 : 0;
    return n;
}

// Writes 80 records of 390 bytes, 31200 in all. Used levels get bricks in their first 13 cells;
// the others start with 255. With levels = 2, record 2 at byte 780 is the first one marked so.
static void WritePack(const std::string& path, int32_t levels)
{
    std::vector<uint8_t> bytes(31200, 0);
    for (int32_t n = 0; n < 80; n++) {
        uint8_t* rec = &bytes[n * 390];
        if (n >= levels) {
            rec[0] = 255;
            continue;
        }
        for (int32_t c = 0; c < 13; c++) rec[c] = kPackBrick;
    }
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

namespace {
// Makes a private working folder with the packs before any test runs, so the
// run-long level-count cache sees them; removed when the run ends (CTest starts the
// binary once a case, so a folder left per run adds up).
class PackFolder : public ::testing::Environment {
public:
    void SetUp() override
    {
        const std::string& root = tmp.path();
        ASSERT_FALSE(root.empty());
        mkdir((root + "/assets").c_str(), 0755);
        mkdir((root + "/assets/levels").c_str(), 0755);
        WritePack(root + "/assets/levels/Korvane.lv0", 80);
        WritePack(root + "/assets/levels/korvane.lv1", 2);
        ASSERT_TRUE(tmp.EnterAndRemember());
        ResetLevelCounts();
    }
    void TearDown() override
    {
        if (!tmp.Remove()) ADD_FAILURE() << "cannot remove the level-pack folder";
    }

private:
    TempDir tmp{"korvane-unit-game"};
};
// Registered during static initialization, before the tests run; GoogleTest owns and deletes the
// object.
const auto* const kPackFolder = ::testing::AddGlobalTestEnvironment(new PackFolder);
}  // namespace

void MakeGame(Game& game, int32_t mode, int32_t skill, int32_t world, int32_t level)
{
    const GameConfig config;
    NewGame(game, skill, mode);
    SeedRandom(game.random);
    game.lastPickedOption = 0;
    game.world = world;
    ApplyConfiguration(game, config);
    StartLevel(game, level);
    PlaceServeBalls(game);
    ClearSfx(game);
}

void ClearWall(Game& game)
{
    for (int32_t i = 0; i < CELL_COUNT; i++) SetBrick(game, i, 0);
}

// Changes the code and the cell built from it together, so the two arrays stay in step.
void SetBrick(Game& game, int32_t idx, uint8_t code)
{
    game.codes[idx] = code;
    SetUpCell(game.cells[idx], code, idx);
}

void PutBall(Game& game, int32_t i, int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t owner)
{
    Ball& b = game.balls[i];
    ResetBall(b, x, y);
    b.held = 0;
    b.dx = dx;
    b.dy = dy;
    b.owner = owner;
    b.speedUpClock = 1000000;  // no speed-up during short scenarios unless a test wants one
    // The count only grows: placing ball 2 when it is 1 makes it 3, which takes in ball 1 as well.
    if (game.ballCount <= i) game.ballCount = i + 1;
}

void StepFrames(Game& game, const InputFrame& input, int32_t n)
{
    for (int32_t i = 0; i < n; i++) StepGame(game, input);
}

void KeepLevelOpen(Game& game)
{
    SetBrick(game, Cell(0, 0), kPackBrick);
}
