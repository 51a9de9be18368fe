// pixels.cpp — canvas, colours, shapes, blits and deterministic noise of the art generator.
#include "pixels.h"

#include <algorithm>  // std::min, std::max, std::sort
#include <cmath>      // sqrtf, floorf, fabsf, fmodf

namespace {

// Pictures are built by changing a Canvas's row-major pixel vector, mostly through three
// single-pixel writers: one replaces, one composites, one adds light. Those writers do the bounds
// check, so shapes and blits can pass coordinates outside the canvas. Round shapes, polygons and
// glows decide coverage at pixel centres, (x + 0.5, y + 0.5). Colour helpers return new values and
// leave their inputs alone. Noise is a pure function of coordinates and seed, while Rng carries
// state, so its results depend on the order of calls.
int Clamp255(float v)
{
    // Adding 0.5 before the truncating cast rounds to nearest: 127.5 becomes 128. Testing the
    // range first keeps the cast within a byte.
    return v < 0.0f ? 0 : (v > 255.0f ? 255 : static_cast<int>(v + 0.5f));
}

}  // namespace

Canvas MakeCanvas(int32_t w, int32_t h, Rgba fill)
{
    Canvas c;
    c.w = w;
    c.h = h;
    // Widening before the multiplication keeps the product out of 32-bit arithmetic. All pixel
    // indexing relies on px holding exactly w * h entries.
    c.px.assign(static_cast<size_t>(w) * static_cast<size_t>(h), fill);
    return c;
}

Rgba Rgb(int r, int g, int b, int a)
{
    return {
        static_cast<uint8_t>(std::clamp(r, 0, 255)), static_cast<uint8_t>(std::clamp(g, 0, 255)),
        static_cast<uint8_t>(std::clamp(b, 0, 255)), static_cast<uint8_t>(std::clamp(a, 0, 255))};
}

Rgba Mix(Rgba a, Rgba b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    // Channels promote to int, so a falling channel gives a negative difference: 200 towards 100
    // at t 0.25 is 175.
    return {static_cast<uint8_t>(Clamp255(a.r + (b.r - a.r) * t)),
            static_cast<uint8_t>(Clamp255(a.g + (b.g - a.g) * t)),
            static_cast<uint8_t>(Clamp255(a.b + (b.b - a.b) * t)),
            static_cast<uint8_t>(Clamp255(a.a + (b.a - a.a) * t))};
}

Rgba Shade(Rgba c, float k)
{
    return {static_cast<uint8_t>(Clamp255(c.r * k)), static_cast<uint8_t>(Clamp255(c.g * k)),
            static_cast<uint8_t>(Clamp255(c.b * k)), c.a};
}

Rgba WithAlpha(Rgba c, int a)
{
    c.a = static_cast<uint8_t>(std::clamp(a, 0, 255));
    return c;
}

Rgba Hsv(float h, float s, float v, int a)
{
    h = fmodf(h, 360.0f);
    // fmodf keeps the sign of its input, so -30 stays -30 and needs this turn to become 330.
    if (h < 0) h += 360.0f;
    const float cc = v * s;
    // x is the second strongest channel, rising and falling across each pair of 60-degree sectors.
    // At h 90, h / 60 is 1.5 and x is half of cc, giving half red with full green.
    const float x = cc * (1.0f - fabsf(fmodf(h / 60.0f, 2.0f) - 1.0f));
    const float m = v - cc;
    float r = 0, g = 0, b = 0;
    if (h < 60) {
        r = cc;
        g = x;
    } else if (h < 120) {
        r = x;
        g = cc;
    } else if (h < 180) {
        g = cc;
        b = x;
    } else if (h < 240) {
        g = x;
        b = cc;
    } else if (h < 300) {
        r = x;
        b = cc;
    } else {
        r = cc;
        b = x;
    }
    return Rgb(Clamp255((r + m) * 255), Clamp255((g + m) * 255), Clamp255((b + m) * 255), a);
}

Ramp MakeRamp(Rgba dark, Rgba mid, Rgba light, int32_t steps)
{
    Ramp r{};
    // Two steps is the least that keeps n - 1 from dividing by zero; six is the size of the colour
    // array.
    r.n = std::clamp(steps, 2, 6);
    for (int i = 0; i < r.n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(r.n - 1);
        // With 5 steps t runs 0, 0.25, 0.5, 0.75, 1 and index 2 is exactly mid. With an even count
        // mid itself is skipped: 4 steps give t 1/3 and 2/3 around it.
        r.c[i] = t < 0.5f ? Mix(dark, mid, t * 2.0f) : Mix(mid, light, (t - 0.5f) * 2.0f);
    }
    return r;
}

