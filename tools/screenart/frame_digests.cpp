// frame_digests.cpp — korvane_frame_digests: one line per frame of the two animations,
// "intro|final NUMBER HASH", the hash (64-bit FNV-1a) of the frame's RGB bytes as
// art/frame_art draws them. Built twice from this file: natively beside
// korvane_screenart (the frames the build ships as its reference) and for the browser
// (run under node at the web build). The browser's maths library rounds a few sines
// otherwise than the desktop's, so a few frames come out different there: the web
// build compares the two lists and ships the reference PNG of each frame that differs,
// which the game in the browser then shows instead of its own drawing.
//     korvane_frame_digests > digests.txt
#include <cstdint>  // uint64_t
#include <cstdio>   // printf
#include <vector>   // std::vector: the frame's bytes

#include "art/frame_art.h"  // DrawAnimationFrame, ART_*

int main()
{
    std::vector<unsigned char> rgb((size_t)ART_FRAME_WIDTH * ART_FRAME_HEIGHT * 3);
    const struct {
        ArtAnimation which;
        const char* name;
        int count;
    } animations[] = {{ART_INTRO, "intro", ART_INTRO_FRAMES},
                      {ART_FINAL, "final", ART_FINAL_FRAMES}};
    for (const auto& a : animations) {
        for (int f = 1; f <= a.count; f++) {
            if (!DrawAnimationFrame(a.which, f, rgb.data(), 3)) return 1;
            uint64_t h = 1469598103934665603ull;
            for (unsigned char b : rgb) h = (h ^ b) * 1099511628211ull;
            printf("%s %d %016llx\n", a.name, f, (unsigned long long)h);
        }
    }
    return 0;
}
