// gif_encoder.cpp — speed of the GIF writer on what the recorder really captures: the
// canvas drawn by the game's own code during a demo in each world and on the main menu,
// plus noise as the worst case. Every sequence is rendered and read back first, exactly as
// the recorder reads the canvas (every second frame, rows bottom first); only then is
// WriteGifFrame timed. Reports per sequence the first (full) image of a file, the later
// images (median, p99, max ms) and bytes per image.
// Needs a window and the run folder's assets: run it under xvfb-run. The writer codes
// large images with helper threads, so pin it to a few cores (taskset -c 4-7), not one.
//
//   bench_gif_encoder [benchmark flags]
//   bench_gif_encoder --export DIR   writes DIR/<seq>.rgba (top-down RGBA frames, 30 fps),
//                                    DIR/<seq>.gif (the recorder's bytes) and
//                                    DIR/<seq>_compact.gif (the export's --compact, delays in
//                                    real time) for each rendered sequence and noise, and
//                                    prints "name captures ms compact_ms"; bench/compare_gif.py
//                                    uses it.
//   bench_gif_encoder --export-synthetic DIR
//                                    the same for the drawn stand-ins play, menu and noise
//                                    (no window needed); their files never change.
#include <benchmark/benchmark.h>

#include <algorithm>  // std::sort, std::min
#include <chrono>     // steady_clock
#include <cmath>      // sinf
#include <cstdio>     // FILE, fopen, printf
#include <cstring>    // memcpy, strcmp
#include <map>        // std::map
#include <memory>     // unique_ptr
#include <string>     // std::string
#include <vector>     // std::vector

#include "base/game_state.h"     // STATE_* numbers
#include "base/random.h"         // RandomState, RandomStep, RandomUpTo
#include "content/config.h"      // GameConfig, SetConfigDefaults, LoadConfigFile
#include "content/level_pack.h"  // CountLevels, LevelPack
#include "game/game.h"           // Game
#include "game/match.h"          // Match, MatchStart, StartMatch, TickMatch
#include "game/setup.h"          // LoadWorldPack
#include "input/input_frame.h"   // InputFrame
#include "raylib.h"
#include "recorder/gif_encoder.h"       // StartGifFile, WriteGifFrame, EndGifFile, ExportImageDelay
#include "render/canvas.h"              // Canvas, InitCanvas
#include "render/overlays.h"            // MakeOverlayFont, DrawDemoOverlay
#include "render/playfield.h"           // DrawPlayfield
#include "render/texture_set.h"         // TextureSet, LoadTextureSet, SelectWorldSheet
#include "screens/main_menu.h"          // MainMenu, StepMainMenu, DrawMainMenu
#include "screens/menu_layout.h"        // MenuButtonCentre
#include "screens/screen_transition.h"  // ChoicesAfter

// The menu's selection ring pulses with GetTime(); the renderer sets the clock to the
// frame's own time so that the menu moves as it does at 60 frames a second.
extern "C" void glfwSetTime(double time);

