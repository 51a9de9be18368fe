// frame_sources.cpp — what each frame of the two animations costs, from each source the
// game could play it from, on one core: drawn by the game (art/frame_art, what it does
// now), the tool's PNG file decoded (what it did while the frames were shipped), and
// the PNG file written (the tool's cost). Prints, per animation, the frames' total and
// largest PNG bytes, and the median and slowest milliseconds of each way; the frame
// worker has 1/12 s (83 ms) for each frame.
//     build/bench/bench_frame_sources
#include <algorithm>  // std::sort
#include <chrono>     // steady_clock
#include <cstdio>     // printf, snprintf
#include <vector>

#include "art/frame_art.h"  // DrawAnimationFrame
#include "raylib.h"         // LoadImage, ExportImage, GetFileLength

namespace {

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Summary(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    double total = 0.0;
    for (double m : ms) total += m;
    printf("  %-22s median %6.2f ms, slowest %6.2f ms, all %7.0f ms\n", what, ms[ms.size() / 2],
           ms.back(), total);
}

}  // namespace

int main()
{
    SetTraceLogLevel(LOG_WARNING);
    struct Animation {
        ArtAnimation which;
        const char* folder;
        int count;
    };
    const Animation animations[] = {{ART_INTRO, "intro", ART_INTRO_FRAMES},
                                    {ART_FINAL, "final", ART_FINAL_FRAMES}};
    std::vector<unsigned char> rgb((size_t)ART_FRAME_WIDTH * ART_FRAME_HEIGHT * 3);
    for (const Animation& a : animations) {
        std::vector<double> draw, decode, encode;
        long long bytes = 0, largest = 0;
        double first = 0.0;
        for (int f = 1; f <= a.count; f++) {
            double t0 = Now();
            DrawAnimationFrame(a.which, f, rgb.data(), 3);
            const double d = (Now() - t0) * 1000.0;
            if (f == 1) first = d;  // the ending's first frame also draws the shared sky
            draw.push_back(d);
            char path[512];
            snprintf(path, sizeof path, "%s/../art_frames/%s/frame_%04d.png", KORVANE_GAME_DIR,
                     a.folder, f);
            const long long size = GetFileLength(path);
            bytes += size;
            largest = size > largest ? size : largest;
            t0 = Now();
            Image file = LoadImage(path);
            decode.push_back((Now() - t0) * 1000.0);
            UnloadImage(file);
            Image image = {rgb.data(), ART_FRAME_WIDTH, ART_FRAME_HEIGHT, 1,
                           PIXELFORMAT_UNCOMPRESSED_R8G8B8};
            t0 = Now();
            ExportImage(image, "/tmp/korvane_frame_sources.png");
            encode.push_back((Now() - t0) * 1000.0);
        }
        printf("%s: %d frames, PNG %lld bytes (largest %lld); first frame drawn in %.1f ms\n",
               a.folder, a.count, bytes, largest, first);
        if (a.which == ART_FINAL) draw.erase(draw.begin());  // the sky's one-off cost
        Summary("drawn in the game", draw);
        Summary("PNG decoded", decode);
        Summary("PNG encoded", encode);
    }
    remove("/tmp/korvane_frame_sources.png");
    return 0;
}
