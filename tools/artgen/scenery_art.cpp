// scenery_art.cpp — full pictures: the sixteen level backgrounds (space nebulae behind hull
// panels, arcade neon grids behind chrome), the title picture and the window icon.
#include <algorithm>  // std::min, std::max, std::clamp
#include <cmath>      // sinf, cosf, sqrtf, fabsf, powf, expf, logf
#include <cstdlib>    // std::abs
#include <cstring>    // strlen

#include "art.h"
#include "glyphs.h"  // Glyph5x7 for the title lettering

namespace {

constexpr float PI = 3.14159265f;
// Helpers that index pixels as y * W + x need a canvas of exactly this size; Posterize and the
// calls that clip for themselves, such as Put and Glow, do not.
constexpr int W = 640, H = 480;
// Half-open range: column 112 belongs to the band and column 528 does not. PaintStars and CalmBand
// both rely on it.
constexpr int BAND_X0 = 112, BAND_X1 = 528;  // playfield band
constexpr int PANEL_L = 70, PANEL_R = 570;   // decorated side panels: x < 70 and x >= 570

// The three weights add up to 1, so the result stays on the 0..255 scale of the channels and can
// be compared directly with the caps in CalmBand. Alpha is ignored.
float Luma(Rgba p)
{
    return 0.299f * p.r + 0.587f * p.g + 0.114f * p.b;
}

// Keeps the playfield band calm: caps brightness and flattens contrast there, with a
// soft shoulder into the wall zone so no seam shows if a wall is missing.
void CalmBand(Canvas& c, float maxLuma)
{
    for (int y = 0; y < H; ++y)
        for (int x = BAND_X0 - 12; x < BAND_X1 + 12; ++x) {
            // Ramp over the 12 columns outside the band: 0 at x = 100, 1 from x = 112 on, and
            // falling again past the right edge.
            const float edge = std::min(x - (BAND_X0 - 12), (BAND_X1 + 12) - x) / 12.0f;
            // With maxLuma 62 the cap is 182 at x = 100, 122 at x = 106 and 62 inside the band, so
            // the limit tightens gradually instead of starting at a hard line.
            const float cap = maxLuma + (1.0f - std::min(1.0f, edge)) * 120.0f;
            Rgba& p = c.px[static_cast<size_t>(y) * W + x];
            const float l = Luma(p);
            // Scaling all three channels by one factor lowers the brightness to the cap and keeps
            // the hue. Darker pixels stay untouched, and l is above a positive cap here, so the
            // division cannot hit zero.
            if (l > cap) p = Shade(p, cap / l);
        }
}

// Pixel-art finish for painted gradients: channels stepped to a few levels with a 4 x 4
// ordered dither, so clouds read as crisp bands instead of airbrush.
void Posterize(Canvas& c, float step)
{
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            Rgba& p = c.px[static_cast<size_t>(y) * c.w + x];
            // Centres the dither threshold on zero, so the offset depends only on the pixel
            // position and is the same for all three channels.
            const float d = Bayer4(x, y) - 0.5f;
            // Picks the step below or above v by the threshold. With step 7, a value of 10 is 1.43
            // steps: pixels whose threshold is under about 0.57 get 7, the others 14, so an area
            // still averages near 10.
            auto q = [&](uint8_t v) {
                return static_cast<int>(floorf(v / step + 0.5f + d) * step);
            };
            p = Rgb(q(p.r), q(p.g), q(p.b), p.a);
        }
}

//--------------------------------------------------------------------------------
// World 0: space
//--------------------------------------------------------------------------------

struct SpaceLook {
    // PaintNebula runs from hueA to hueB in a straight line of degrees, not by the shorter way
    // round the circle. The hues also tint the planet, galaxy, rocks and comet, and hueB colours
    // the base gradient.
    float hueA, hueB;  // nebula hues
    // Factor on the 900 stars that PaintStars scatters, so 1.3 gives 1170.
    float density;     // star density
    int feature;       // 0 planet, 1 spiral galaxy, 2 asteroid belt, 3 none (dust lanes)
    // Odd styles get plates 64 pixels high and even ones 40. Style 1 has three portholes instead
    // of two, styles 0 and 2 carry a pipe, and style 3 has groups of dark slats.
    int hull;          // side panel style
    Rgba lamp;         // indicator light colour
};

// The mask wraps k into the eight entries, so an index out of range still reads a valid look.
SpaceLook SpaceLookOf(int k)
{
    static const SpaceLook looks[8] = {
        {225, 275, 1.0f, 0, 0, {90, 200, 255, 255}},  {265, 320, 1.2f, 1, 1, {255, 120, 220, 255}},
        {190, 240, 0.9f, 2, 2, {120, 255, 200, 255}}, {285, 210, 1.1f, 3, 3, {255, 200, 90, 255}},
        {240, 180, 1.3f, 0, 1, {140, 170, 255, 255}}, {310, 260, 1.0f, 1, 2, {255, 90, 120, 255}},
        {205, 300, 1.2f, 2, 3, {90, 255, 255, 255}},  {255, 230, 0.8f, 3, 0, {200, 140, 255, 255}},
    };
    return looks[k & 7];
}

// Runs after Posterize, so the stars keep their exact colours, and before CalmBand, which still
// limits those in the band. The same seed and density give the same stars; adding or removing a
// draw from rng shifts all the values after it.
void PaintStars(Canvas& c, uint32_t seed, float density)
{
    Rng rng{seed * 2654435761u + 1u};
    const int n = static_cast<int>(900 * density);
    for (int i = 0; i < n; ++i) {
        const int x = rng.Range(0, W - 1), y = rng.Range(0, H - 1);
        const float b = rng.Unit();
        // About half the stars are bluish, a quarter warm and a quarter violet. The second draw
        // happens only when the first is 0.5 or more, so a star uses a varying number of draws.
        const float hue = rng.Unit() < 0.5f ? 220.0f : (rng.Unit() < 0.5f ? 40.0f : 280.0f);
        // Saturation stays at or below 0.25, which keeps the stars close to white.
        const Rgba col = Hsv(hue, 0.25f * rng.Unit(), 1.0f);
        const bool inBand = x >= BAND_X0 && x < BAND_X1;
        // In the band only faint single-pixel stars, so nothing looks like a ball.
        const float k = inBand ? 0.12f + 0.18f * b : 0.25f + 0.75f * b * b;
        Add(c, x, y, col, k);
        // About 7 percent of the stars outside the band pass this. Only the centre is tested, so
        // the arms of a star just beside the band can reach two pixels into it.
        if (!inBand && b > 0.93f) {
            // Bright star with a cross glint.
            for (int d = 1; d <= 2; ++d) {
                const float kk = k * (d == 1 ? 0.55f : 0.25f);
                Add(c, x + d, y, col, kk);
                Add(c, x - d, y, col, kk);
                Add(c, x, y + d, col, kk);
                Add(c, x, y - d, col, kk);
            }
        }
    }
}