Rgba RampAt(const Ramp& r, float t)
{
    // The clamp matters at t 1, which would otherwise index n, one past the last step. With 5
    // steps, t 0.5 gives 2.5 and so index 2.
    const int i = std::clamp(static_cast<int>(t * static_cast<float>(r.n)), 0, r.n - 1);
    return r.c[i];
}

void Put(Canvas& c, int x, int y, Rgba col)
{
    // x needs its own test: an x past the right edge would still index a valid pixel, but on the
    // next row.
    if (x < 0 || y < 0 || x >= c.w || y >= c.h) return;
    c.px[static_cast<size_t>(y) * c.w + x] = col;
}

Rgba Get(const Canvas& c, int x, int y)
{
    if (x < 0 || y < 0 || x >= c.w || y >= c.h) return CLEAR;
    return c.px[static_cast<size_t>(y) * c.w + x];
}

void Blend(Canvas& c, int x, int y, Rgba s)
{
    if (x < 0 || y < 0 || x >= c.w || y >= c.h || s.a == 0) return;
    Rgba& d = c.px[static_cast<size_t>(y) * c.w + x];
    // An empty destination takes the source unchanged, alpha included, so its leftover colour
    // never bleeds in.
    if (s.a == 255 || d.a == 0) {
        d = s;
        return;
    }
    const float sa = s.a / 255.0f, da = d.a / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    auto ch = [&](uint8_t sc, uint8_t dc) {
        // Straight-alpha colours are weighted by their alphas and divided by the combined alpha.
        // That divisor is above zero because a source with alpha 0 has already returned.
        return static_cast<uint8_t>(Clamp255((sc * sa + dc * da * (1.0f - sa)) / oa));
    };
    d = {ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b), static_cast<uint8_t>(Clamp255(oa * 255.0f))};
}

void Add(Canvas& c, int x, int y, Rgba s, float k)
{
    if (x < 0 || y < 0 || x >= c.w || y >= c.h || k <= 0.0f) return;
    Rgba& d = c.px[static_cast<size_t>(y) * c.w + x];
    if (d.a == 0) {
        // Light on an empty pixel: the light itself, its strength as alpha.
        const float m = std::max({s.r, s.g, s.b}) / 255.0f;
        // The brightest channel sets the alpha, so black light leaves an empty pixel empty.
        const float a = std::min(1.0f, k * m);
        if (a <= 0.0f) return;
        const float sc = std::min(1.0f, k) / std::max(a, 1e-3f);
        d = {static_cast<uint8_t>(Clamp255(s.r * sc * std::min(1.0f, k))),
             static_cast<uint8_t>(Clamp255(s.g * sc * std::min(1.0f, k))),
             static_cast<uint8_t>(Clamp255(s.b * sc * std::min(1.0f, k))),
             static_cast<uint8_t>(Clamp255(a * 255.0f))};
        return;
    }
    // Painted pixels keep their alpha and only brighten, saturating at 255: 200 plus 100 at k 0.8
    // gives 255.
    d.r = static_cast<uint8_t>(Clamp255(d.r + s.r * k));
    d.g = static_cast<uint8_t>(Clamp255(d.g + s.g * k));
    d.b = static_cast<uint8_t>(Clamp255(d.b + s.b * k));
}

void FillRect(Canvas& c, int x, int y, int w, int h, Rgba col)
{
    // Clipping happens here because the loop writes px directly, without Put. A rectangle wholly
    // outside leaves an empty range.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(c.w, x + w), y1 = std::min(c.h, y + h);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) c.px[static_cast<size_t>(yy) * c.w + xx] = col;
}

void BlendRect(Canvas& c, int x, int y, int w, int h, Rgba col)
{
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) Blend(c, xx, yy, col);
}

void StrokeRect(Canvas& c, int x, int y, int w, int h, Rgba col)
{
    HLine(c, x, x + w - 1, y, col);
    HLine(c, x, x + w - 1, y + h - 1, col);
    VLine(c, x, y, y + h - 1, col);
    VLine(c, x + w - 1, y, y + h - 1, col);
}

void HLine(Canvas& c, int x0, int x1, int y, Rgba col)
{
    if (x0 > x1) std::swap(x0, x1);
    for (int x = x0; x <= x1; ++x) Blend(c, x, y, col);
}

void VLine(Canvas& c, int x, int y0, int y1, Rgba col)
{
    if (y0 > y1) std::swap(y0, y1);
    for (int y = y0; y <= y1; ++y) Blend(c, x, y, col);
}

