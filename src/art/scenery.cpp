// scenery.cpp — the deep-space backdrop shared by the still pictures and the two
// animations.
#include "art/scenery.h"

#include <cmath>  // fmodf, fmaxf, fminf, sinf

// Overwrites every pixel with a vertical gradient, blending in noise clouds when nebula is above
// zero, then adds stars as light on top. The stars must come last, since the fill would erase
// them. Each star's position, depth and tint are hashed from the seed and its index, so no star
// list is kept between frames.
void DrawSpaceBackdrop(Raster& r, uint32_t seed, float drift, float nebula)
{
    for (int j = 0; j < r.height; j++)
        for (int i = 0; i < r.width; i++) {
            const float t = (float)j / (float)r.height;
            Rgba c = Mix(MakeRgba(4, 4, 18), MakeRgba(14, 8, 40), t);
            if (nebula > 0.0f) {
                const float x = ((float)i + drift * 0.3f) / 170.0f, y = (float)j / 170.0f;
                const float n = Fbm(x + Fbm(x * 0.7f, y * 0.7f, seed + 9u, 3) * 1.6f, y, seed, 5);
                const float m = Fbm(x * 1.3f + 4.0f, y * 1.3f, seed + 31u, 4);
                // Noise up to 0.45 leaves bare sky; at nebula 1, n = 0.7 gives a = 0.6, just past
                // the 0.55 where pink starts.
                const float a = fmaxf(0.0f, n - 0.45f) * 2.4f * nebula;
                c = Mix(c, Mix(MakeRgba(90, 40, 170), MakeRgba(30, 110, 200), m), fminf(1.0f, a));
                c = Mix(c, MakeRgba(230, 120, 200), fmaxf(0.0f, a - 0.55f) * 0.5f);
            }
            r.At(i, j) = Rgba{c.r, c.g, c.b, 1.0f};
        }
    DrawStars(r, seed, r.width * r.height / 900, drift, 0.0f);
}

void DrawStars(Raster& r, uint32_t seed, int count, float drift, float twinkle)
{
    for (int k = 0; k < count; k++) {
        const float depth = 0.2f + 0.8f * Hash01(seed, (uint32_t)k, 3u);
        float x = Hash01(seed, (uint32_t)k, 1u) * (float)r.width - drift * depth;
        // fmodf keeps the sign, so with width 640 an x of -650 becomes -10, and the next line
        // wraps it to 630.
        x = fmodf(x, (float)r.width);
        if (x < 0) x += (float)r.width;
        const float y = Hash01(seed, (uint32_t)k, 2u) * (float)r.height;
        float b = 0.35f + 0.65f * depth;
        // The factor swings between 0.5 and 1; adding k puts the stars out of step.
        if (twinkle > 0.0f)
            b *= 0.75f +
                 0.25f * sinf(twinkle * (3.0f + 5.0f * Hash01(seed, (uint32_t)k, 5u)) + (float)k);
        const Rgba tint =
            Mix(MakeRgba(170, 190, 255), MakeRgba(255, 230, 200), Hash01(seed, (uint32_t)k, 4u));
        AddLight(r, (int)x, (int)y, tint, b);
        if (depth > 0.85f) {
            AddLight(r, (int)x + 1, (int)y, tint, b * 0.4f);
            AddLight(r, (int)x - 1, (int)y, tint, b * 0.4f);
            AddLight(r, (int)x, (int)y + 1, tint, b * 0.4f);
            AddLight(r, (int)x, (int)y - 1, tint, b * 0.4f);
        }
    }
}