// Adds the clouds to the colours already in the canvas, so the base gradient has to be painted
// first. Each noise layer has its own seed offset, which keeps cloud shape, hue and dust
// independent of each other.
void PaintNebula(Canvas& c, uint32_t seed, float hueA, float hueB)
{
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // One noise unit spans 170 pixels, so the picture is about 3.8 units wide. A larger
            // divisor gives broader clouds.
            const float fx = x / 170.0f, fy = y / 170.0f;
            // A coarse noise value displaces the sampling point of the next one. This bends the
            // clouds into swirls, where plain noise would give round blobs.
            const float warp = Fbm(fx + 3.1f, fy + 1.7f, seed + 7u, 3);
            const float n = Fbm(fx + warp * 1.6f, fy + warp * 1.2f, seed, 5);
            const float m = Fbm(fx * 1.7f + 9.0f, fy * 1.7f, seed + 31u, 4);
            // Noise below 0.42 leaves empty sky, and from about 0.84 the cloud is at full
            // strength.
            const float cloud = std::clamp((n - 0.42f) * 2.4f, 0.0f, 1.0f);
            const float hue = hueA + (hueB - hueA) * m;
            // Squaring thins the cloud edges, and the factor keeps the value at 0.62 at most,
            // which leaves headroom for adding it to the dark base.
            const float v = cloud * cloud * 0.62f;
            Rgba neb = Hsv(hue, 0.75f - 0.3f * cloud * cloud, v);
            // Bright filaments where the cloud is thickest.
            if (cloud > 0.85f)
                neb = Mix(neb, Hsv(hue - 20.0f, 0.35f, 0.85f), (cloud - 0.85f) * 2.0f);
            Rgba& p = c.px[static_cast<size_t>(y) * W + x];
            p = Rgb(p.r + neb.r, p.g + neb.g, p.b + neb.b);
            // Dark dust lanes.
            const float dust = Fbm(fx * 2.3f + 5.0f, fy * 2.3f + 2.0f, seed + 77u, 4);
            // Dust at 0.68 takes away 30 percent of the light. The loss stops at 70 percent, so
            // lanes never turn fully black.
            if (dust > 0.58f) p = Shade(p, 1.0f - std::min(0.7f, (dust - 0.58f) * 3.0f));
        }
}

// Paints over the finished nebula and before Posterize, so these smooth shapes get the same
// stepped finish as the clouds. The draws from rng place the feature, which makes it fixed for a
// given seed.
void PaintSpaceFeature(Canvas& c, const SpaceLook& L, uint32_t seed)
{
    Rng rng{seed * 7919u + 3u};
    if (L.feature == 0) {
        // A planet low in the field, night side towards the player.
        const float cx = 180.0f + rng.Unit() * 280.0f, cy = 330.0f + rng.Unit() * 80.0f,
                    r = 90.0f + rng.Unit() * 50.0f;
        const Rgba base = Hsv(L.hueA + 20.0f, 0.5f, 0.5f);
        for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
            for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
                // Offset of the pixel centre from the planet centre in units of its radius, so the
                // disc is simply d2 up to 1.
                const float dx = (x + 0.5f - cx) / r, dy = (y + 0.5f - cy) / r;
                const float d2 = dx * dx + dy * dy;
                // The planet can reach below the picture: the centre goes down to about 410 and
                // the radius up to 140. The final write indexes the pixels directly, so the bounds
                // must be checked here. The d2 test also keeps the square root below from going
                // negative.
                if (d2 > 1.0f || x < 0 || x >= W || y < 0 || y >= H) continue;
                // Height of the sphere surface above this pixel, 1 at the centre and 0 at the rim;
                // together with dx and dy it forms the surface normal.
                const float nz = sqrtf(1.0f - d2);
                // Light falls from the upper left, since negative dx and dy raise the value. The
                // lower right is clamped to 0 and keeps only the 0.15 base brightness used below.
                float l = std::clamp(-0.7f * dx - 0.5f * dy + 0.3f * nz, 0.0f, 1.0f);
                // Stripes follow dy, and the noise added to the phase makes their edges wavy. The
                // result stays in 0..1, as the Mix below needs.
                const float bands =
                    0.5f + 0.5f * sinf((dy * 9.0f + Fbm(dx * 3.0f, dy * 6.0f, seed, 3) * 3.0f));
                Rgba p = Shade(Mix(base, Hsv(L.hueB, 0.4f, 0.6f), bands), 0.15f + l * 0.9f);
                if (d2 > 0.93f && l > 0.2f) p = Mix(p, Hsv(L.hueA, 0.3f, 1.0f), 0.5f);  // lit rim
                c.px[static_cast<size_t>(y) * W + x] = p;
            }
    } else if (L.feature == 1) {
        // A distant spiral galaxy: two arms wound on a logarithmic spiral, tilted.
        const float cx = 200.0f + rng.Unit() * 240.0f, cy = 110.0f + rng.Unit() * 160.0f;
        // The tilt is the ratio of the short to the long axis of the disc on screen; ang0 turns
        // the long axis.
        const float tilt = 0.42f, ang0 = rng.Unit() * PI;
        for (int y = static_cast<int>(cy - 60); y < static_cast<int>(cy + 60); ++y)
            for (int x = static_cast<int>(cx - 100); x < static_cast<int>(cx + 100); ++x) {
                const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                // Rotates the offset into the galaxy's own axes and stretches the short one by 1 /
                // 0.42. A screen ellipse becomes a circle there, so r and th below can be computed
                // as if the disc were seen from above.
                const float u = dx * cosf(ang0) + dy * sinf(ang0),
                            v = (-dx * sinf(ang0) + dy * cosf(ang0)) / tilt;
                const float r = sqrtf(u * u + v * v);
                if (r > 95.0f) continue;
                const float th = atan2f(v, u);
                // The factor 2 on the angle gives two arms, the logarithm turns them further with
                // growing radius, and the fourth power narrows them to thin ridges.
                const float arm =
                    powf(0.5f + 0.5f * cosf(2.0f * (th - 2.2f * logf(r / 8.0f + 1.0f))), 4.0f);
                // The arms fade in over the first 8 units and die away outwards, while the second
                // term is the bright core. At r = 0 only the core is left, with 1.1, so the
                // undefined angle at the centre does not show.
                const float k = arm * 0.55f * expf(-r / 45.0f) * std::min(1.0f, r / 8.0f) +
                                1.1f * expf(-r / 7.0f);
                Add(c, x, y,
                    Mix(Hsv(L.hueB + 20.0f, 0.5f, 1.0f), Rgb(255, 240, 220), expf(-r / 12.0f)),
                    k * 0.6f);
            }
    } else if (L.feature == 2) {
        // Asteroids drifting across, dark rocks with a lit edge.
        for (int i = 0; i < 22; ++i) {
            const float cx = rng.Unit() * W, cy = 60.0f + rng.Unit() * 360.0f,
                        r = 3.0f + rng.Unit() * 12.0f;
            // The box is wider than r because the noise can push the outline out to 1.15 times the
            // radius. Rocks may straddle the picture edge, and Put clips them.
            for (int y = static_cast<int>(cy - r - 2); y <= static_cast<int>(cy + r + 2); ++y)
                for (int x = static_cast<int>(cx - r - 2); x <= static_cast<int>(cx + r + 2); ++x) {
                    const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                    // The radius varies between 0.8 and 1.15 times r with the angle, which makes
                    // the outline lumpy. The i * 3 term samples another part of the noise for each
                    // rock, so they differ in shape.
                    const float rr = r * (0.8f + 0.35f * ValueNoise(atan2f(dy, dx) * 2.0f + 10.0f,
                                                                    i * 3.0f, seed));
                    const float d = sqrtf(dx * dx + dy * dy);
                    if (d > rr) continue;
                    // Dividing by about the square root of 2 times rr brings the upper left edge
                    // to roughly 1 before the 0.25 offset. Squaring l in the Mix keeps most of the
                    // rock dark.
                    const float l = std::clamp(-(dx + dy) / (rr * 1.4f) + 0.25f, 0.0f, 1.0f);
                    Put(c, x, y, Mix(Rgb(18, 16, 26), Hsv(L.hueA, 0.25f, 0.75f), l * l));
                }
        }
    } else {
        // A bright comet streak far away.
        const float x0 = 150.0f + rng.Unit() * 300.0f, y0 = 60.0f + rng.Unit() * 100.0f;
        // Feature 3 ends up here. The overlapping glows start at the head and trail left and down,
        // to about 191 pixels left and 80 down, while the radius grows from 2 to 8 and the
        // strength fades from 0.25 to 0.
        for (int i = 0; i < 160; ++i) {
            const float t = i / 160.0f;
            Glow(c, x0 - i * 1.2f, y0 + i * 0.5f, 2.0f + t * 6.0f, Hsv(L.hueA - 30.0f, 0.3f, 1.0f),
                 0.25f * (1.0f - t));
        }
        Glow(c, x0, y0, 5.0f, Rgb(255, 255, 255), 1.0f);
    }
}