// Walks the pixels of a line from (x0, y0) to (x1, y1), both ends included.
template <typename Plot>
static void WalkLine(int x0, int y0, int x1, int y1, Plot plot)
{
    // Integer Bresenham with dy negated, so one error term serves all directions. From (0, 0) to
    // (3, 1), err starts at 2 and the walk plots (0,0), (1,0), (2,1), (3,1).
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(x0, y0);
        if (x0 == x1 && y0 == y1) break;
        // Both tests use this one saved value, so a single step can move diagonally.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Line(Canvas& c, int x0, int y0, int x1, int y1, Rgba col)
{
    WalkLine(x0, y0, x1, y1, [&](int x, int y) { Put(c, x, y, col); });
}

void BlendLine(Canvas& c, int x0, int y0, int x1, int y1, Rgba col)
{
    // The walk visits each pixel once, so a translucent colour does not build up on itself.
    WalkLine(x0, y0, x1, y1, [&](int x, int y) { Blend(c, x, y, col); });
}

void Disc(Canvas& c, float cx, float cy, float r, Rgba col)
{
    for (int y = static_cast<int>(floorf(cy - r)); y <= static_cast<int>(cy + r); ++y)
        for (int x = static_cast<int>(floorf(cx - r)); x <= static_cast<int>(cx + r); ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            // Put replaces, so a translucent colour here overwrites what lies below. Radius 1 at
            // (16, 16) covers four pixels, whose centres are 0.5 away on each axis.
            if (dx * dx + dy * dy <= r * r) Put(c, x, y, col);
        }
}

void BlendDisc(Canvas& c, float cx, float cy, float r, Rgba col)
{
    for (int y = static_cast<int>(floorf(cy - r)); y <= static_cast<int>(cy + r); ++y)
        for (int x = static_cast<int>(floorf(cx - r)); x <= static_cast<int>(cx + r); ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            if (dx * dx + dy * dy <= r * r) Blend(c, x, y, col);
        }
}

void Ring(Canvas& c, float cx, float cy, float r0, float r1, Rgba col)
{
    for (int y = static_cast<int>(floorf(cy - r1)); y <= static_cast<int>(cy + r1); ++y)
        for (int x = static_cast<int>(floorf(cx - r1)); x <= static_cast<int>(cx + r1); ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float d2 = dx * dx + dy * dy;
            if (d2 <= r1 * r1 && d2 >= r0 * r0) Blend(c, x, y, col);
        }
}

void FillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Rgba col)
{
    for (int y = static_cast<int>(floorf(cy - ry)); y <= static_cast<int>(cy + ry); ++y)
        for (int x = static_cast<int>(floorf(cx - rx)); x <= static_cast<int>(cx + rx); ++x) {
            // Dividing by the radii turns the ellipse into a unit circle.
            const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) Blend(c, x, y, col);
        }
}

void FillPolygon(Canvas& c, const float* xy, int points, Rgba col)
{
    float ymin = xy[1], ymax = xy[1];
    for (int i = 1; i < points; ++i) {
        ymin = std::min(ymin, xy[2 * i + 1]);
        ymax = std::max(ymax, xy[2 * i + 1]);
    }
    // Room for 32 crossings per scanline; the edge loop stops when it is full.
    float xs[32];
    for (int y = static_cast<int>(floorf(ymin)); y <= static_cast<int>(ymax); ++y) {
        const float sy = y + 0.5f;
        int n = 0;
        for (int i = 0; i < points && n < 32; ++i) {
            const float x0 = xy[2 * i], y0 = xy[2 * i + 1];
            const float x1 = xy[2 * ((i + 1) % points)], y1 = xy[2 * ((i + 1) % points) + 1];
            // The half-open test counts a vertex lying on the scanline once, not twice, and skips
            // horizontal edges, so y1 - y0 is never zero below.
            if ((y0 <= sy && y1 > sy) || (y1 <= sy && y0 > sy))
                xs[n++] = x0 + (sy - y0) / (y1 - y0) * (x1 - x0);
        }
        // Sorted crossings pair up as entry and exit. A span from 2.2 to 5.7 fills pixels 2 to 5,
        // whose centres lie inside it.
        std::sort(xs, xs + n);
        for (int i = 0; i + 1 < n; i += 2)
            for (int x = static_cast<int>(ceilf(xs[i] - 0.5f));
                 x <= static_cast<int>(floorf(xs[i + 1] - 0.5f)); ++x)
                Blend(c, x, y, col);
    }
}