namespace {

constexpr int W = GIF_WIDTH;
constexpr int H = GIF_HEIGHT;

struct Lcg {
    uint32_t state;
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

// A top-down RGBA picture with simple drawing helpers.
struct Picture {
    std::vector<uint8_t> px = std::vector<uint8_t>(size_t(W) * H * 4, 255);
    void Set(int x, int y, int r, int g, int b)
    {
        if (x < 0 || y < 0 || x >= W || y >= H) return;
        uint8_t* p = &px[(size_t(y) * W + x) * 4];
        p[0] = uint8_t(r), p[1] = uint8_t(g), p[2] = uint8_t(b), p[3] = 255;
    }
    void Rect(int x0, int y0, int w, int h, int r, int g, int b)
    {
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++) Set(x, y, r, g, b);
    }
    // A shaded ball of 9 x 9 pixels.
    void Ball(int x0, int y0)
    {
        for (int y = 0; y < 9; y++)
            for (int x = 0; x < 9; x++) {
                int dx = x - 4, dy = y - 4;
                if (dx * dx + dy * dy > 20) continue;
                int light = 255 - (dx + dy + 8) * 10;
                Set(x0 + x, y0 + y, light, light, light - 20);
            }
    }
    // A digit as a 5 x 7 block font scaled by 2.
    void Digit(int x0, int y0, int d, int r, int g, int b)
    {
        static const uint8_t font[10][7] = {
            {14, 17, 19, 21, 25, 17, 14}, {4, 12, 4, 4, 4, 4, 14},  {14, 17, 1, 2, 4, 8, 31},
            {31, 2, 4, 2, 1, 17, 14},     {2, 6, 10, 18, 31, 2, 2}, {31, 16, 30, 1, 1, 17, 14},
            {6, 8, 16, 30, 17, 17, 14},   {31, 1, 2, 4, 8, 8, 8},   {14, 17, 17, 14, 17, 17, 14},
            {14, 17, 17, 15, 1, 2, 12}};
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < 5; x++)
                if (font[d][y] & (16 >> x)) Rect(x0 + x * 2, y0 + y * 2, 2, 2, r, g, b);
    }
};

// The level background: a 64 x 64 tile of smooth two-tone texture, repeated.
void DrawBackground(Picture& pic, int hue)
{
    static uint8_t tile[64][64];
    static bool made = false;
    if (!made) {
        Lcg rng{7};
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++)
                tile[y][x] = uint8_t((x * 5 + y * 3 + (rng.Next() % 24)) % 48);
        made = true;
    }
    for (int y = 0; y < H; y++)
        for (int x = 112; x < 528; x++) {
            int t = tile[y & 63][x & 63];
            pic.Set(x, y, 20 + t + hue, 30 + t, 70 + t * 2);
        }
}

// One frame of play at game frame f: side panels with score, brick wall with bricks
// disappearing now and then, two balls, the ship.
Picture PlayFrame(int f)
{
    Picture pic;
    pic.Rect(0, 0, 112, H, 40, 40, 56);
    pic.Rect(528, 0, 112, H, 40, 40, 56);
    for (int y = 0; y < H; y += 32)
        pic.Rect(0, y, 112, 2, 70, 70, 96), pic.Rect(528, y, 112, 2, 70, 70, 96);
    DrawBackground(pic, 0);
    // 13 x 12 bricks from row 2; brick k goes at frame 40 k.
    for (int row = 0; row < 12; row++)
        for (int col = 0; col < 13; col++) {
            int k = row * 13 + col;
            if (((k * 37) % 156) * 40 < f) continue;
            int x = 112 + col * 32, y = 32 + row * 16;
            int r = 80 + (row * 30) % 160, g = 60 + (col * 25) % 180,
                b = 100 + ((row + col) * 20) % 150;
            pic.Rect(x, y, 32, 16, r, g, b);
            pic.Rect(x, y, 32, 2, std::min(255, r + 60), std::min(255, g + 60),
                     std::min(255, b + 60));
            pic.Rect(x, y + 14, 32, 2, r / 2, g / 2, b / 2);
            pic.Rect(x + 30, y, 2, 16, r / 2, g / 2, b / 2);
        }
    // Balls bounce inside the playfield at 3 and 4 pixels per frame.
    auto bounce = [](int p, int lo, int hi) {
        int span = hi - lo, m = p % (2 * span);
        return lo + (m < span ? m : 2 * span - m);
    };
    pic.Ball(bounce(150 + 3 * f, 112, 519), bounce(300 + 4 * f, 0, 407));
    pic.Ball(bounce(400 + 4 * f, 112, 519), bounce(200 + 3 * f, 0, 407));
    // Ship: 64 x 25 at y = 416, following the first ball.
    int sx = bounce(150 + 3 * f, 112, 519) - 28;
    sx = std::max(112, std::min(528 - 64, sx));
    pic.Rect(sx, 416, 64, 25, 150, 150, 170);
    pic.Rect(sx + 4, 420, 56, 6, 230, 80, 60);
    pic.Rect(sx, 438, 64, 3, 90, 90, 110);
    // Score grows by 10 each destroyed brick.
    int score = (f / 40) * 10;
    for (int d = 0; d < 6; d++) {
        int digit = score % 10;
        score /= 10;
        pic.Digit(90 - d * 14, 40, digit, 240, 220, 80);
    }
    return pic;
}

