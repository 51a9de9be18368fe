// ending_stream.cpp — what the ending costs the main thread and the memory, played as
// the game plays it: 60 frames a second, each frame the ending's set-up, update and
// draw into the canvas, the canvas into the window, the swap. Three ways side by side:
//   streamed  the ending as the game has it (frames drawn ahead on a worker, a ring of
//             textures)
//   files     the same ring fed from the PNG files the build's tool writes (the way the
//             ending played while the frames were shipped as files)
//   loaded    all 384 files decoded on every core but one and uploaded in the first
//             frame, kept as 384 textures (the way the ending played before the ring)
// The streamed finale is prepared before the last level, as start-up prepares it.
// Prints the first ending frame's time (the stall after the last level), the slowest
// later frame, the frames over 1/60 s, and the resident memory before, at the peak
// (VmHWM, reset before the ending) and after. Needs a window: run it under xvfb-run.
//     xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_ending_stream [streamed|files|loaded]
#include <unistd.h>  // chdir

#include <algorithm>  // std::sort
#include <atomic>     // the reference's next frame
#include <chrono>     // steady_clock
#include <cstdio>     // printf, fopen
#include <cstdlib>    // calloc, free
#include <cstring>    // strcmp
#include <mutex>      // the reference's hand-over
#include <thread>     // the reference's decoders
#include <vector>

#include "game/game.h"           // Game
#include "input/input_decode.h"  // ScreenPresses
#include "raylib.h"
#include "render/image_stream.h"  // PrepareRgba8
#include "screens/animations.h"   // EndingScreen

namespace {

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// kB of a /proc/self/status field (VmRSS, VmHWM).
long StatusKb(const char* field)
{
    FILE* f = fopen("/proc/self/status", "r");
    if (f == nullptr) return -1;
    char line[256];
    long kb = -1;
    const size_t n = strlen(field);
    while (fgets(line, sizeof line, f) != nullptr) {
        if (strncmp(line, field, n) == 0 && line[n] == ':') kb = atol(line + n + 1);
    }
    fclose(f);
    return kb;
}

// From here on VmHWM is the peak since this call.
void ResetPeak()
{
    FILE* f = fopen("/proc/self/clear_refs", "w");
    if (f == nullptr) return;
    fputs("5", f);
    fclose(f);
}

// The reference: every frame decoded (in parallel) and uploaded before the first one
// is shown, 384 textures kept.
struct LoadedFinale {
    std::vector<Texture2D> frames;
};

void LoadWhole(LoadedFinale& finale, const char* dir, int32_t count)
{
    std::vector<Image> images((size_t)count);
    std::vector<unsigned char> ready((size_t)count, 0);
    std::atomic<int32_t> next{0};
    std::mutex lock;
    auto decode = [&]() {
        char path[512];
        for (;;) {
            const int32_t i = next.fetch_add(1);
            if (i >= count) return;
            snprintf(path, sizeof path, "%s/frame_%04d.png", dir, (int)(i + 1));
            Image image = LoadImage(path);
            PrepareRgba8(image);
            std::lock_guard<std::mutex> guard(lock);
            images[(size_t)i] = image;
            ready[(size_t)i] = 1;
        }
    };
    int32_t workers = (int32_t)std::thread::hardware_concurrency() - 1;
    if (workers < 1) workers = 1;
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < workers; t++) threads.emplace_back(decode);
    for (int32_t i = 0; i < count; i++) {
        for (;;) {
            {
                std::lock_guard<std::mutex> guard(lock);
                if (ready[(size_t)i]) break;
            }
            std::this_thread::yield();
        }
        finale.frames.push_back(LoadTextureFromImage(images[(size_t)i]));
        UnloadImage(images[(size_t)i]);
    }
    for (std::thread& t : threads) t.join();
}

struct Figures {
    double first = 0.0;  // seconds of the first ending frame's work
    std::vector<double> later;
    std::vector<double> updates;  // seconds of the ending's set-up and update (the uploads)
};