// Riveted hull plating over a side panel, with portholes onto the nebula behind.
void PaintHullPanel(Canvas& c, int x0, int x1, const SpaceLook& L, int k, bool right)
{
    // Copy taken before the plating covers the panel: the portholes read their view from it, since
    // those pixels in c are overwritten by then.
    const Canvas behind = c;
    const Ramp metal = MakeRamp(Rgb(22, 26, 44), Rgb(76, 86, 116), Rgb(170, 182, 210), 6);
    const int plateH = 40 + (L.hull % 2) * 24;
    for (int y = 0; y < H; ++y)
        for (int x = x0; x < x1; ++x) {
            // Position across the panel, 0 to 1. The half sine in the brightness makes the middle
            // light and the sides dark, so the plating looks curved.
            const float u = (x - x0 + 0.5f) / (x1 - x0);
            const int py = y % plateH;
            // Halving y gives the streaks a height of two rows. The salt includes k, so the
            // brushing differs between pictures.
            const float brushed =
                Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y / 2), 0x77u + k) * 0.025f;
            // Rows 0 and 1 of each plate are darkened as the seam, and row 2 is lightened as the
            // edge that catches the light.
            float l = 0.38f + 0.22f * sinf(u * PI) + brushed - (py < 2 ? 0.2f : 0.0f) +
                      (py == 2 ? 0.25f : 0.0f);
            if (right) l -= 0.04f;
            Put(c, x, y, RampAt(metal, std::clamp(l, 0.0f, 1.0f)));
        }
    // Portholes.
    const int holes = L.hull == 1 ? 3 : 2;
    for (int i = 0; i < holes; ++i) {
        // Spreads the holes evenly over the height: two holes sit at y = 120 and 360 on the left,
        // and 40 lower on the right so the sides do not mirror. The fitting loop below repeats
        // this formula and must change with it.
        const float cx = (x0 + x1) * 0.5f, cy = H * (i + 0.5f) / holes + (right ? 40.0f : 0.0f);
        const float r = 20.0f;
        for (int y = static_cast<int>(cy - r - 4); y <= static_cast<int>(cy + r + 4); ++y)
            for (int x = x0; x < x1; ++x) {
                const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                const float d = sqrtf(dx * dx + dy * dy);
                if (d < r) {
                    Rgba p = Get(behind, x, y);
                    p = Mix(p, Rgb(40, 60, 120), 0.15f);
                    // Only the outer 5 pixels of the glass on the upper left side pass both tests,
                    // which leaves a short crescent.
                    if (dx + dy < -r * 0.9f && d > r - 5)
                        p = Mix(p, Rgb(255, 255, 255), 0.35f);  // glass glint
                    Put(c, x, y, p);
                } else if (d < r + 4) {
                    const float a = atan2f(dy, dx);
                    // Peaks at 0.9 where the angle points to the upper left, matching the light on
                    // the rocks and the planet, and drops to 0.1 on the opposite side.
                    const float l = 0.5f + 0.4f * cosf(a + PI * 0.75f);
                    Put(c, x, y, RampAt(metal, d < r + 1 ? 0.05f : l));
                    // Maps a full turn to 8 units, so the fraction passes 0.5 eight times. That
                    // puts eight evenly spaced bolts on the outer part of the rim, each about 2
                    // pixels long.
                    const float ang = a * 8.0f / (2.0f * PI);
                    if (d > r + 2 && fabsf(ang - floorf(ang) - 0.5f) < 0.06f)
                        Put(c, x, y, Rgb(220, 228, 245));
                }
            }
    }
    // Rivets along the plate seams and status lamps.
    for (int y = 0; y < H; y += plateH) {
        for (int x = x0 + 5; x < x1 - 3; x += 10) {
            // A light pixel with a dark one to its lower right reads as a raised rivet.
            Put(c, x, y + 6, Rgb(200, 210, 235));
            Put(c, x + 1, y + 7, Rgb(14, 16, 28));
        }
        // The lamp sits on the side of the panel nearer the playfield, while the pipe below takes
        // the outer side.
        const int lx = right ? x0 + 10 : x1 - 14;
        // About 65 percent of the lamps are lit. The hash takes y and k but not the side, so both
        // panels of a picture light the same rows.
        const bool on = Hash01(static_cast<uint32_t>(y), static_cast<uint32_t>(k), 5u) > 0.35f;
        FillRect(c, lx, y + 14, 5, 3, Rgb(8, 8, 14));
        if (on) {
            FillRect(c, lx + 1, y + 15, 3, 1, L.lamp);
            Glow(c, lx + 2.5f, y + 15.5f, 5.0f, L.lamp, 0.5f);
        }
    }
    // Pipes or vents by style.
    if (L.hull == 2 || L.hull == 0) {
        const int px = right ? x1 - 14 : x0 + 6;
        for (int y = 0; y < H; ++y)
            for (int x = px; x < px + 8; ++x) {
                const float u = (x - px + 0.5f) / 8.0f;
                Put(c, x, y,
                    RampAt(metal, std::clamp(0.2f + 0.75f * sinf(u * PI) - 0.15f * u, 0.0f, 1.0f)));
            }
        // Clamps every 90 pixels, one pixel wider than the pipe on each side. They must follow the
        // pipe, which would otherwise paint over them.
        for (int y = 30; y < H; y += 90) FillRect(c, px - 1, y, 10, 4, Rgb(50, 56, 80));
    }
    if (L.hull == 3) {
        for (int y = 8; y < H; y += 120)
            for (int r = 0; r < 8; ++r) HLine(c, x0 + 14, x1 - 14, y + r * 4, Rgb(10, 12, 22));
    }
    // One fitting per plate away from the portholes: vent, display, hazard stripe.
    for (int y0 = 0, pi = 0; y0 < H; y0 += plateH, ++pi) {
        const float my = y0 + plateH * 0.5f;
        bool nearHole = false;
        // Skips plates whose middle is less than 34 pixels from a hole centre. With 40-pixel
        // plates and a hole at 120, the plates centred on 100 and 140 stay bare and those on 60
        // and 180 get a fitting.
        for (int i = 0; i < holes; ++i)
            if (fabsf(my - (H * (i + 0.5f) / holes + (right ? 40.0f : 0.0f))) < 34.0f)
                nearHole = true;
        if (nearHole) continue;
        // Both sides get a span of 36 pixels. The wider margin of 20 is on the side of the lamp,
        // so a fitting does not cover it.
        const int fx0 = x0 + (right ? 20 : 14), fx1 = x1 - (right ? 14 : 20);
        // Of the 20 possible rolls, 8 give a vent, 7 a display and 5 a hazard stripe. The side is
        // part of the hash, so the two panels get different sequences.
        const uint32_t roll =
            Hash3(static_cast<uint32_t>(pi), static_cast<uint32_t>(k), right ? 9u : 4u) % 20u;
        const int kind = roll < 8 ? 0 : roll < 15 ? 1 : 2;  // vents most, hazard stripes rarest
        if (kind == 0) {
            for (int r = 0; r < 4; ++r) {
                HLine(c, fx0, fx1, y0 + 12 + r * 4, Rgb(8, 10, 20));
                HLine(c, fx0, fx1, y0 + 13 + r * 4, Rgb(120, 132, 165));
            }
        } else if (kind == 1) {
            FillRect(c, fx0, y0 + 10, fx1 - fx0, 14, Rgb(6, 10, 18));
            StrokeRect(c, fx0 - 1, y0 + 9, fx1 - fx0 + 2, 16, Rgb(150, 160, 190));
            // A span of 36 leaves room for 11 bars, each 2 pixels wide with a 1-pixel gap.
            for (int b = 0; b < (fx1 - fx0 - 2) / 3; ++b) {
                const int hgt = 2 + static_cast<int>(Hash01(static_cast<uint32_t>(b),
                                                            static_cast<uint32_t>(pi), 21u + k) *
                                                     9.0f);
                // Subtracting the height from a fixed bottom row makes the bars stand on one line
                // inside the dark screen.
                FillRect(c, fx0 + 2 + b * 3, y0 + 22 - hgt, 2, hgt,
                         b % 4 == 3 ? Rgb(255, 210, 90) : L.lamp);
            }
        } else {
            for (int yy = y0 + 10; yy < y0 + 18; ++yy)
                for (int xx = fx0; xx <= fx1; ++xx)
                    Put(c, xx, yy, ((xx + yy) / 4) % 2 ? Rgb(230, 180, 40) : Rgb(24, 20, 16));
            HLine(c, fx0, fx1, y0 + 9, Rgb(10, 10, 16));
            HLine(c, fx0, fx1, y0 + 18, Rgb(10, 10, 16));
        }
    }
    // Shadow line against the wall.
    const int sx = right ? x0 : x1 - 1;
    VLine(c, sx, 0, H - 1, Rgb(4, 4, 10));
}