// One frame of the menu: a textured backdrop, text rows of block glyphs, a selection bar
// that moves every 45 frames, and a pulsing title colour.
Picture MenuFrame(int f)
{
    Picture pic;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            int v = ((x / 4 + y / 4) % 16) + (y * 32) / H;
            pic.Set(x, y, 10 + v, 12 + v, 40 + v * 2);
        }
    DrawBackground(pic, 10);
    int pulse = 128 + (f % 60 < 30 ? f % 30 : 30 - f % 30) * 4;
    for (int i = 0; i < 8; i++) pic.Digit(200 + i * 30, 60, (i * 3) % 10, pulse, 80, 255 - pulse);
    int selected = (f / 45) % 7;
    for (int row = 0; row < 7; row++) {
        int y = 160 + row * 36;
        if (row == selected) pic.Rect(150, y - 6, 340, 28, 90, 40, 120);
        for (int i = 0; i < 12; i++) pic.Digit(180 + i * 24, y, (row + i) % 10, 220, 220, 220);
    }
    return pic;
}

Picture NoiseFrame(uint32_t seed)
{
    Picture pic;
    Lcg rng{seed};
    for (size_t i = 0; i < pic.px.size(); i += 4) {
        uint32_t v = rng.Next();
        pic.px[i] = uint8_t(v), pic.px[i + 1] = uint8_t(v >> 8), pic.px[i + 2] = uint8_t(v >> 16);
    }
    return pic;
}

// Canvas read-back order: bottom row first.
std::vector<uint8_t> ReadBackOrder(const Picture& pic)
{
    std::vector<uint8_t> out(pic.px.size());
    const size_t row = size_t(W) * 4;
    for (int y = 0; y < H; y++)
        memcpy(&out[size_t(H - 1 - y) * row], &pic.px[size_t(y) * row], row);
    return out;
}

// Captured images in read-back order (bottom row first), as WriteGifFrame gets them.
using Frames = std::vector<std::vector<uint8_t>>;

// The drawn stand-ins: every second frame, as the recorder takes them.
Frames SyntheticSequence(const std::string& name, int captures)
{
    Frames frames;
    for (int k = 0; k < captures; k++) {
        if (name == "play")
            frames.push_back(ReadBackOrder(PlayFrame(2 * k)));
        else if (name == "menu")
            frames.push_back(ReadBackOrder(MenuFrame(2 * k)));
        else
            frames.push_back(ReadBackOrder(NoiseFrame(1000u + uint32_t(k))));
    }
    return frames;
}

//----------------------------------------------------------------------------------
// The game's own pictures
//----------------------------------------------------------------------------------

constexpr int CAPTURES = 300;       // 10 s of recording
constexpr int WARM_UP_FRAMES = 60;  // a demo runs 1 s before the recording starts

// What the dispatcher sets up at start-up and draws with.
struct Stage {
    TextureSet textures;
    Canvas canvas;
    MainMenu menu;
    GameConfig config;
    std::unique_ptr<Match> match = std::make_unique<Match>();
    LevelPack pack;  // the demo world's, read when a demo starts
};
Stage* stage = nullptr;

// The recorder's read-back of the canvas.
std::vector<uint8_t> CaptureCanvas(const Canvas& canvas)
{
    Image image = LoadImageFromTexture(canvas.target.texture);
    std::vector<uint8_t> px;
    if (!image.data) return px;
    ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    if (image.width == W && image.height == H) {
        const uint8_t* p = static_cast<const uint8_t*>(image.data);
        px.assign(p, p + size_t(W) * H * 4);
    }
    UnloadImage(image);
    return px;
}

