// gif_encoder.cpp — speed of the GIF writer on canvas-like captures: play and menu sequences
// (changed pixels only), the first full image of a file, and noise as the worst case.
// Reports ms per captured frame (median, p99) and bytes per frame.
//
//   bench_gif_encoder [benchmark flags]
//   bench_gif_encoder --export DIR   writes DIR/<seq>.rgba (top-down RGBA frames, 30 fps) and
//                                    DIR/<seq>.gif for each sequence, and prints the encode time;
//                                    bench/compare_gif.py uses it for the side-by-side run.
#include <benchmark/benchmark.h>

#include <algorithm>  // std::sort, std::min
#include <chrono>     // steady_clock
#include <cstdio>     // FILE, fopen, printf
#include <cstring>    // memcpy, strcmp
#include <string>     // std::string
#include <vector>     // std::vector

#include "recorder/gif_encoder.h"  // StartGifFile, WriteGifFrame, EndGifFile

namespace {

constexpr int W = GIF_WIDTH;
constexpr int H = GIF_HEIGHT;

struct Lcg {
    uint32_t state;
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

// A top-down RGBA picture with simple drawing helpers.
struct Picture {
    std::vector<uint8_t> px = std::vector<uint8_t>(size_t(W) * H * 4, 255);
    void Set(int x, int y, int r, int g, int b) {
        if (x < 0 || y < 0 || x >= W || y >= H) return;
        uint8_t* p = &px[(size_t(y) * W + x) * 4];
        p[0] = uint8_t(r), p[1] = uint8_t(g), p[2] = uint8_t(b), p[3] = 255;
    }
    void Rect(int x0, int y0, int w, int h, int r, int g, int b) {
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++) Set(x, y, r, g, b);
    }
    // A shaded ball of 9 x 9 pixels.
    void Ball(int x0, int y0) {
        for (int y = 0; y < 9; y++)
            for (int x = 0; x < 9; x++) {
                int dx = x - 4, dy = y - 4;
                if (dx * dx + dy * dy > 20) continue;
                int light = 255 - (dx + dy + 8) * 10;
                Set(x0 + x, y0 + y, light, light, light - 20);
            }
    }
    // A digit as a 5 x 7 block font scaled by 2.
    void Digit(int x0, int y0, int d, int r, int g, int b) {
        static const uint8_t font[10][7] = {
            {14, 17, 19, 21, 25, 17, 14}, {4, 12, 4, 4, 4, 4, 14},    {14, 17, 1, 2, 4, 8, 31},
            {31, 2, 4, 2, 1, 17, 14},     {2, 6, 10, 18, 31, 2, 2},   {31, 16, 30, 1, 1, 17, 14},
            {6, 8, 16, 30, 17, 17, 14},   {31, 1, 2, 4, 8, 8, 8},     {14, 17, 17, 14, 17, 17, 14},
            {14, 17, 17, 15, 1, 2, 12}};
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < 5; x++)
                if (font[d][y] & (16 >> x)) Rect(x0 + x * 2, y0 + y * 2, 2, 2, r, g, b);
    }
};

