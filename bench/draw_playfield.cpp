// draw_playfield.cpp — CPU cost of drawing the worst-case playfield (390 bricks,
// 20 balls, 20 shots, 8 capsules, 16 effects, 5 monsters, both ships with guns and
// flash, night, full panels) into the canvas, from DrawPlayfield's start until the
// canvas is closed, and the number of GL draw calls (render-batch flushes) it makes.
// Needs a window: run it under xvfb-run.
#include <benchmark/benchmark.h>

#include <time.h>  // clock_gettime, CLOCK_THREAD_CPUTIME_ID

#include <memory>  // unique_ptr

#include "game/game.h"  // Game
#include "raylib.h"
#include "render/bitmap_font.h"   // MakeBitmapFont
#include "render/canvas.h"        // Canvas
#include "render/playfield.h"     // DrawPlayfield
#include "render/sprite_rects.h"  // SHEET_WIDTH, SHEET_HEIGHT
#include "render/texture_set.h"   // TextureSet

// rlgl issues its batches through these GL entry points (loaded by raylib's glad);
// wrapping them counts the draw calls each frame costs.
extern "C" {
extern void (*glad_glDrawElements)(unsigned int mode, int count, unsigned int type,
                                   const void* indices);
extern void (*glad_glDrawArrays)(unsigned int mode, int first, int count);
}

namespace {

int drawCalls = 0;
int forwardDraws = 1;  // 0: count the draw calls but do not hand them to the rasteriser
void (*realDrawElements)(unsigned int, int, unsigned int, const void*) = nullptr;
void (*realDrawArrays)(unsigned int, int, int) = nullptr;
void CountedDrawElements(unsigned int mode, int count, unsigned int type, const void* indices)
{
    ++drawCalls;
    if (forwardDraws) realDrawElements(mode, count, type, indices);
}
void CountedDrawArrays(unsigned int mode, int first, int count)
{
    ++drawCalls;
    if (forwardDraws) realDrawArrays(mode, first, count);
}

Texture2D SolidSheet(int sheet)
{
    Image image = GenImageColor(SHEET_WIDTH[sheet], SHEET_HEIGHT[sheet], Color{200, 120, 60, 255});
    Texture2D t = LoadTextureFromImage(image);
    UnloadImage(image);
    return t;
}

struct Scene {
    TextureSet set;
    Canvas canvas;
    std::unique_ptr<Game> game = std::make_unique<Game>();
};

// The most the playfield can hold, everything visible at once, in a duel at night.
void FillWorstCase(Game& g)
{
    g.mode = MODE_DUEL;
    g.level = 12;
    g.p1Score = 123456;
    g.p2Score = 654321;
    g.p1Lives = 19;
    g.p2Lives = 19;
    g.night = 1;
    g.timedOption = OPTION_SLOW;
    g.optionTimer = 300;
    g.lastOption = OPTION_GHOST;
    g.optionNameTimer = 50;
    g.devMode = 1;
    g.devNextOption = 5;
    const int32_t types[6] = {BRICK_NORMAL,      BRICK_NORMAL,  BRICK_INDESTRUCTIBLE,
                              BRICK_TRANSPARENT, BRICK_TELEPOD, 40};
    for (int32_t i = 0; i < CELL_COUNT; ++i) {
        BrickCell& c = g.cells[i];
        c.present = 1;
        c.type = types[i % 6];
        c.colour = (i / 13) & 3;
        c.maxHp = (i % 2) ? 4 : 1;
        c.hp = 1 + (i % 4) % c.maxHp;
        c.flash = (i % 7 == 0) ? 3 : 0;
        c.x = PLAYFIELD_LEFT + CELL_WIDTH * (i % GRID_COLUMNS);
        c.y = CELL_HEIGHT * (i / GRID_COLUMNS);
    }
    for (int32_t i = 0; i < MAX_BALLS; ++i) {
        Ball& b = g.balls[i];
        b.active = 1;
        b.x = 120 + 20 * i;
        b.y = 380 - 7 * i;
        b.owner = i & 1;
        b.iron = (i >> 1) & 1;
        b.ghost = (i >> 2) & 1;
    }
    g.ballCount = MAX_BALLS;
    for (int32_t i = 0; i < MAX_SHOTS; ++i) {
        Shot& s = g.shots[i];
        s.active = 1;
        s.pierce = i & 1;
        s.x = 130 + 19 * i;
        s.y = 200 + 5 * i;
        s.owner = i & 1;
    }
    g.shotCount = MAX_SHOTS;
    for (int32_t i = 0; i < MAX_FALLING; ++i) {
        FallingOption& f = g.falling[i];
        f.active = 1;
        f.option = 3 * i;
        f.owner = i & 1;
        f.x = 130 + 48 * i;
        f.y = 250;
    }
    g.fallingCount = MAX_FALLING;
    for (int32_t i = 0; i < MAX_EFFECTS; ++i) {
        VanishEffect& e = g.effects[i];
        e.active = 1;
        e.age = i % 5;
        e.ship = i & 1;
        e.iron = (i >> 1) & 1;
        e.x = 130 + 24 * i;
        e.y = 400;
    }
    for (int32_t i = 0; i < MAX_MONSTERS; ++i) {
        Monster& m = g.monsters[i];
        m.active = 1;
        m.dying = i >= 3;
        m.kind = i & 3;
        m.frame = 3 * i;
        m.blastFrame = 4 * i;
        m.x = 140 + 70 * i;
        m.y = 300;
    }
    for (int32_t p = 0; p < 2; ++p) {
        Ship& s = g.ships[p];
        s.x = p == 0 ? 150 : 350;
        s.y = SHIP_Y;
        s.size = p == 0 ? 2 : 0;
        s.width = p == 0 ? 105 : 74;
        s.height = SHIP_HEIGHT;
        s.canShoot = 1;
        s.miniShots = p;
        s.shotCooldown = 5;
        s.telepodFlash = 4;
    }
}

Scene* scene = nullptr;

// CPU time of the calling thread in microseconds. Under a software GL (llvmpipe in CI)
// the pixels are filled by the driver's own threads; this is the drawing code's share.
double ThreadCpuMicros()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// state.range(0): 1 draws for real; 0 drops the GL draw calls, which leaves the cost of
// building and uploading the batch — what a hardware GPU would leave on the CPU.
void BM_DrawPlayfieldWorstCase(benchmark::State& state)
{
    forwardDraws = static_cast<int>(state.range(0));
    Game& game = *scene->game;
    int frames = 0;
    long long calls = 0;
    double threadCpu = 0.0;
    for (auto _ : state) {
        drawCalls = 0;
        const double before = ThreadCpuMicros();
        DrawPlayfield(scene->canvas, game);
        threadCpu += ThreadCpuMicros() - before;
        calls += drawCalls;
        ++frames;
        if ((frames & 63) == 0) {
            // Let the driver retire the queued frames, outside the measured time.
            state.PauseTiming();
            SwapScreenBuffer();
            state.ResumeTiming();
        }
    }
    state.counters["draw_calls_per_frame"] = frames > 0 ? static_cast<double>(calls) / frames : 0.0;
    state.counters["main_thread_cpu_us"] = frames > 0 ? threadCpu / frames : 0.0;
    forwardDraws = 1;
}
BENCHMARK(BM_DrawPlayfieldWorstCase)
    ->ArgName("rasterise")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(640, 480, "korvane draw bench");
    if (!IsWindowReady()) return 1;