void Glow(Canvas& c, float cx, float cy, float r, Rgba col, float k)
{
    for (int y = static_cast<int>(floorf(cy - r)); y <= static_cast<int>(cy + r); ++y)
        for (int x = static_cast<int>(floorf(cx - r)); x <= static_cast<int>(cx + r); ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float d = sqrtf(dx * dx + dy * dy) / r;
            // At half the radius the strength is a quarter of k. Add also paints empty pixels, so
            // a glow can extend a shape's silhouette.
            if (d < 1.0f) Add(c, x, y, col, k * (1.0f - d) * (1.0f - d));
        }
}

void Blit(Canvas& dst, const Canvas& src, int x, int y)
{
    // Transparent source pixels are copied too, so they erase what is under them.
    for (int yy = 0; yy < src.h; ++yy)
        for (int xx = 0; xx < src.w; ++xx)
            Put(dst, x + xx, y + yy, src.px[static_cast<size_t>(yy) * src.w + xx]);
}

void BlitOver(Canvas& dst, const Canvas& src, int x, int y)
{
    for (int yy = 0; yy < src.h; ++yy)
        for (int xx = 0; xx < src.w; ++xx)
            Blend(dst, x + xx, y + yy, src.px[static_cast<size_t>(yy) * src.w + xx]);
}

void Outline(Canvas& c, Rgba col)
{
    // Neighbours are read from this copy; reading c would let fresh outline pixels count as solid
    // and spread the outline right and down.
    const Canvas src = c;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            // Alpha 40 or less counts as empty, so faint pixels beside a solid one are
            // overwritten. Only the four direct neighbours are tested, not diagonals.
            if (Get(src, x, y).a > 40) continue;
            const bool edge = Get(src, x - 1, y).a > 40 || Get(src, x + 1, y).a > 40 ||
                              Get(src, x, y - 1).a > 40 || Get(src, x, y + 1).a > 40;
            if (edge) Put(c, x, y, col);
        }
}

int32_t CountPainted(const Canvas& c, int x, int y, int w, int h)
{
    int32_t n = 0;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (Get(c, xx, yy).a > 0) ++n;
    return n;
}

uint32_t Hash3(uint32_t a, uint32_t b, uint32_t c)
{
    // Each input has its own multiplier, so swapping arguments changes the hash. Unsigned overflow
    // wraps by definition, which keeps results equal on all machines.
    uint32_t h =
        a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

float Hash01(uint32_t a, uint32_t b, uint32_t c)
{
    // The top 24 bits fit a float exactly, so the result stays below 1; converting all 32 could
    // round up to 1.
    return (Hash3(a, b, c) >> 8) * (1.0f / 16777216.0f);
}

float ValueNoise(float x, float y, uint32_t seed)
{
    // floorf, unlike a cast, keeps negative cells right: -0.3 lies in cell -1 with fraction 0.7.
    const float fx = floorf(x), fy = floorf(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // This easing has zero slope at both ends, which hides the cell borders: 0.25 becomes about
    // 0.156.
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const auto v = [&](int i, int j) {
        return Hash01(static_cast<uint32_t>(ix + i), static_cast<uint32_t>(iy + j), seed);
    };
    const float a = v(0, 0) + (v(1, 0) - v(0, 0)) * tx;
    const float b = v(0, 1) + (v(1, 1) - v(0, 1)) * tx;
    return a + (b - a) * ty;
}

float Fbm(float x, float y, uint32_t seed, int octaves)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += ValueNoise(x, y, seed + 101u * static_cast<uint32_t>(i)) * amp;
        norm += amp;
        // The uneven scale and the offsets keep the octaves' grids from lining up.
        x = x * 2.03f + 17.1f;
        y = y * 2.03f + 5.7f;
        amp *= 0.5f;
    }
    // Dividing by the summed weights, 0.875 for three octaves, restores the 0..1 range. At least
    // one octave is needed, or this is 0 / 0.
    return sum / norm;
}

float Bayer4(int x, int y)
{
    static const int m[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    // The mask also wraps negative coordinates, -1 to 3. The half step keeps thresholds between
    // 1/32 and 31/32, never 0 or 1.
    return (m[(y & 3) * 4 + (x & 3)] + 0.5f) / 16.0f;
}

// The state must start non-zero, since zero maps to itself and would repeat forever.
uint32_t Rng::Next()
{
    // xorshift32: tiny and identical everywhere
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

float Rng::Unit()
{
    return (Next() >> 8) * (1.0f / 16777216.0f);
}

int Rng::Range(int lo, int hi)
{
    // Range(3, 7) adds a remainder of 0 to 4 to 3. hi must not be below lo: at lo - 1 the divisor
    // would be zero.
    return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1));
}