// The order matters. The nebula adds to the gradient, Posterize must come before the stars or it
// would dither them, and CalmBand after them so they are capped too. The panels come last: their
// metal ramp is not posterized, and their portholes show the finished sky.
Canvas PaintSpaceBackground(int k)
{
    Canvas c = MakeCanvas(W, H, Rgb(0, 0, 0));
    const SpaceLook L = SpaceLookOf(k);
    // Gives each picture its own seed, so its nebula, feature and stars differ and yet come out
    // the same on every run.
    const uint32_t seed = 1000u + static_cast<uint32_t>(k) * 37u;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float t = y / static_cast<float>(H);
            c.px[static_cast<size_t>(y) * W + x] = Mix(Rgb(3, 4, 16), Hsv(L.hueB, 0.7f, 0.1f), t);
        }
    PaintNebula(c, seed, L.hueA, L.hueB);
    PaintSpaceFeature(c, L, seed);
    Posterize(c, 7.0f);
    PaintStars(c, seed, L.density);
    CalmBand(c, 62.0f);
    PaintHullPanel(c, 0, PANEL_L, L, k, false);
    PaintHullPanel(c, PANEL_R, W, L, k, true);
    return c;
}

//--------------------------------------------------------------------------------
// World 1: arcade
//--------------------------------------------------------------------------------