// The level background: a 64 x 64 tile of smooth two-tone texture, repeated.
void DrawBackground(Picture& pic, int hue) {
    static uint8_t tile[64][64];
    static bool made = false;
    if (!made) {
        Lcg rng{7};
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++) tile[y][x] = uint8_t((x * 5 + y * 3 + (rng.Next() % 24)) % 48);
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
Picture PlayFrame(int f) {
    Picture pic;
    pic.Rect(0, 0, 112, H, 40, 40, 56);
    pic.Rect(528, 0, 112, H, 40, 40, 56);
    for (int y = 0; y < H; y += 32) pic.Rect(0, y, 112, 2, 70, 70, 96), pic.Rect(528, y, 112, 2, 70, 70, 96);
    DrawBackground(pic, 0);
    // 13 x 12 bricks from row 2; brick k goes at frame 40 k.
    for (int row = 0; row < 12; row++)
        for (int col = 0; col < 13; col++) {
            int k = row * 13 + col;
            if (((k * 37) % 156) * 40 < f) continue;
            int x = 112 + col * 32, y = 32 + row * 16;
            int r = 80 + (row * 30) % 160, g = 60 + (col * 25) % 180, b = 100 + ((row + col) * 20) % 150;
            pic.Rect(x, y, 32, 16, r, g, b);
            pic.Rect(x, y, 32, 2, std::min(255, r + 60), std::min(255, g + 60), std::min(255, b + 60));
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
Picture MenuFrame(int f) {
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

Picture NoiseFrame(uint32_t seed) {
    Picture pic;
    Lcg rng{seed};
    for (size_t i = 0; i < pic.px.size(); i += 4) {
        uint32_t v = rng.Next();
        pic.px[i] = uint8_t(v), pic.px[i + 1] = uint8_t(v >> 8), pic.px[i + 2] = uint8_t(v >> 16);
    }
    return pic;
}

// Canvas read-back order: bottom row first.
std::vector<uint8_t> ReadBackOrder(const Picture& pic) {
    std::vector<uint8_t> out(pic.px.size());
    const size_t row = size_t(W) * 4;
    for (int y = 0; y < H; y++) memcpy(&out[size_t(H - 1 - y) * row], &pic.px[size_t(y) * row], row);
    return out;
}

// Captured frames: every second game frame, as the recorder takes them.
std::vector<std::vector<uint8_t>> Sequence(const std::string& name, int captures) {
    std::vector<std::vector<uint8_t>> frames;
    for (int k = 0; k < captures; k++) {
        if (name == "play") frames.push_back(ReadBackOrder(PlayFrame(2 * k)));
        else if (name == "menu") frames.push_back(ReadBackOrder(MenuFrame(2 * k)));
        else frames.push_back(ReadBackOrder(NoiseFrame(1000u + uint32_t(k))));
    }
    return frames;
}

const std::vector<std::vector<uint8_t>>& Cached(const std::string& name) {
    static std::vector<std::vector<uint8_t>> play = Sequence("play", 300);
    static std::vector<std::vector<uint8_t>> menu = Sequence("menu", 300);
    static std::vector<std::vector<uint8_t>> noise = Sequence("noise", 8);
    return name == "play" ? play : name == "menu" ? menu : noise;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Report(benchmark::State& state, std::vector<double>& times, long bytes, long frames) {
    std::sort(times.begin(), times.end());
    if (times.empty()) return;
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    state.counters["max_ms"] = times.back();
    state.counters["bytes_per_frame"] = frames ? double(bytes) / double(frames) : 0.0;
}

// Delta captures of a sequence: one file; the first image is written before timing starts.
void BM_Delta(benchmark::State& state, const char* name) {
    const auto& frames = Cached(name);
    GifRecorder rec;
    StartGifFile(rec, tmpfile());
    WriteGifFrame(rec, frames[0].data(), W, H, GIF_FRAME_DELAY, GIF_DEPTH);
    long start = ftell(rec.file);
    std::vector<double> times;
    size_t k = 1;
    long written = 0;
    for (auto _ : state) {
        if (k == frames.size()) k = 1;  // the jump back is one larger change per 300 frames
        auto t0 = std::chrono::steady_clock::now();
        WriteGifFrame(rec, frames[k].data(), W, H, GIF_FRAME_DELAY, GIF_DEPTH);
        times.push_back(Ms(std::chrono::steady_clock::now() - t0));
        k++;
        written++;
    }
    long bytes = ftell(rec.file) - start;
    EndGifFile(rec);
    Report(state, times, bytes, written);
}

// The first image of a file: every pixel goes into the palette.
void BM_First(benchmark::State& state, const char* name) {
    const auto& frames = Cached(name);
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
    Report(state, times, bytes, written);
}

int Export(const std::string& dir) {
    for (const char* name : {"play", "menu", "noise"}) {
        int captures = std::string(name) == "noise" ? 30 : 300;
        std::vector<std::vector<uint8_t>> frames = Sequence(name, captures);
        // Top-down RGBA for other encoders.
        std::string raw = dir + "/" + name + ".rgba";
        FILE* f = fopen(raw.c_str(), "wb");
        if (!f) return 1;
        const size_t row = size_t(W) * 4;
        for (const auto& fr : frames)
            for (int y = H - 1; y >= 0; y--) fwrite(&fr[size_t(y) * row], 1, row, f);
        fclose(f);

        std::string gif = dir + "/" + name + ".gif";
        GifRecorder rec;
        if (!StartGifFile(rec, fopen(gif.c_str(), "wb"))) return 1;
        auto t0 = std::chrono::steady_clock::now();
        for (const auto& fr : frames) WriteGifFrame(rec, fr.data(), W, H, GIF_FRAME_DELAY, GIF_DEPTH);
        double ms = Ms(std::chrono::steady_clock::now() - t0);
        EndGifFile(rec);
        printf("%s %d %.3f\n", name, captures, ms);
    }
    return 0;
}

}  // namespace

BENCHMARK_CAPTURE(BM_Delta, play, "play")->Iterations(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Delta, menu, "menu")->Iterations(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_First, play, "play")->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_First, menu, "menu")->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Delta, noise, "noise")->Iterations(60)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "--export") == 0) return Export(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