void PresentCanvas(const RenderTexture2D& canvas)
{
    BeginDrawing();
    ClearBackground(BLACK);
    DrawTexturePro(canvas.texture, Rectangle{0, 0, 640, -480}, Rectangle{0, 0, 640, 480},
                   Vector2{0, 0}, 0.0f, WHITE);
    EndDrawing();
}

}  // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "streamed";
    const int32_t streamed = strcmp(mode, "loaded") != 0;
    const char* finaleFiles = KORVANE_GAME_DIR "/../art_frames/final";
    if (chdir(KORVANE_GAME_DIR) != 0) return 1;
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(640, 480, "ending bench");
    RenderTexture2D canvas = LoadRenderTexture(640, 480);
    static const Game game;  // no duel; the text is not drawn without a font
    const EndingFont noFont;
    EndingScreen ending;
    // As after start-up: the finale's files checked and its first frame on the card.
    if (strcmp(mode, "files") == 0) {
        PrepareFrameAnimation(ending.finale, finaleFiles, FINALE_FRAME_COUNT, ANIMATION_RATE,
                              nullptr);
    } else if (streamed) {
        PrepareEndingScreen(ending, nullptr);
    }
    // The last level: a full-canvas picture drawn for a second, so the drawing paths
    // the ending uses are warm.
    Texture2D level = LoadTexture("assets/sprites/00_01.png");
    for (int i = 0; i < 60; i++) {
        const double t0 = Now();
        BeginTextureMode(canvas);
        ClearBackground(BLACK);
        DrawTexture(level, 0, 0, WHITE);
        EndTextureMode();
        PresentCanvas(canvas);
        SwapScreenBuffer();
        const double d = Now() - t0;
        if (d < 1.0 / 60.0) WaitTime(1.0 / 60.0 - d);
    }
    const long before = StatusKb("VmRSS");
    ResetPeak();

    Figures fig;
    LoadedFinale whole;
    const ScreenPresses none{};
    const int32_t frames = FINALE_FRAME_COUNT * 5;
    for (int32_t n = 1; n <= frames; n++) {
        const double t0 = Now();
        if (streamed) {
            SetUpEndingScreen(ending);
            UpdateEndingScreen(ending, none);
            fig.updates.push_back(Now() - t0);
            BeginTextureMode(canvas);
            DrawEndingScreen(ending, noFont, game, 0);
            EndTextureMode();
        } else {
            if (n == 1) LoadWhole(whole, finaleFiles, FINALE_FRAME_COUNT);
            fig.updates.push_back(Now() - t0);
            BeginTextureMode(canvas);
            ClearBackground(BLACK);
            const int32_t i = n / 5;
            if (i < (int32_t)whole.frames.size()) DrawTexture(whole.frames[(size_t)i], 0, 0, WHITE);
            EndTextureMode();
        }
        PresentCanvas(canvas);
        SwapScreenBuffer();
        const double d = Now() - t0;
        if (n == 1) {
            fig.first = d;
        } else {
            fig.later.push_back(d);
        }
        if (d < 1.0 / 60.0) WaitTime(1.0 / 60.0 - d);
    }
    const long peak = StatusKb("VmHWM");
    const long during = StatusKb("VmRSS");
    if (streamed) {
        UnloadEndingScreen(ending);
    } else {
        for (Texture2D& t : whole.frames) UnloadTexture(t);
    }
    const long after = StatusKb("VmRSS");

    std::vector<double> sorted = fig.later;
    std::sort(sorted.begin(), sorted.end());
    int32_t over = 0;
    for (double d : fig.later) over += d > 1.0 / 60.0 ? 1 : 0;
    printf(
        "ending (%s): first frame %.1f ms (set-up and update %.1f ms); later frames: median %.2f "
        "ms, 99th percentile %.2f ms, slowest %.2f ms, "
        "%d of %d over 16.7 ms\n",
        mode, fig.first * 1000.0, fig.updates[0] * 1000.0, sorted[sorted.size() / 2] * 1000.0,
        sorted[sorted.size() * 99 / 100] * 1000.0, sorted.back() * 1000.0, over,
        (int)fig.later.size());
    std::vector<double> updates(fig.updates.begin() + 1, fig.updates.end());
    std::sort(updates.begin(), updates.end());
    printf(
        "set-up and update of the later frames: median %.2f ms, 99th percentile %.2f ms, slowest "
        "%.2f ms\n",
        updates[updates.size() / 2] * 1000.0, updates[updates.size() * 99 / 100] * 1000.0,
        updates.back() * 1000.0);
    printf(
        "resident memory: %.1f MB before, %.1f MB at the peak (%+.1f MB), %.1f MB at the last "
        "frame, %.1f MB once "
        "released\n",
        before / 1024.0, peak / 1024.0, (peak - before) / 1024.0, during / 1024.0, after / 1024.0);
    UnloadTexture(level);
    UnloadRenderTexture(canvas);
    CloseWindow();
    return 0;
}