struct ArcadeLook {
    float hueGrid, hueSky, hueSun;
    int motif;  // 0 grid + sun, 1 grid + skyline, 2 hexes, 3 grid + mountains, 4 diamonds, 5
                // circuit, 6 grid + rings, 7 chevrons
};

ArcadeLook ArcadeLookOf(int k)
{
    static const ArcadeLook looks[8] = {
        {320, 270, 30, 0}, {190, 250, 330, 0}, {30, 300, 50, 0},  {280, 220, 320, 0},
        {160, 280, 40, 0}, {340, 200, 20, 0},  {50, 260, 310, 0}, {200, 320, 180, 0},
    };
    // Works on a copy, because the motif is set from the index and the table is constant. Whatever
    // the table holds in that field is replaced, so the order of the rows decides which hues go
    // with which motif.
    ArcadeLook l = looks[k & 7];
    l.motif = k & 7;
    return l;
}

void PaintArcadeBand(Canvas& c, const ArcadeLook& L, uint32_t seed)
{
    // Between 250 and 274 in steps of 6: seed 2000 gives 250 and seed 2053 gives 268.
    const int horizon = 250 + static_cast<int>(seed % 5) * 6;
    const Rgba grid = Hsv(L.hueGrid, 0.9f, 1.0f);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The sky colour is strongest at the horizon and has faded to the dark base 220 rows
            // away from it.
            Rgba p = Mix(Rgb(6, 2, 14), Hsv(L.hueSky, 0.8f, 0.16f),
                         std::max(0.0f, 1.0f - std::abs(y - horizon) / 220.0f));
            c.px[static_cast<size_t>(y) * W + x] = p;
        }
    // Faint stars in the sky.
    Rng rng{seed + 99u};
    for (int i = 0; i < 260; ++i) {
        const int x = rng.Range(0, W - 1), y = rng.Range(0, horizon - 20);
        Add(c, x, y, Rgb(255, 230, 255), 0.2f + rng.Unit() * 0.5f);
    }
    const bool floor = L.motif == 0 || L.motif == 1 || L.motif == 3 || L.motif == 6;
    if (L.motif == 0 || L.motif == 6) {
        // Striped sun sitting on the horizon.
        const float cx = 320.0f, cy = horizon - 10.0f, r = L.motif == 0 ? 95.0f : 70.0f;
        // The centre lies 10 pixels above the horizon and the loop stops there, so a little more
        // than the upper half of the disc shows.
        for (int y = static_cast<int>(cy - r); y < horizon; ++y)
            for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
                const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                if (dx * dx + dy * dy > r * r) continue;
                // Runs from 0 at the top of the sun to 1 at the horizon; it drives both the
                // stripes and the colour change.
                const float v = (y - (cy - r)) / (r + 10.0f);
                const int stripe = static_cast<int>(v * 14.0f);
                // Leaves the sky visible in the odd stripes of the lower part. The first gap is
                // stripe 7, at v = 0.5; for the large sun each is about 7.5 pixels high.
                if (v > 0.45f && stripe % 2 == 1) continue;
                Put(c, x, y,
                    Mix(Hsv(L.hueSun + 25.0f, 0.8f, 1.0f), Hsv(L.hueSun - 20.0f, 0.95f, 0.9f), v));
            }
        if (L.motif == 6)
            for (int i = 1; i < 5; ++i)
                Ring(c, cx, cy, r + i * 22.0f, r + i * 22.0f + 1.0f, WithAlpha(grid, 90 - i * 15));
    }
    if (L.motif == 1) {
        // City skyline with lit windows.
        int x = 0;
        Rng b{seed + 5u};
        // Each pass advances by at least 16 pixels, so the loop ends. The last building may run
        // past the right edge, where the drawing calls clip it.
        while (x < W) {
            const int bw = b.Range(16, 40), bh = b.Range(30, 120);
            FillRect(c, x, horizon - bh, bw, bh, Rgb(10, 4, 22));
            HLine(c, x, x + bw - 1, horizon - bh, Hsv(L.hueGrid, 0.8f, 0.7f));
            for (int wy = horizon - bh + 6; wy < horizon - 4; wy += 6)
                for (int wx = x + 3; wx < x + bw - 3; wx += 5)
                    if (b.Unit() < 0.35f) FillRect(c, wx, wy, 2, 2, Hsv(L.hueSun, 0.6f, 0.9f));
            x += bw + b.Range(0, 6);
        }
    }
    if (L.motif == 3) {
        // Wireframe mountains.
        Rng m{seed + 8u};
        // Height of the previous peak. Each segment starts where the last one ended, so the ridge
        // stays one unbroken line.
        int py = horizon - 20;
        for (int x = 0; x < W; x += 16) {
            const int ny = horizon - m.Range(10, 110);
            Line(c, x, py, x + 16, ny, Hsv(L.hueGrid + 30.0f, 0.8f, 0.9f));
            Line(c, x + 16, ny, x + 16, horizon, Hsv(L.hueGrid + 30.0f, 0.8f, 0.4f));
            py = ny;
        }
    }
    if (floor) {
        // Perspective floor grid running to the vanishing point.
        const float off = static_cast<float>(seed % 7) * 0.1f;
        for (int y = horizon; y < H; ++y) {
            // A line wherever the floor coordinate crosses a whole unit between two
            // neighbouring pixels: one pixel thick at every depth.
            const float z = 40.0f / (y - horizon + 4.0f), z2 = 40.0f / (y - horizon + 5.0f);
            const bool hline = floorf(z * 6.0f + off) != floorf(z2 * 6.0f + off);
            for (int x = 0; x < W; ++x) {
                // Neighbouring lines are 12 / z pixels apart, so they crowd together at the
                // horizon and spread towards the viewer. Measuring from x = 320 makes them
                // converge in the middle, and the 0.5 puts the centre between two lines.
                const bool vline = floorf((x - 320.0f) * z / 12.0f + 0.5f) !=
                                   floorf((x + 1 - 320.0f) * z / 12.0f + 0.5f);
                Rgba& p = c.px[static_cast<size_t>(y) * W + x];
                // Replaces the pixel completely, which also removes any part of the sun rings or
                // stars below the horizon.
                p = Mix(Rgb(8, 2, 18), Hsv(L.hueSky, 0.9f, 0.18f), (y - horizon) / 230.0f);
                if (hline || vline)
                    p = Mix(p, grid, std::min(1.0f, 0.35f + (y - horizon) / 200.0f));
            }
        }
        HLine(c, 0, W - 1, horizon, Mix(grid, Rgb(255, 255, 255), 0.5f));
    } else {
        // Flat patterned wall of light.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                bool on = false;
                if (L.motif == 2) {
                    // Dot-matrix marquee: a lamp every 8 pixels, every fourth row brighter.
                    on = x % 8 == 4 && y % 8 == 4 && ((x / 8 + y / 8) % 3 != 0);
                } else if (L.motif == 4) {
                    // Two sets of diagonals cross to form the diamonds. 2800 is a multiple of 28,
                    // so it keeps the difference positive without moving the lines.
                    on = ((x + y) % 28 == 0) || ((x - y + 2800) % 28 == 0);
                } else if (L.motif == 5) {
                    const uint32_t cx = static_cast<uint32_t>(x / 24),
                                   cy = static_cast<uint32_t>(y / 24);
                    const float h = Hash01(cx, cy, seed);
                    // The hash gives each 24 x 24 cell either a horizontal or a vertical trace, 18
                    // pixels long, so the traces break up instead of forming a full grid.
                    on = (h < 0.5f && y % 24 == 12 && x % 24 < 18) ||
                         (h >= 0.5f && x % 24 == 12 && y % 24 < 18);
                    if ((x % 24 == 12 || x % 24 == 17) && y % 24 == 12) on = true;
                } else {
                    // The absolute value folds every 40 rows into a V, and halving x makes the
                    // arms move 2 pixels per row. The lines are 4 pixels wide and 80 apart.
                    on = ((x / 2 + std::abs((y % 40) - 20)) % 40) < 2;
                }
                if (on) {
                    Rgba& p = c.px[static_cast<size_t>(y) * W + x];
                    p = Mix(p, grid, 0.55f);
                }
            }
    }
    // Scanlines over everything.
    for (int y = 1; y < H; y += 2)
        for (int x = 0; x < W; ++x) {
            // Darkens only the odd rows. The panels are painted afterwards, so they get no
            // scanlines.
            Rgba& p = c.px[static_cast<size_t>(y) * W + x];
            p = Shade(p, 0.82f);
        }
}