    auto owned = std::make_unique<Scene>();
    scene = owned.get();
    TextureSet& set = scene->set;
    for (int w = 0; w < 2; ++w) {
        set.sheets[w] = SolidSheet(SHEET_WORLD);
        set.sheetLoaded[w] = 1;
    }
    set.current = set.sheets[0];
    set.currentLoaded = 1;
    set.font = SolidSheet(SHEET_FONT);
    set.fontLoaded = 1;
    set.monster = SolidSheet(SHEET_MONSTER);
    set.monsterLoaded = 1;
    for (int w = 0; w < 2; ++w)
        for (int k = 0; k < 8; ++k) {
            Image image = GenImageColor(640, 480, Color{10, 10, 40, 255});
            set.pictures[w][k] = LoadTextureFromImage(image);
            set.pictureLoaded[w][k] = 1;
            UnloadImage(image);
        }
    scene->canvas.target = LoadRenderTexture(640, 480);
    SetTextureFilter(scene->canvas.target.texture, TEXTURE_FILTER_POINT);
    MakeBitmapFont(scene->canvas.hudFont, set.font);
    scene->canvas.sheets = &set;
    FillWorstCase(*scene->game);

    realDrawElements = glad_glDrawElements;
    realDrawArrays = glad_glDrawArrays;
    glad_glDrawElements = CountedDrawElements;
    glad_glDrawArrays = CountedDrawArrays;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    glad_glDrawElements = realDrawElements;
    glad_glDrawArrays = realDrawArrays;
    UnloadRenderTexture(scene->canvas.target);
    UnloadTextureSet(set);
    CloseWindow();
    return 0;
}