// A demo as the menu starts it: medium skill, a random level of the world; with two
// players the computer is player 2.
void StartDemo(Stage& s, RandomState& random, int world, int players)
{
    MatchStart start;
    start.world = world;
    start.skill = 2;
    start.mode = players > 1 ? 1 : 0;
    start.player2Control = 0;
    start.demo = 1;
    start.config = s.config;
    start.levelCount = CountLevels(uint32_t(world));
    start.pack = LoadWorldPack(world, s.pack) ? &s.pack : nullptr;
    if (start.levelCount > 0)
        start.level = 1 + int32_t(RandomUpTo(random, uint32_t(start.levelCount - 1)));
    start.random = random;
    start.lastPickedOption = s.match->game.lastPickedOption;
    SelectWorldSheet(s.textures, world);
    StartMatch(*s.match, start);
}

// A demo's frames as the dispatcher runs them in STATE_PLAY: step, playfield, the demo line.
Frames RenderDemo(Stage& s, int world, int players, int captures)
{
    const Game& game = s.match->game;
    RandomState random;  // the dispatcher's, stepped once a frame
    (void)RandomStep(random);
    StartDemo(s, random, world, players);
    Frames frames;
    for (int frame = 0; int(frames.size()) < captures; frame++) {
        if (frame > 0) (void)RandomStep(random);
        const InputFrame input;
        if (game.state != STATE_PLAY && game.state != STATE_LEVEL_DONE) {
            StartDemo(s, random, world, players);  // the demo ran out: the menu would start another
        }
        TickMatch(*s.match, input);
        DrawPlayfield(s.canvas, game);
        BeginTextureMode(s.canvas.target);
        if (game.demo && !(game.optionNameTimer > 0)) DrawDemoOverlay();
        EndTextureMode();
        if (frame >= WARM_UP_FRAMES && (frame - WARM_UP_FRAMES) % 2 == 0)
            frames.push_back(CaptureCanvas(s.canvas));
    }
    return frames;
}

// The main menu with someone at the mouse: the pointer sweeps over the four buttons
// (hover, ring, label under the cursor), clicks the first one at 5 s and goes back a
// page at 7.5 s.
// The menu is as SetUpStage's InitMainMenu left it: nothing selected, cursor in the middle.
Frames RenderMenu(Stage& s, int captures)
{
    MainMenu& menu = s.menu;
    MenuChoices choices;  // the first page
    PlayerSettings settings;
    RandomState random;  // the dispatcher's generator, as the program starts
    Frames frames;
    for (int frame = 0; int(frames.size()) < captures; frame++) {
        (void)RandomStep(random);
        glfwSetTime(frame / 60.0);
        MenuInput in;
        in.pointerInside = 1;
        const float t = float(frame) / 60.0f;
        in.pointerX = 320 + int32_t(170.0f * sinf(t * 1.3f));
        in.pointerY = 270 + int32_t(150.0f * sinf(t * 1.9f + 0.5f));
        if (frame == 300) {
            const MenuPoint c = MenuButtonCentre(0);
            in.pointerX = c.x, in.pointerY = c.y;
            in.click = 1;
        }
        if (frame == 450) in.back = 1;
        // The menu stays: the page its transition shows, nothing else of it.
        choices.page =
            ChoicesAfter(choices, StepMainMenu(menu, choices, settings, random, in)).page;
        BeginTextureMode(s.canvas.target);
        DrawMainMenu(menu, choices, settings);
        EndTextureMode();
        if (frame % 2 == 0) frames.push_back(CaptureCanvas(s.canvas));
    }
    return frames;
}

// The sequences of the benchmark and of --export, by name.
std::map<std::string, Frames> sequences;