// Chrome cabinet side with neon tubes, marquee bulbs and a speaker grille.
void PaintChromePanel(Canvas& c, int x0, int x1, const ArcadeLook& L, int k, bool right)
{
    const Rgba neonA = Hsv(L.hueGrid, 0.85f, 1.0f), neonB = Hsv(L.hueSun, 0.85f, 1.0f);
    for (int y = 0; y < H; ++y)
        for (int x = x0; x < x1; ++x) {
            const float u = (x - x0 + 0.5f) / (x1 - x0);
            const float v = sinf(u * PI);
            // Chrome column: reflected sky, sharp dark horizon, warm floor below.
            Rgba p = v > 0.8f    ? Mix(Rgb(200, 190, 235), Rgb(255, 255, 255), (v - 0.8f) * 5.0f)
                     : v > 0.62f ? Mix(Rgb(110, 90, 170), Rgb(200, 190, 235), (v - 0.62f) / 0.18f)
                     : v > 0.52f ? Rgb(30, 14, 40)
                                 : Mix(Rgb(60, 20, 50), Hsv(L.hueSun, 0.7f, 0.75f), v / 0.52f);
            Put(c, x, y, p);
        }
    // Inset panel with a neon tube down the middle.
    const int ix0 = x0 + 10, ix1 = x1 - 10;
    // Covers the chrome except for 10 columns on each side, which stay visible as a frame.
    FillRect(c, ix0, 0, ix1 - ix0, H, Rgb(12, 4, 20));
    VLine(c, ix0, 0, H - 1, Rgb(0, 0, 0));
    VLine(c, ix1 - 1, 0, H - 1, Rgb(90, 70, 120));
    const int tube = (ix0 + ix1) / 2;
    for (int y = 0; y < H; ++y) {
        // Leaves the tube dark for 6 rows in every 160. The offset moves the break from picture to
        // picture: at k = 1 the first one starts at y = 147.
        const bool gap = (y + k * 13) % 160 < 6;
        if (gap) continue;
        const Rgba n = (y / 160) % 2 ? neonA : neonB;
        // The glow falls off with the square of the distance and ends after 5 pixels. It is added
        // before the core is drawn, so the three core columns keep their exact colours.
        for (int d = -5; d <= 5; ++d)
            Add(c, tube + d, y, n,
                0.5f * (1.0f - std::abs(d) / 6.0f) * (1.0f - std::abs(d) / 6.0f));
        Put(c, tube, y, Mix(n, Rgb(255, 255, 255), 0.75f));
        Put(c, tube - 1, y, n);
        Put(c, tube + 1, y, n);
    }
    // Marquee bulbs along the inset edges, every other one lit.
    for (int y = 6; y < H; y += 12) {
        for (int s = 0; s < 2; ++s) {
            const int bx = s == 0 ? ix0 + 3 : ix1 - 4;
            // The side s is part of the parity, so lit bulbs alternate down each edge and also
            // between the two edges.
            const bool lit = ((y / 12) + s + k) % 2 == 0;
            const Rgba bulb = lit ? Rgb(255, 240, 190) : Rgb(90, 60, 40);
            FillRect(c, bx, y, 2, 2, bulb);
            if (lit) Glow(c, bx + 1.0f, y + 1.0f, 4.0f, Rgb(255, 200, 120), 0.45f);
        }
    }
    // Speaker grille or arrows at the bottom, a star badge near the top.
    const int gy = 380;
    FillRect(c, ix0 + 6, gy, ix1 - ix0 - 12, 70, Rgb(20, 10, 26));
    for (int y = gy + 4; y < gy + 66; y += 4)
        for (int x = ix0 + 9; x < ix1 - 8; x += 4)
            Put(c, x, y, (L.motif % 2) ? Rgb(80, 60, 100) : Shade(neonB, 0.6f));
    const float sx = (ix0 + ix1) * 0.5f, sy = 50.0f + (right ? 20.0f : 0.0f);
    float star[20];
    // Ten corners in turn, starting straight up and 36 degrees apart. Radii alternate between 11
    // and 4.5, which makes the five points.
    for (int i = 0; i < 10; ++i) {
        const float a = -PI * 0.5f + i * PI / 5.0f;
        const float r = i % 2 ? 4.5f : 11.0f;
        star[2 * i] = sx + cosf(a) * r;
        star[2 * i + 1] = sy + sinf(a) * r;
    }
    FillPolygon(c, star, 10, Rgb(30, 10, 40));
    // The glow goes over the dark fill and under the outline, so it tints the star while the edges
    // stay sharp.
    Glow(c, sx, sy, 14.0f, neonA, 0.35f);
    for (int i = 0; i < 10; ++i)
        Line(c, static_cast<int>(star[2 * i]), static_cast<int>(star[2 * i + 1]),
             static_cast<int>(star[2 * ((i + 1) % 10)]),
             static_cast<int>(star[2 * ((i + 1) % 10) + 1]), Mix(neonA, Rgb(255, 255, 255), 0.5f));
    const int sxl = right ? x0 : x1 - 1;
    VLine(c, sxl, 0, H - 1, Rgb(0, 0, 0));
}

