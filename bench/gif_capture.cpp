// gif_capture.cpp — what a GIF capture costs the frame, per read-back mode: a loop shaped
// like the game's (a busy canvas drawn, scaled into the window, CaptureGifFrame, the
// recording sign, the swap, the wait to 60 Hz) runs in blocks of frames without recording
// and with a recording in each mode, interleaved, and reports per mode the main thread's
// time in CaptureGifFrame on capturing frames and the frame's busy time (its start to the
// end of its swap, which waits for the rasteriser) and the processor time the whole
// process spends per frame (main thread, rasteriser threads of a software renderer, the
// writer), next to the blocks without recording. Needs a window: run it under xvfb-run.
// Figures only.
//
// usage: bench_gif_capture [ROUNDS [FRAMES_PER_BLOCK]]   (default 3 rounds of 600 frames)
// links: korvane_recorder
#include <unistd.h>  // chdir

#include <algorithm>  // std::sort
#include <cstdio>     // printf
#include <cstdlib>    // atoi, mkdtemp
#include <ctime>      // clock_gettime
#include <string>     // std::string
#include <vector>     // std::vector

#include "raylib.h"
#include "recorder/gif_readback.h"  // SetGifReadbackMode, GIF_READBACK_*
#include "recorder/gif_recorder.h"  // GifRecorder, ToggleGifRecording, CaptureGifFrame, FinishGifRecording
#include "rlgl.h"                   // rlDrawRenderBatchActive

namespace {

double Clock(clockid_t clock)
{
    timespec now = {};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
double Seconds()
{
    return Clock(CLOCK_MONOTONIC);
}

// A canvas about as busy as a level in play: a picture behind, a wall of bricks cut from a
// sheet, moving balls and text.
struct Scene {
    RenderTexture2D canvas;
    Texture2D picture, sheet;
};

Scene MakeScene()
{
    Scene s;
    s.canvas = LoadRenderTexture(640, 480);
    Image picture = GenImagePerlinNoise(640, 480, 0, 0, 4.0f);
    s.picture = LoadTextureFromImage(picture);
    UnloadImage(picture);
    Image sheet =
        GenImageChecked(256, 256, 16, 8, Color{200, 80, 40, 255}, Color{40, 120, 220, 255});
    s.sheet = LoadTextureFromImage(sheet);
    UnloadImage(sheet);
    return s;
}

void DrawFrame(const Scene& s, int frame)
{
    BeginTextureMode(s.canvas);
    DrawTexture(s.picture, 0, 0, WHITE);
    for (int i = 0; i < 390; i++) {
        const Rectangle from = {float(16 * (i % 16)), float(8 * ((i / 16) % 32)), 32, 16};
        DrawTextureRec(s.sheet, from, Vector2{float(32 + 32 * (i % 18)), float(20 + 16 * (i / 18))},
                       WHITE);
    }
    for (int b = 0; b < 20; b++) {
        DrawCircle((frame * (3 + b) + 37 * b) % 640, 360 + (frame * 2 + 11 * b) % 100, 5.0f,
                   RAYWHITE);
    }
    DrawText(TextFormat("SCORE %06d", frame * 10), 10, 450, 20, YELLOW);
    EndTextureMode();

    BeginDrawing();
    ClearBackground(BLACK);
    DrawTexturePro(s.canvas.texture, Rectangle{0, 0, 640, -480},
                   Rectangle{0, 0, float(GetScreenWidth()), float(GetScreenHeight())},
                   Vector2{0, 0}, 0.0f, WHITE);
    EndDrawing();
}

struct Block {
    std::vector<double> busy;     // seconds per frame, start to end of swap
    std::vector<double> capture;  // seconds in CaptureGifFrame, capturing frames only
    double processor = 0.0;       // processor seconds of the process over the block's frames
    int32_t frames = 0;
};

// mode < 0: no recording.
void RunBlock(const Scene& s, int mode, int frames, Block& out)
{
    GifRecorder rec;
    if (mode >= 0) {
        SetGifReadbackMode(mode);
        ToggleGifRecording(rec);
    }
    const double period = 1.0 / 60.0;
    const double processor = Clock(CLOCK_PROCESS_CPUTIME_ID);
    for (int frame = 0; frame < frames; frame++) {
        const double start = Seconds();
        PollInputEvents();
        DrawFrame(s, frame);
        if (rec.recording) {
            const int32_t before = rec.frameCount;
            const double t = Seconds();
            CaptureGifFrame(rec, s.canvas);
            if (rec.frameCount != before) out.capture.push_back(Seconds() - t);
            DrawCircle(GetScreenWidth() - 22, 22, 8.0f, RED);
            rlDrawRenderBatchActive();
        }
        SwapScreenBuffer();
        const double busy = Seconds() - start;
        out.busy.push_back(busy);
        if (busy < period) WaitTime(period - busy);
    }
    // Until the writer has caught up: its work belongs to these frames.
    if (rec.recording) ToggleGifRecording(rec);
    FinishGifRecording(rec);
    out.processor += Clock(CLOCK_PROCESS_CPUTIME_ID) - processor;
    out.frames += frames;
    if (rec.fileName[0]) remove(rec.fileName);
}

double Median(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Mean(const std::vector<double>& v)
{
    double sum = 0.0;
    for (double x : v) sum += x;
    return v.empty() ? 0.0 : sum / double(v.size());
}

double Percentile(std::vector<double> v, double q)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? atoi(argv[1]) : 3;
    const int frames = argc > 2 ? atoi(argv[2]) : 600;
    char dir[] = "/tmp/korvane-gif-capture-bench-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(1280, 960, "korvane capture bench");
    if (!IsWindowReady()) return 1;
    const Scene scene = MakeScene();

    const int modes[4] = {-1, GIF_READBACK_NOW, GIF_READBACK_PACK, GIF_READBACK_COPY};
    const char* names[4] = {"no recording", "now", "pack", "copy"};
    Block blocks[4];
    for (int r = 0; r < rounds; r++) {
        for (int k = 0; k < 4; k++) {
            const int m = (k + r) % 4;
            RunBlock(scene, modes[m], frames, blocks[m]);
        }
    }

    printf("%d rounds of %d frames per mode, interleaved; milliseconds\n", rounds, frames);
    printf("%-13s %28s %46s %18s\n", "", "CaptureGifFrame (capturing)",
           "frame busy time (start to swapped)", "processor/frame");
    printf("%-13s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n", "", "median", "p90", "max", "median",
           "mean", "p90", "added", "mean", "added");
    const double base = Mean(blocks[0].busy);
    const double baseProcessor = blocks[0].processor / blocks[0].frames;
    for (int m = 0; m < 4; m++) {
        const Block& b = blocks[m];
        const double processor = b.processor / b.frames;
        printf("%-13s %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %+9.3f %9.3f %+9.3f\n", names[m],
               1e3 * Median(b.capture), 1e3 * Percentile(b.capture, 0.9),
               b.capture.empty() ? 0.0 : 1e3 * Percentile(b.capture, 1.0), 1e3 * Median(b.busy),
               1e3 * Mean(b.busy), 1e3 * Percentile(b.busy, 0.9), 1e3 * (Mean(b.busy) - base),
               1e3 * processor, 1e3 * (processor - baseProcessor));
    }
    CloseWindow();
    return 0;
}