const Frames& Cached(const std::string& name)
{
    auto it = sequences.find(name);
    if (it != sequences.end()) return it->second;
    if (name == "noise") return sequences[name] = SyntheticSequence("noise", 8);
    if (name == "synthetic_play") return sequences[name] = SyntheticSequence("play", CAPTURES);
    return sequences[name] = SyntheticSequence("menu", CAPTURES);
}

// Share of pixels (percent) that differ from the previous capture, over the sequence.
double ChangedPercent(const Frames& frames)
{
    if (frames.size() < 2) return 100.0;
    double changed = 0.0;
    for (size_t k = 1; k < frames.size(); k++) {
        const uint32_t* a = reinterpret_cast<const uint32_t*>(frames[k - 1].data());
        const uint32_t* b = reinterpret_cast<const uint32_t*>(frames[k].data());
        for (int i = 0; i < W * H; i++) changed += ((a[i] ^ b[i]) & 0xFFFFFFu) != 0;
    }
    return 100.0 * changed / (double(W) * H * double(frames.size() - 1));
}

// Pixels of an image that differ from what the file shows so far (lastImage): the ones
// the writer codes again. Counted outside the timed write.
double SentPixels(const GifRecorder& rec, const std::vector<uint8_t>& image)
{
    const uint32_t* a = reinterpret_cast<const uint32_t*>(image.data());
    const uint32_t* b = reinterpret_cast<const uint32_t*>(rec.lastImage);
    double sent = 0.0;
    for (int i = 0; i < W * H; i++) sent += ((a[i] ^ b[i]) & 0xFFFFFFu) != 0;
    return sent;
}

//----------------------------------------------------------------------------------
// Timing
//----------------------------------------------------------------------------------