Canvas PaintArcadeBackground(int k)
{
    Canvas c = MakeCanvas(W, H, Rgb(0, 0, 0));
    const ArcadeLook L = ArcadeLookOf(k);
    PaintArcadeBand(c, L, 2000u + static_cast<uint32_t>(k) * 53u);
    // Applied before the panels, after the grid and its scanlines are complete. The cap is
    // slightly lower than the 62 of the space pictures.
    CalmBand(c, 58.0f);
    PaintChromePanel(c, 0, PANEL_L, L, k, false);
    PaintChromePanel(c, PANEL_R, W, L, k, true);
    return c;
}

//--------------------------------------------------------------------------------
// Title picture and icon
//--------------------------------------------------------------------------------

// Title lettering built from small bevelled bricks, one brick per dot of the 5 x 7 face.
void PaintBrickLetters(Canvas& c, const char* text, int x, int y, int bw, int bh)
{
    const WorldStyle st = StyleOfWorld(0);
    const int n = static_cast<int>(strlen(text));
    for (int i = 0; i < n; ++i) {
        // A character without a glyph is skipped but keeps its slot, since the position comes from
        // i.
        const uint8_t* rows = Glyph5x7(text[i]);
        if (!rows) continue;
        for (int r = 0; r < 7; ++r)
            for (int k = 0; k < 5; ++k) {
                // Bit 4 is the leftmost dot, so shifting 16 right by k walks the row from left to
                // right.
                if (!(rows[r] & (16 >> k))) continue;
                // A character takes 6 dot columns: 5 for the glyph and 1 as a gap.
                const int px = x + (i * 6 + k) * bw, py = y + r * bh;
                // Chrome-to-colour sweep across the word.
                const float t = (i * 6 + k) / static_cast<float>(n * 6);
                // Two chained mixes: the first half of the word goes from brick colour 0 to colour
                // 1, the second from there to colour 3. In a seven-letter word, dot column 21 of
                // 42 is exactly colour 1.
                const Rgba base = Mix(Mix(st.brick[0][1], st.brick[1][1], std::min(1.0f, t * 2.0f)),
                                      st.brick[3][1], std::max(0.0f, t * 2.0f - 1.0f));
                const Rgba face = Mix(base, Rgb(255, 255, 255), 0.15f + (6 - r) * 0.03f);
                FillRect(c, px + 2, py + 2, bw, bh, Rgb(0, 0, 0, 160));  // drop shadow
                // The dark base colour fills the whole brick, and the face leaves a 1-pixel frame
                // of it. The light top and left lines and the dark bottom and right lines then
                // make the bevel.
                FillRect(c, px, py, bw, bh, Shade(base, 0.35f));
                FillRect(c, px + 1, py + 1, bw - 2, bh - 2, face);
                HLine(c, px + 1, px + bw - 2, py + 1, Mix(face, Rgb(255, 255, 255), 0.6f));
                VLine(c, px + 1, py + 1, py + bh - 2, Mix(face, Rgb(255, 255, 255), 0.4f));
                HLine(c, px + 1, px + bw - 2, py + bh - 2, Shade(base, 0.6f));
                VLine(c, px + bw - 2, py + 1, py + bh - 2, Shade(base, 0.6f));
            }
    }
}

}  // namespace

Canvas PaintBackground(int32_t world, int32_t picture)
{
    // Pictures count from 1 outside and from 0 inside. Values out of range are pulled to the
    // nearest end, so 0 gives the first picture and 99 the eighth.
    const int k = std::clamp(picture, 1, 8) - 1;
    return world == 0 ? PaintSpaceBackground(k) : PaintArcadeBackground(k);
}

