// level_check.cpp — the finishability check on whole grids, as the editor runs it at
// every stroke: the 160 committed levels one after another, a full grid of bricks with
// a telepod, and a serpentine of steel whose one path turns 12 times (the flood's worst
// kind of wall). The goal is at most 0.2 ms per grid: the Time column, one check each.
#include "levels/level_check.h"  // CheckLevelFinishable, LevelCheck

#include <benchmark/benchmark.h>

#include <cstdio>  // fopen, fread
#include <string>  // std::string
#include <vector>  // std::vector

#include "content/level_pack.h"   // LEVEL_PACK_SIZE, CountPackLevels
#include "levels/level_source.h"  // BrickCode

namespace {

std::vector<uint8_t> ReadPack(const char* name)
{
    std::vector<uint8_t> bytes(LEVEL_PACK_SIZE);
    const std::string path = std::string(KORVANE_GAME_DIR) + "/assets/levels/" + name;
    FILE* f = fopen(path.c_str(), "rb");
    const size_t got = f ? fread(bytes.data(), 1, bytes.size(), f) : 0;
    if (f) fclose(f);
    if (got != bytes.size()) bytes.clear();
    return bytes;
}

// One iteration is one check: the Time column is the time of one whole grid.
void Report(benchmark::State& state, int64_t checks)
{
    state.SetItemsProcessed(checks);
}

void BM_CommittedLevels(benchmark::State& state)
{
    std::vector<const uint8_t*> levels;
    static std::vector<uint8_t> packs[2] = {ReadPack("Korvane.lv0"), ReadPack("Korvane.lv1")};
    for (const std::vector<uint8_t>& pack : packs) {
        const int32_t count = CountPackLevels(pack.data(), pack.size());
        for (int32_t n = 0; n < count; n++) levels.push_back(pack.data() + n * LEVEL_RECORD_SIZE);
    }
    if (levels.empty()) {
        state.SkipWithError("no built level packs in the run folder");
        return;
    }
    LevelCheck check;
    size_t next = 0;
    int64_t checks = 0;
    for (auto _ : state) {
        CheckLevelFinishable(levels[next], check);
        benchmark::DoNotOptimize(check.finishable);
        next = next + 1 == levels.size() ? 0 : next + 1;
        checks++;
    }
    Report(state, checks);
}
BENCHMARK(BM_CommittedLevels);

void BM_FullGridWithTelepod(benchmark::State& state)
{
    uint8_t record[CELL_COUNT];
    for (int32_t i = 0; i < CELL_COUNT; i++) record[i] = BrickCode(i % 4, BRICK_NORMAL, 1 + i % 7);
    record[25 * GRID_COLUMNS + 6] = BrickCode(1, BRICK_TELEPOD, 0);
    LevelCheck check;
    int64_t checks = 0;
    for (auto _ : state) {
        CheckLevelFinishable(record, check);
        benchmark::DoNotOptimize(check.finishable);
        checks++;
    }
    Report(state, checks);
}
BENCHMARK(BM_FullGridWithTelepod);

// Steel walls in every odd column, open at the top and the bottom by turns, and steel
// under the wall but for column 0: the only path runs up and down all 7 corridors.
void BM_Serpentine(benchmark::State& state)
{
    uint8_t record[CELL_COUNT] = {};
    const uint8_t steel = BrickCode(0, BRICK_INDESTRUCTIBLE, 0);
    for (int32_t c = 1; c < GRID_COLUMNS; c += 2) {
        const int32_t gapRow = (c / 2) % 2 == 0 ? 0 : CHECK_BALL_ROWS - 2;
        for (int32_t r = 0; r < CHECK_BALL_ROWS; r++)
            if (r != gapRow) record[r * GRID_COLUMNS + c] = steel;
    }
    for (int32_t c = 1; c < GRID_COLUMNS; c++)
        record[(CHECK_BALL_ROWS - 1) * GRID_COLUMNS + c] = steel;
    for (int32_t r = 0; r < CHECK_BALL_ROWS - 1; r++)
        for (int32_t c = 0; c < GRID_COLUMNS; c += 2)
            record[r * GRID_COLUMNS + c] = BrickCode(2, BRICK_NORMAL, 1);
    LevelCheck check;
    CheckLevelFinishable(record, check);
    if (!check.finishable) {
        state.SkipWithError("the serpentine should be finishable");
        return;
    }
    int64_t checks = 0;
    for (auto _ : state) {
        CheckLevelFinishable(record, check);
        benchmark::DoNotOptimize(check.finishable);
        checks++;
    }
    Report(state, checks);
}
BENCHMARK(BM_Serpentine);

}  // namespace