double Ms(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Figures {
    double median = 0, p99 = 0, max = 0, bytes = 0;
    long images = 0;
};
struct Row {
    Figures first, delta;
    double changed = 0, sent = 0;
};
std::map<std::string, Row> rows;  // filled by the benchmarks, printed at the end
std::vector<std::string> order;   // sequence names as registered

Figures Report(benchmark::State& state, std::vector<double>& times, long bytes, long images)
{
    Figures f;
    std::sort(times.begin(), times.end());
    if (times.empty()) return f;
    f.median = times[times.size() / 2];
    f.p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    f.max = times.back();
    f.bytes = images ? double(bytes) / double(images) : 0.0;
    f.images = images;
    state.counters["median_ms"] = f.median;
    state.counters["p99_ms"] = f.p99;
    state.counters["max_ms"] = f.max;
    state.counters["bytes_per_image"] = f.bytes;
    return f;
}

// The later images of a recording: one file per pass over the sequence, its first image
// written untimed; every other image timed on its own.
void BM_Delta(benchmark::State& state, const std::string& name)
{
    const Frames& frames = Cached(name);
    GifRecorder rec;
    std::vector<double> times;
    size_t k = frames.size();
    long bytes = 0, written = 0;
    double sent = 0.0;
    for (auto _ : state) {
        if (k == frames.size()) {
            state.PauseTiming();
            if (rec.file) EndGifFile(rec);
            StartGifFile(rec, tmpfile());
            WriteGifFrame(rec, frames[0].data(), W, H, GIF_FRAME_DELAY, GIF_DEPTH);
            k = 1;
            state.ResumeTiming();
        }
        sent += SentPixels(rec, frames[k]);
        const long before = ftell(rec.file);
        auto t0 = std::chrono::steady_clock::now();
        WriteGifFrame(rec, frames[k].data(), W, H, GIF_FRAME_DELAY, GIF_DEPTH);
        times.push_back(Ms(std::chrono::steady_clock::now() - t0));
        bytes += ftell(rec.file) - before;
        k++;
        written++;
    }
    if (rec.file) EndGifFile(rec);
    Row& row = rows[name];
    row.delta = Report(state, times, bytes, written);
    row.changed = ChangedPercent(frames);
    row.sent = written ? 100.0 * sent / (double(W) * H * double(written)) : 0.0;
    state.counters["changed_px_pct"] = row.changed;
    state.counters["sent_px_pct"] = row.sent;
}

// The first image of a file: every pixel goes into the palette.
void BM_First(benchmark::State& state, const std::string& name)
{
    const Frames& frames = Cached(name);
    std::vector<double> times;
    long bytes = 0, written = 0;
    size_t k = 0;
    for (auto _ : state) {
        GifRecorder rec;
        state.PauseTiming();
        StartGifFile(rec, tmpfile());
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        WriteGifFrame(rec, frames[k % frames.size()].data(), W, H, GIF_FRAME_DELAY, GIF_DEPTH);
        times.push_back(Ms(std::chrono::steady_clock::now() - t0));
        bytes += ftell(rec.file) - GIF_HEADER_SIZE;
        written++;
        k += 37;
        state.PauseTiming();
        EndGifFile(rec);
        state.ResumeTiming();
    }
    rows[name].first = Report(state, times, bytes, written);
}

void Register(const std::string& name, int passes)
{
    order.push_back(name);
    const int deltas = name == "noise" ? 60 : passes * (CAPTURES - 1);
    benchmark::RegisterBenchmark(("BM_First/" + name).c_str(), BM_First, name)
        ->Iterations(60)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_Delta/" + name).c_str(), BM_Delta, name)
        ->Iterations(deltas)
        ->Unit(benchmark::kMillisecond);
}

void PrintTable()
{
    printf("\n%-16s %8s %8s | %9s %9s | %9s %9s %9s %9s | %7s\n", "sequence", "changed", "sent",
           "first ms", "first B", "median ms", "p99 ms", "max ms", "B/image", "images");
    for (const std::string& name : order) {
        auto it = rows.find(name);
        if (it == rows.end()) continue;
        const Row& r = it->second;
        printf("%-16s %7.1f%% %7.1f%% | %9.2f %9.0f | %9.2f %9.2f %9.2f %9.0f | %7ld\n",
               name.c_str(), r.changed, r.sent, r.first.median, r.first.bytes, r.delta.median,
               r.delta.p99, r.delta.max, r.delta.bytes, r.delta.images);
    }
    printf(
        "(changed: pixels that differ from the previous capture; sent: pixels that differ from\n"
        " what the file shows, which the writer codes; first: median of the first image of a\n"
        " file; median / p99 / max / B: the later images of a recording, per image)\n");
}

//----------------------------------------------------------------------------------
// Export for the side-by-side run
//----------------------------------------------------------------------------------

int ExportOne(const std::string& dir, const std::string& name, const Frames& frames)
{
    // Top-down RGBA for other encoders.
    std::string raw = dir + "/" + name + ".rgba";
    FILE* f = fopen(raw.c_str(), "wb");
    if (!f) return 1;
    const size_t row = size_t(W) * 4;
    for (const auto& fr : frames)
        for (int y = H - 1; y >= 0; y--) fwrite(&fr[size_t(y) * row], 1, row, f);
    fclose(f);

    // One core for both files, the times comparable with an outside tool's on one.
    SetGifHelperThreads(0);
    std::string gif = dir + "/" + name + ".gif";
    GifRecorder rec;
    if (!StartGifFile(rec, fopen(gif.c_str(), "wb"))) return 1;
    auto t0 = std::chrono::steady_clock::now();
    // The recorder's delays, as F12 writes them: real time at 30 images a second.
    for (size_t k = 0; k < frames.size(); k++)
        WriteGifFrame(rec, frames[k].data(), W, H, ExportImageDelay(int32_t(k)), GIF_DEPTH);
    double ms = Ms(std::chrono::steady_clock::now() - t0);
    EndGifFile(rec);

    // The same frames as the export's --compact writes them.
    std::string compact = dir + "/" + name + "_compact.gif";
    GifRecorder crec;
    crec.compact = 1;
    snprintf(crec.fileName, sizeof crec.fileName, "%s", compact.c_str());
    if (!StartGifFile(crec, fopen(compact.c_str(), "wb"))) return 1;
    t0 = std::chrono::steady_clock::now();
    for (size_t k = 0; k < frames.size(); k++)
        WriteCompactGifFrame(crec, frames[k].data(), W, H, ExportImageDelay(int32_t(k)), GIF_DEPTH);
    EndGifFile(crec);  // counted: the file's global table is put in the order of use there
    double compactMs = Ms(std::chrono::steady_clock::now() - t0);
    SetGifHelperThreads(-1);
    printf("%s %d %.3f %.3f\n", name.c_str(), int(frames.size()), ms, compactMs);
    fflush(stdout);
    return 0;
}

int ExportSynthetic(const std::string& dir)
{
    for (const char* name : {"play", "menu", "noise"}) {
        const int captures = std::string(name) == "noise" ? 30 : 300;
        if (ExportOne(dir, name, SyntheticSequence(name, captures))) return 1;
    }
    return 0;
}

// The rendered sequences, made one at a time (each holds 300 images).
int ExportRendered(const std::string& dir)
{
    if (ExportOne(dir, "play_space", RenderDemo(*stage, 0, 1, CAPTURES))) return 1;
    if (ExportOne(dir, "play_arcade", RenderDemo(*stage, 1, 2, CAPTURES))) return 1;
    if (ExportOne(dir, "menu", RenderMenu(*stage, CAPTURES))) return 1;
    return ExportOne(dir, "noise", SyntheticSequence("noise", 30));
}

// The dispatcher's start-up, as far as the playfield and the menu need it, from the run
// folder. The language stays English so that every run draws the same pictures.
int SetUpStage(Stage& s)
{
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(640, 480, "korvane gif bench");
    if (!IsWindowReady()) return 0;
    if (!ChangeDirectory(KORVANE_GAME_DIR)) {
        fprintf(stderr, "no run folder %s: build the game first\n", KORVANE_GAME_DIR);
        return 0;
    }
    if (LoadTextureSet(s.textures) != TEXTURE_SET_SLOTS) {
        fprintf(stderr, "assets missing under %s/assets: build the game first\n", KORVANE_GAME_DIR);
        return 0;
    }
    InitCanvas(s.canvas, s.textures);
    MakeOverlayFont(s.textures);
    InitMainMenu(s.menu, s.textures);
    SetConfigDefaults(&s.config);
    LoadConfigFile(&s.config, "data/korvane.cfg");
    if (CountLevels(0) < 1 || CountLevels(1) < 1) {
        fprintf(stderr, "level packs missing under %s/assets/levels\n", KORVANE_GAME_DIR);
        return 0;
    }
    return 1;
}

void TearDownStage(Stage& s)
{
    UnloadMainMenu(s.menu);
    UnloadCanvas(s.canvas);
    UnloadTextureSet(s.textures);
    CloseWindow();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "--export-synthetic") == 0) return ExportSynthetic(argv[2]);
    auto owned = std::make_unique<Stage>();
    stage = owned.get();
    if (!SetUpStage(*stage)) return 1;
    int rc = 0;
    if (argc == 3 && strcmp(argv[1], "--export") == 0) {
        rc = ExportRendered(argv[2]);
    } else {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
        sequences["play_space"] = RenderDemo(*stage, 0, 1, CAPTURES);
        sequences["play_arcade"] = RenderDemo(*stage, 1, 2, CAPTURES);
        sequences["menu"] = RenderMenu(*stage, CAPTURES);
        Register("play_space", 3);
        Register("play_arcade", 3);
        Register("menu", 3);
        Register("noise", 1);
        Register("synthetic_play", 1);
        Register("synthetic_menu", 1);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        PrintTable();
    }
    TearDownStage(*stage);
    return rc;
}