Canvas PaintTitle()
{
    // Space above, an arcade floor below: both worlds in one picture.
    Canvas c = PaintSpaceBackground(1);
    // Picture index 0 has its horizon at row 250, so the rows from 300 on that are used here hold
    // only floor between the side panels.
    const Canvas floorPic = PaintArcadeBackground(0);
    for (int y = 300; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Fades from the space picture to the floor over rows 300 to 340, which avoids a
            // visible edge.
            const float t = std::min(1.0f, (y - 300) / 40.0f);
            Rgba& p = c.px[static_cast<size_t>(y) * W + x];
            p = Mix(p, floorPic.px[static_cast<size_t>(y) * W + x], t);
        }
    // Darken the middle a touch where the menu pages sit.
    for (int y = 130; y < 410; ++y)
        for (int x = 180; x < 460; ++x) {
            Rgba& p = c.px[static_cast<size_t>(y) * W + x];
            p = Shade(p, 0.7f);
        }
    // Brick walls on both sides, a ship and a ball with its trail.
    const WorldStyle st = StyleOfWorld(0);
    const WorldStyle st1 = StyleOfWorld(1);
    for (int r = 0; r < 9; ++r)
        for (int col = 0; col < 4; ++col) {
            for (int side = 0; side < 2; ++side) {
                // Leaves out about one brick in five, so the walls look partly broken. The side is
                // added to the salt, which puts the holes in different places left and right.
                if (Hash01(static_cast<uint32_t>(r), static_cast<uint32_t>(col), 3u + side) < 0.2f)
                    continue;
                const int x =
                    side == 0 ? 20 + col * 36 - (r % 2) * 10 : 480 + col * 36 - (r % 2) * 10;
                const int y = 150 + r * 20;
                const int colour = (r + col + side) % 4;
                sprites::NamedSprite s{"brick", SHEET_WORLD, colour, (r * 3 + col) % 5 == 0 ? 0 : 1,
                                       sprites::BrickRect(1, colour)};
                // The left wall uses the style of world 0 and the right wall that of world 1.
                BlitOver(c, PaintWorldSprite(s, side ? st1 : st), x, y);
            }
        }
    sprites::NamedSprite ship{"ship_body", SHEET_WORLD, 0, 2, sprites::SHIP_BODY[0][2]};
    const Canvas shipPic = PaintWorldSprite(ship, st);
    BlitOver(c, shipPic, 268, 430);
    for (int i = 0; i < 60; ++i) {
        const float t = i / 60.0f;
        // The path rises from the lower left, is near y = 175 halfway and comes down towards the
        // ball. Radius and strength grow with t, so the trail is thinnest at its oldest end.
        const float bx = 140.0f + t * 330.0f,
                    by = 430.0f - sinf(t * PI) * 300.0f * (1.0f - t * 0.3f);
        Glow(c, bx, by, 3.0f + t * 3.0f, Rgb(140, 220, 255), 0.12f + t * 0.25f);
    }
    sprites::NamedSprite ball{"ball", SHEET_WORLD, 0, 0, sprites::BALL[0][0][0]};
    const Canvas ballPic = PaintWorldSprite(ball, st);
    // Drawn before the ball, so the light surrounds the sprite without washing it out.
    Glow(c, 474.5f, 400.5f, 12.0f, Rgb(180, 230, 255), 0.8f);
    BlitOver(c, ballPic, 470, 396);
    // Logo across the top.
    const char* name = "korvane";
    const int bw = 10, bh = 9;
    // Seven letters of 6 dots each, without the gap after the last, give 410 pixels and a left
    // edge at 115. The 7 has to match the length of the name, or the logo is no longer centred.
    const int lw = (7 * 6 - 1) * bw;
    const int lx = (W - lw) / 2, ly = 28;
    for (int y = 10; y < 110; ++y)
        for (int x = 0; x < W; ++x) {
            // Darkens a strip behind the logo, to 55 percent at row 60 and fading to no change at
            // its top and bottom. It must come before the letters, which would be dimmed too.
            const float d = fabsf(y - 60.0f) / 50.0f;
            Rgba& p = c.px[static_cast<size_t>(y) * W + x];
            p = Shade(p, 0.55f + 0.45f * d);
        }
    PaintBrickLetters(c, name, lx, ly, bw, bh);
    HLine(c, lx, lx + lw, ly + 7 * bh + 8, Rgb(120, 200, 255));
    HLine(c, lx + 20, lx + lw - 20, ly + 7 * bh + 10, Rgb(255, 80, 200));
    return c;
}

Canvas PaintIcon()
{
    // The canvas starts fully transparent, and the corners skipped below stay that way.
    Canvas c = MakeCanvas(64, 64);
    // Rounded dark tile.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Distance beyond an inner box reaching 22 pixels from the centre, or 0 inside it.
            // Comparing the squared length with 100 rounds the corners to a radius of 10.
            const float dx = std::max(0.0f, fabsf(x + 0.5f - 32.0f) - 22.0f),
                        dy = std::max(0.0f, fabsf(y + 0.5f - 32.0f) - 22.0f);
            if (dx * dx + dy * dy > 100.0f) continue;
            Put(c, x, y, Mix(Rgb(20, 14, 60), Rgb(4, 4, 16), y / 64.0f));
        }
    const WorldStyle st = StyleOfWorld(0);
    for (int i = 0; i < 3; ++i) {
        const int colour = i == 1 ? 1 : (i == 0 ? 0 : 3);
        for (int j = 0; j < 3; ++j) {
            if (i == 2 && j == 1) continue;  // the gap the ball just knocked out
            const Rgba* b = st.brick[(colour + j) % 4];
            // Bricks are 16 x 8 at a pitch of 17 x 9, which leaves a 1-pixel gap between them.
            const int x = 7 + j * 17, y = 8 + i * 9;
            FillRect(c, x, y, 16, 8, Shade(b[0], 0.5f));
            FillRect(c, x + 1, y + 1, 14, 6, b[1]);
            HLine(c, x + 1, x + 14, y + 1, b[2]);
            HLine(c, x + 1, x + 14, y + 6, b[0]);
        }
    }
    // Glow first, then the solid ball, then one white pixel up and to the left as its highlight.
    Glow(c, 32.0f, 40.0f, 10.0f, Rgb(150, 230, 255), 0.7f);
    Disc(c, 32.0f, 40.0f, 4.0f, Rgb(235, 250, 255));
    Put(c, 30, 38, Rgb(255, 255, 255));
    const Rgba* ac = st.accent[0];
    FillRect(c, 17, 51, 30, 5, st.metal[1]);
    HLine(c, 17, 46, 51, st.metal[2]);
    // Round caps centred on both ends of the bar. They are drawn after it, so they cover its
    // square corners.
    Disc(c, 17.0f, 53.5f, 3.5f, ac[1]);
    Disc(c, 47.0f, 53.5f, 3.5f, ac[1]);
    HLine(c, 19, 45, 50, ac[2]);
    return c;
}
