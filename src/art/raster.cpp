// raster.cpp — drawing primitives of the screen pictures (korvane_screenart and the
// game's drawn animations).
#include "art/raster.h"

#include <cmath>  // sqrtf, floorf, atan2f, cosf, sinf

#include "base/utf8.h"  // DecodeUtf8, Utf8GlyphCount: the block texts are UTF-8

// Shapes are drawn by walking the box of pixels around them, working out how much of each pixel is
// covered, and passing that to Blend, which clips and writes; Glow adds light through AddLight
// instead. Noise is built up from an integer hash of lattice points, so equal arguments give equal
// pictures. Block text is decoded character by character into rows of bits for a letter and its
// accent, then painted cell by cell through the same blending. The lookup tables for letters and
// accents are built on first use and only read afterwards, while the raster belongs to the caller
// and is written without a lock. RasterToBytes comes last, once the float picture is complete.
Rgba Mix(Rgba a, Rgba b, float t)
{
    // t is not clamped here, so the callers keep it in 0..1; outside that range the result would
    // run past either colour.
    return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
}
Rgba WithAlpha(Rgba c, float a)
{
    return Rgba{c.r, c.g, c.b, a};
}

// The sizes are widened before the multiplication, so the product is not formed in int. Neither
// may be negative, as the cast would make it huge.
Raster::Raster(int w, int h, Rgba fill) : width(w), height(h), px((size_t)w * (size_t)h, fill) {}

static float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

void Blend(Raster& r, int x, int y, Rgba c, float k)
{
    // At does no bounds check, so this test is what lets the shapes loop over boxes that hang over
    // the raster's edge.
    if (x < 0 || y < 0 || x >= r.width || y >= r.height) return;
    const float a = Clamp01(c.a * k);
    if (a <= 0.0f) return;
    Rgba& d = r.At(x, y);
    // Straight alpha needs each colour weighted by its own share of the result. With a = 0.5 over
    // a pixel of alpha 0.5, outA is 0.75, so the new colour counts 0.5 / 0.75 = 2/3 and the old
    // one 1/3. Over an opaque pixel outA is 1 and this is a plain mix.
    const float outA = a + d.a * (1.0f - a);
    if (outA <= 0.0f) return;
    d.r = (c.r * a + d.r * d.a * (1.0f - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1.0f - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1.0f - a)) / outA;
    // Alpha is stored last because the three colour lines above still need the old d.a.
    d.a = outA;
}

void AddLight(Raster& r, int x, int y, Rgba c, float k)
{
    if (x < 0 || y < 0 || x >= r.width || y >= r.height || k <= 0.0f) return;
    Rgba& d = r.At(x, y);
    // Each channel saturates at 1, so overlapping lights brighten towards white instead of leaving
    // the range.
    d.r = Clamp01(d.r + c.r * k);
    d.g = Clamp01(d.g + c.g * k);
    d.b = Clamp01(d.b + c.b * k);
    const float a = Clamp01(c.a * k);
    // Alpha is only ever raised: light on a transparent pixel becomes visible, and an opaque pixel
    // stays opaque.
    if (d.a < a) d.a = a;
}

void FillRect(Raster& r, int x, int y, int w, int h, Rgba c)
{
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++) Blend(r, i, j, c);
}

void FillRectGradient(Raster& r, int x, int y, int w, int h, Rgba top, Rgba bottom)
{
    for (int j = y; j < y + h; j++) {
        // Dividing by h - 1 gives the last row exactly the bottom colour: for h = 5 the rows get
        // 0, 0.25, 0.5, 0.75 and 1. A single row takes the top colour, which avoids a division by
        // zero.
        const Rgba c = Mix(top, bottom, h > 1 ? (float)(j - y) / (float)(h - 1) : 0.0f);
        for (int i = x; i < x + w; i++) Blend(r, i, j, c);
    }
}

// Signed distance to a rounded rectangle (negative inside).
static float RoundRectDistance(float px, float py, float x, float y, float w, float h, float rad)
{
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    // qx and qy measure how far the point lies beyond the rectangle shrunk by rad on each side;
    // fabsf folds the four corners into one. rad should be at most half the shorter side. For a
    // 100 x 50 rectangle with rad 10, the middle of the right edge has qx = 10 and qy = -15, which
    // gives 10 + 0 - 10 = 0, on the edge; the centre gives -15 - 10 = -25.
    const float qx = fabsf(px - cx) - (w * 0.5f - rad);
    const float qy = fabsf(py - cy) - (h * 0.5f - rad);
    const float ox = qx > 0.0f ? qx : 0.0f, oy = qy > 0.0f ? qy : 0.0f;
    // Non-zero only when both q values are negative; without it every point of the inner rectangle
    // would report the same distance, -rad.
    const float inside = (qx > qy ? qx : qy) < 0.0f ? (qx > qy ? qx : qy) : 0.0f;
    return sqrtf(ox * ox + oy * oy) + inside - rad;
}

void FillRoundRect(Raster& r, float x, float y, float w, float h, float radius, Rgba c)
{
    // The box is a pixel larger on each side to catch the soft edge. floorf is used because a cast
    // alone would round negative coordinates towards zero.
    for (int j = (int)floorf(y) - 1; j <= (int)(y + h) + 1; j++)
        for (int i = (int)floorf(x) - 1; i <= (int)(x + w) + 1; i++) {
            const float d = RoundRectDistance((float)i + 0.5f, (float)j + 0.5f, x, y, w, h, radius);
            // Coverage falls from 1 to 0 across one pixel centred on the edge: d = -0.5 is full, 0
            // is half, 0.5 is none.
            Blend(r, i, j, c, Clamp01(0.5f - d));
        }
}

void StrokeRoundRect(Raster& r, float x, float y, float w, float h, float radius, float width,
                     Rgba c)
{
    for (int j = (int)floorf(y) - 2; j <= (int)(y + h) + 2; j++)
        for (int i = (int)floorf(x) - 2; i <= (int)(x + w) + 2; i++) {
            const float d =
                fabsf(RoundRectDistance((float)i + 0.5f, (float)j + 0.5f, x, y, w, h, radius));
            // The stroke straddles the outline, half its width on each side. With width 3 the
            // coverage is 2 - d: full up to 1 pixel from the outline, gone at 2.
            Blend(r, i, j, c, Clamp01(width * 0.5f + 0.5f - d));
        }
}

void FillDisc(Raster& r, float cx, float cy, float radius, Rgba c)
{
    for (int j = (int)floorf(cy - radius) - 1; j <= (int)(cy + radius) + 1; j++)
        for (int i = (int)floorf(cx - radius) - 1; i <= (int)(cx + radius) + 1; i++) {
            const float dx = (float)i + 0.5f - cx, dy = (float)j + 0.5f - cy;
            // A disc of radius 10 is full up to 9.5 pixels from its centre, half covered at 10 and
            // empty from 10.5.
            Blend(r, i, j, c, Clamp01(radius + 0.5f - sqrtf(dx * dx + dy * dy)));
        }
}

void FillDiscGradient(Raster& r, float cx, float cy, float radius, Rgba top, Rgba bottom)
{
    for (int j = (int)floorf(cy - radius) - 1; j <= (int)(cy + radius) + 1; j++) {
        // The colour depends on the row alone, so it is mixed once per row. The clamp covers the
        // margin rows above and below the disc, where the ratio leaves 0..1.
        const Rgba c = Mix(top, bottom, Clamp01(((float)j - (cy - radius)) / (2.0f * radius)));
        for (int i = (int)floorf(cx - radius) - 1; i <= (int)(cx + radius) + 1; i++) {
            const float dx = (float)i + 0.5f - cx, dy = (float)j + 0.5f - cy;
            Blend(r, i, j, c, Clamp01(radius + 0.5f - sqrtf(dx * dx + dy * dy)));
        }
    }
}

void StrokeRing(Raster& r, float cx, float cy, float radius, float width, Rgba c)
{
    const float outer = radius + width;
    for (int j = (int)floorf(cy - outer) - 1; j <= (int)(cy + outer) + 1; j++)
        for (int i = (int)floorf(cx - outer) - 1; i <= (int)(cx + outer) + 1; i++) {
            const float dx = (float)i + 0.5f - cx, dy = (float)j + 0.5f - cy;
            // The distance is taken to the circle itself, not to the centre, which leaves the
            // middle of the ring empty.
            const float d = fabsf(sqrtf(dx * dx + dy * dy) - radius);
            Blend(r, i, j, c, Clamp01(width * 0.5f + 0.5f - d));
        }
}

void StrokeArc(Raster& r, float cx, float cy, float radius, float width, float a0, float a1, Rgba c)
{
    const float outer = radius + width;
    for (int j = (int)floorf(cy - outer) - 1; j <= (int)(cy + outer) + 1; j++)
        for (int i = (int)floorf(cx - outer) - 1; i <= (int)(cx + outer) + 1; i++) {
            const float dx = (float)i + 0.5f - cx, dy = (float)j + 0.5f - cy;
            // atan2f returns -pi..pi, so the angle is shifted by whole turns into a0..a0 + 2 pi;
            // one comparison with a1 then suffices, even for an arc across the seam. With a0 = 3
            // and a1 = 4, a pixel at -2.5 becomes 3.78 and is drawn. An a1 below a0 draws nothing.
            float a = atan2f(dy, dx);
            while (a < a0) a += 6.2831853f;
            while (a > a0 + 6.2831853f) a -= 6.2831853f;
            // The ends of the arc are cut hard at the angle; only the inner and outer edges are
            // softened.
            if (a > a1) continue;
            const float d = fabsf(sqrtf(dx * dx + dy * dy) - radius);
            Blend(r, i, j, c, Clamp01(width * 0.5f + 0.5f - d));
        }
}

void StrokeLine(Raster& r, float x0, float y0, float x1, float y1, float width, Rgba c)
{
    const float half = width * 0.5f;
    const float minX = (x0 < x1 ? x0 : x1) - half - 1.0f, maxX = (x0 > x1 ? x0 : x1) + half + 1.0f;
    const float minY = (y0 < y1 ? y0 : y1) - half - 1.0f, maxY = (y0 > y1 ? y0 : y1) + half + 1.0f;
    const float vx = x1 - x0, vy = y1 - y0;
    const float len2 = vx * vx + vy * vy;
    for (int j = (int)floorf(minY); j <= (int)maxY; j++)
        for (int i = (int)floorf(minX); i <= (int)maxX; i++) {
            const float px = (float)i + 0.5f - x0, py = (float)j + 0.5f - y0;
            // t is the place of the nearest point along the line, 0 at the start and 1 at the end.
            // A line of no length keeps t = 0 and is drawn as a dot.
            float t = len2 > 0.0f ? (px * vx + py * vy) / len2 : 0.0f;
            // Clamping t to the segment gives round ends. For a line from (0, 0) to (10, 0) of
            // width 6, a pixel centre at (12.5, 0.5) has t = 1.25, cut to 1; its distance is then
            // 2.55 and its coverage 3.5 - 2.55 = 0.95.
            t = Clamp01(t);
            const float dx = px - vx * t, dy = py - vy * t;
            Blend(r, i, j, c, Clamp01(half + 0.5f - sqrtf(dx * dx + dy * dy)));
        }
}

static bool InsidePolygon(const float* xy, int n, float x, float y)
{
    bool in = false;
    // j trails i by one and starts at the last point, so the closing edge is tested too and the
    // first point need not be repeated.
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
        // A ray to the right flips the state at each edge it crosses. Comparing both ends with the
        // same strict test counts a shared corner consistently, and rejects level edges before the
        // division by yj - yi.
        if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi)) in = !in;
    }
    return in;
}

void FillPolygon(Raster& r, const float* xy, int points, Rgba c)
{
    // At least one point is needed, as the box starts from the first; xy holds x, y pairs, 2 *
    // points floats.
    float minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
    for (int i = 1; i < points; i++) {
        minX = fminf(minX, xy[2 * i]);
        maxX = fmaxf(maxX, xy[2 * i]);
        minY = fminf(minY, xy[2 * i + 1]);
        maxY = fmaxf(maxY, xy[2 * i + 1]);
    }
    for (int j = (int)floorf(minY); j <= (int)maxY; j++)
        for (int i = (int)floorf(minX); i <= (int)maxX; i++) {
            int hits = 0;
            // The samples lie at 0.125, 0.375, 0.625 and 0.875 of the pixel in each direction. If
            // 6 of the 16 are inside, the pixel gets a coverage of 0.375.
            for (int sy = 0; sy < 4; sy++)
                for (int sx = 0; sx < 4; sx++)
                    hits += InsidePolygon(xy, points, (float)i + 0.125f + 0.25f * (float)sx,
                                          (float)j + 0.125f + 0.25f * (float)sy)
                                ? 1
                                : 0;
            if (hits) Blend(r, i, j, c, (float)hits / 16.0f);
        }
}

void FillStar(Raster& r, float cx, float cy, float outer, float inner, int spikes, float rotation,
              Rgba c)
{
    // Room for 32 points of two floats, which is why n is capped at 32, the points of 16 spikes.
    float xy[64];
    const int n = spikes * 2 > 32 ? 32 : spikes * 2;
    for (int i = 0; i < n; i++) {
        // Tips and notches alternate every pi / spikes. The quarter turn taken off points the
        // first tip upwards, since y grows downwards: with 5 spikes and no rotation, tips fall at
        // -90, -18, 54 degrees and so on.
        const float a = rotation + 3.14159265f * (float)i / (float)spikes - 1.5707963f;
        const float rad = (i % 2 == 0) ? outer : inner;
        xy[2 * i] = cx + cosf(a) * rad;
        xy[2 * i + 1] = cy + sinf(a) * rad;
    }
    FillPolygon(r, xy, n, c);
}

void Glow(Raster& r, float cx, float cy, float radius, Rgba c, float intensity, float falloff)
{
    for (int j = (int)floorf(cy - radius); j <= (int)(cy + radius); j++) {
        // AddLight clips as well; skipping here saves the square root and the power for pixels off
        // the raster.
        if (j < 0 || j >= r.height) continue;
        for (int i = (int)floorf(cx - radius); i <= (int)(cx + radius); i++) {
            if (i < 0 || i >= r.width) continue;
            const float dx = (float)i + 0.5f - cx, dy = (float)j + 0.5f - cy;
            const float d = sqrtf(dx * dx + dy * dy) / radius;
            // Past this test 1 - d is positive, which powf needs for a fractional falloff. With
            // falloff 2, a pixel at half the radius gets a quarter of the intensity.
            if (d >= 1.0f) continue;
            AddLight(r, i, j, c, intensity * powf(1.0f - d, falloff));
        }
    }
}

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c)
{
    // Each argument has its own multiplier, so swapping two of them changes the result, and the
    // offsets make a zero b or c contribute too. Unsigned arithmetic wraps by definition, so the
    // value is the same everywhere. Changing a constant or a shift changes every picture drawn
    // from it.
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
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, still
    // below 1; converting all 32 bits could round up to 1.
    return (float)(Hash(a, b, c) >> 8) / 16777216.0f;
}

float ValueNoise(float x, float y, uint32_t seed)
{
    // floorf keeps the lattice even across zero: x = -0.25 lies in cell -1 at 0.75, where a cast
    // would put it in cell 0.
    const float fx = floorf(x), fy = floorf(y);
    const int ix = (int)fx, iy = (int)fy;
    float tx = x - fx, ty = y - fy;
    // This easing has no slope at 0 and 1, so neighbouring cells join without a visible crease;
    // 0.25 becomes 0.15625.
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const float a = Hash01((uint32_t)ix, (uint32_t)iy, seed),
                b = Hash01((uint32_t)(ix + 1), (uint32_t)iy, seed);
    const float c = Hash01((uint32_t)ix, (uint32_t)(iy + 1), seed),
                d = Hash01((uint32_t)(ix + 1), (uint32_t)(iy + 1), seed);
    // Mixes along x on the cell's upper and lower edges, then between the two by ty; the result
    // stays within the four corner values.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Fbm(float x, float y, uint32_t seed, int octaves)
{
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int o = 0; o < octaves; o++) {
        // Each octave has its own seed, so the layers do not repeat one another's pattern.
        sum += ValueNoise(x, y, seed + (uint32_t)o * 101u) * amp;
        norm += amp;
        // The frequency roughly doubles; the odd factor and the shift keep the octaves' lattice
        // points from lining up.
        x = x * 2.03f + 17.1f;
        y = y * 2.03f - 5.3f;
        amp *= 0.5f;
    }
    // Dividing by the summed weights keeps the result in the range of one layer: three octaves
    // weigh 0.5 + 0.25 + 0.125 = 0.875. At least one octave is needed, or this is 0 / 0.
    return sum / norm;
}

//----------------------------------------------------------------------------------
// 5 x 7 block lettering
//----------------------------------------------------------------------------------

namespace {
struct GlyphDef {
    char ch;
    const char* rows;  // 7 rows of 5 cells, '#' lit
};
// The table builder reads 35 cells from each string, so a new entry needs exactly that many, and a
// character below 128. The order of the entries is free.
constexpr GlyphDef GLYPHS[] = {
    {'A', ".###.#...##...#######...##...##...#"},  {'B', "####.#...#####.#...##...##...#####."},
    {'C', ".###.#...##....#....#....#...#.###."},  {'D', "####.#...##...##...##...##...#####."},
    {'E', "######....####.#....#....#....#####"},  {'F', "######....####.#....#....#....#...."},
    {'G', ".###.#...##....#.####...##...#.####"},  {'H', "#...##...#######...##...##...##...#"},
    {'I', ".###...#....#....#....#....#...###."},  {'J', "..###...#....#....#....#.#..#..##.."},
    {'K', "#...##..#.#.#..##...#.#..#..#.#...#"},  {'L', "#....#....#....#....#....#....#####"},
    {'M', "#...###.###.#.##.#.##...##...##...#"},  {'N', "#...###..##.#.##..###...##...##...#"},
    {'O', ".###.#...##...##...##...##...#.###."},  {'P', "####.#...##...#####.#....#....#...."},
    {'Q', ".###.#...##...##...##.#.##..#..##.#"},  {'R', "####.#...##...#####.#.#..#..#.#...#"},
    {'S', ".#####....#.....###.....#....#####."},  {'T', "#####..#....#....#....#....#....#.."},
    {'U', "#...##...##...##...##...##...#.###."},  {'V', "#...##...##...##...##...#.#.#...#.."},
    {'W', "#...##...##...##.#.##.#.###.###...#"},  {'X', "#...##...#.#.#...#...#.#.#...##...#"},
    {'Y', "#...##...#.#.#...#....#....#....#.."},  {'Z', "#####....#...#...#...#...#....#####"},
    {'0', ".###.#...##..###.#.###..##...#.###."},  {'1', "..#...##....#....#....#....#...###."},
    {'2', ".###.#...#....#...#...#...#...#####"},  {'3', "#####...#...#.....#.....##...#.###."},
    {'4', "...#...##..#.#.#..#.#####...#....#."},  {'5', "######....####.....#....##...#.###."},
    {'6', "..##..#...#....####.#...##...#.###."},  {'7', "#####....#...#...#...#....#....#..."},
    {'8', ".###.#...##...#.###.#...##...#.###."},  {'9', ".###.#...##...#.####....#...#..##.."},
    {'.', "..........................##...##.."},  {',', ".....................##....#...#..."},
    {':', ".....##...##........##...##........"},  {'!', "..#....#....#....#....#.........#.."},
    {'?', ".###.#...#....#...#...#.........#.."},  {'-', "...............###................."},
    {'+', ".......#....#..#####..#....#......."},  {'&', ".##..#..#.#.#...#...#.#.##..#..##.#"},
    {'\'', "..#....#...#......................."}, {'/', "....#....#...#...#...#...#....#...."},
    {'(', "...#...#...#....#....#.....#.....#."},  {')', ".#.....#.....#....#....#...#...#..."},
    {'#', ".#.#..#.#.#####.#.#.#####.#.#..#.#."},  {'@', ".###.#...##.####.#.##.####.....###."},
    {'*', ".....#.#.#.###.#####.###.#.#.#....."},  {'=', "..........#####.....#####.........."},
};
}  // namespace

namespace {
struct GlyphTable {
    uint8_t rows[128][7] = {};
    GlyphTable()
    {
        for (const GlyphDef& g : GLYPHS) {
            for (int row = 0; row < 7; row++) {
                // The leftmost cell becomes bit 4 (16) and the rightmost bit 0: ".###." gives 8 +
                // 4 + 2 = 14 and "#...#" gives 17.
                uint8_t bits = 0;
                for (int col = 0; col < 5; col++)
                    if (g.rows[row * 5 + col] == '#') bits |= (uint8_t)(16 >> col);
                rows[(int)g.ch][row] = bits;
            }
        }
    }
};
}  // namespace

const uint8_t* BlockGlyph(char ch)
{
    // Built on first use, once even when several threads draw (the tool's workers, the
    // game's start-up decoder and an animation's drawing worker).
    static const GlyphTable table;
    if (ch >= 'a' && ch <= 'z') ch = (char)(ch - 32);
    // Keeps the index below inside the 128 rows whether char is signed or not: bytes from 128 up
    // are either negative, caught by the first test, or caught by the second. A space ends here
    // too.
    if (ch <= ' ' || (unsigned char)ch >= 128) return nullptr;
    // The list is searched because a character outside the face has all-zero rows in the table,
    // which do not tell it apart. The pointer returned stays valid, as the table is static.
    for (const GlyphDef& g : GLYPHS)
        if (g.ch == ch) return table.rows[(int)ch];
    return nullptr;
}

namespace {

// The accents of the six languages' capitals: two rows of five cells each, drawn over
// the letter with a row of space between (the cedilla under it, touching).
enum BlockMark : int {
    // These values index MARKS and the table built from it, so both must keep the same order.
    MARK_ACUTE,
    MARK_GRAVE,
    MARK_CIRCUMFLEX,
    MARK_TILDE,
    MARK_DIAERESIS,
    MARK_CEDILLA,
    MARK_COUNT
};
struct MarkDef {
    // -3 puts the mark on rows -3 and -2 and leaves row -1 blank; 7 puts it directly below the
    // last row.
    int firstRow;      // the letter's rows are 0..6
    const char* rows;  // 2 rows of 5 cells, '#' lit
};
constexpr MarkDef MARKS[MARK_COUNT] = {
    {-3, "...#...#.."}, {-3, ".#.....#.."}, {-3, "..#...#.#."},
    {-3, ".##.##..#."}, {-3, ".....#.#.."}, {7, "..#...##.."},
};

// Latin-1's accented capitals (U+00C0..U+00DC) as a letter of the face and a mark; the
// small ones (U+00E0..U+00FC) are drawn as these, as a..z are drawn as A..Z.
struct AccentedDef {
    uint32_t code;
    char letter;
    BlockMark mark;
};
// A code not listed, such as 0xC5, gets no rows and is left blank in the text.
constexpr AccentedDef ACCENTED[] = {
    {0xC0, 'A', MARK_GRAVE},      {0xC1, 'A', MARK_ACUTE},      {0xC2, 'A', MARK_CIRCUMFLEX},
    {0xC3, 'A', MARK_TILDE},      {0xC4, 'A', MARK_DIAERESIS},  {0xC7, 'C', MARK_CEDILLA},
    {0xC8, 'E', MARK_GRAVE},      {0xC9, 'E', MARK_ACUTE},      {0xCA, 'E', MARK_CIRCUMFLEX},
    {0xCB, 'E', MARK_DIAERESIS},  {0xCC, 'I', MARK_GRAVE},      {0xCD, 'I', MARK_ACUTE},
    {0xCE, 'I', MARK_CIRCUMFLEX}, {0xCF, 'I', MARK_DIAERESIS},  {0xD1, 'N', MARK_TILDE},
    {0xD2, 'O', MARK_GRAVE},      {0xD3, 'O', MARK_ACUTE},      {0xD4, 'O', MARK_CIRCUMFLEX},
    {0xD5, 'O', MARK_TILDE},      {0xD6, 'O', MARK_DIAERESIS},  {0xD9, 'U', MARK_GRAVE},
    {0xDA, 'U', MARK_ACUTE},      {0xDB, 'U', MARK_CIRCUMFLEX}, {0xDC, 'U', MARK_DIAERESIS},
};

struct MarkTable {
    uint8_t rows[MARK_COUNT][2] = {};
    MarkTable()
    {
        for (int m = 0; m < MARK_COUNT; m++)
            for (int row = 0; row < 2; row++)
                for (int col = 0; col < 5; col++)
                    if (MARKS[m].rows[row * 5 + col] == '#') rows[m][row] |= (uint8_t)(16 >> col);
    }
};

}  // namespace

BlockLetter ReadBlockLetter(const char* text, int* length)
{
    static const MarkTable marks;  // built once, as the glyph table
    int32_t bytes = 1;
    uint32_t code = DecodeUtf8(text, &bytes);
    *length = (int)bytes;
    BlockLetter letter;
    if (code < 128) {
        letter.rows = BlockGlyph((char)code);
        return letter;
    }
    // Small letters lie 0x20 above their capitals: 0xE9 becomes 0xC9, an E with an acute. 0xF7 is
    // the division sign in the middle of the range, not a letter, so it is left as it is.
    if (code >= 0xE0 && code <= 0xFC && code != 0xF7) code -= 0x20;
    for (const AccentedDef& a : ACCENTED) {
        if (a.code != code) continue;
        letter.rows = BlockGlyph(a.letter);
        letter.mark = marks.rows[a.mark];
        letter.markRow = MARKS[a.mark].firstRow;
        break;
    }
    // For an unlisted code the rows are still null here, but *length is set, so a caller can step
    // over the character.
    return letter;
}

int BlockTextGlyphs(const char* text)
{
    return (int)Utf8GlyphCount(text);
}

int BlockFaceHasEvery(const char* text)
{
    int length = 1;
    for (; *text != '\0'; text += length) {
        const BlockLetter letter = ReadBlockLetter(text, &length);
        // A space has null rows as well, so it is let through by name. An empty text passes.
        if (*text != ' ' && letter.rows == nullptr) return 0;
    }
    return 1;
}

int BlockTextWidth(const char* text, int cell)
{
    const int n = BlockTextGlyphs(text);
    // Each glyph takes five cells and a gap, and the last gap is dropped: 3 glyphs at cell 2 give
    // 36 - 2 = 34 pixels. Without the test an empty text would be -cell wide.
    return n > 0 ? n * 6 * cell - cell : 0;
}

void DrawBlockText(Raster& r, int x, int y, const char* text, int cell, Rgba top, Rgba bottom,
                   int outline, Rgba outlineColour)
{
    // One lit cell at (col, row) of the glyph at gx; the gradient runs over the letter's
    // seven rows, and a mark above or under takes the colour of the nearer end.
    const auto cellAt = [&](int pass, int gx, int col, int row) {
        const int px = gx + col * cell, py = y + row * cell;
        if (pass == 0) {
            FillRect(r, px - outline, py - outline, cell + 2 * outline, cell + 2 * outline,
                     outlineColour);
            return;
        }
        for (int j = 0; j < cell; j++) {
            // At cell 4 the divisor is 27, so the first pixel row gets 0 and the last, 6 * 4 + 3,
            // gets 1. The clamp serves the marks: row -3 would be negative and row 7 above 1.
            const float t = Clamp01((float)(row * cell + j) / (float)(7 * cell - 1));
            const Rgba c = Mix(top, bottom, t);
            for (int i = 0; i < cell; i++) Blend(r, px + i, py + j, c);
        }
    };
    // The whole text is outlined before any letter is filled; done letter by letter, an outline
    // could cover the edge of the letter before it. Without an outline only the fill pass runs.
    for (int pass = outline > 0 ? 0 : 1; pass < 2; pass++) {
        int length = 1;
        // k counts glyphs and sets the position, at counts bytes and finds the next character.
        // Both advance on continue, so an unknown character keeps its empty place.
        for (int k = 0, at = 0; text[at] != '\0'; k++, at += length) {
            const BlockLetter g = ReadBlockLetter(text + at, &length);
            if (g.rows == nullptr) continue;
            const int gx = x + k * 6 * cell;
            for (int row = 0; row < 7; row++)
                for (int col = 0; col < 5; col++)
                    if (g.rows[row] & (16 >> col)) cellAt(pass, gx, col, row);
            if (g.mark == nullptr) continue;
            for (int row = 0; row < 2; row++)
                for (int col = 0; col < 5; col++)
                    if (g.mark[row] & (16 >> col)) cellAt(pass, gx, col, g.markRow + row);
        }
    }
}

void DrawBlockTextCentred(Raster& r, int cy, const char* text, int cell, Rgba top, Rgba bottom,
                          int outline, Rgba outlineColour)
{
    // Only the seven letter rows are centred; accents and outline stick out beyond them. "THE END"
    // at cell 5 is 205 pixels wide, so on a 640-pixel raster it starts at x = 217, and with cy =
    // 250 at y = 250 - 17 = 233.
    DrawBlockText(r, (r.width - BlockTextWidth(text, cell)) / 2, cy - 7 * cell / 2, text, cell, top,
                  bottom, outline, outlineColour);
}

void RasterToBytes(const Raster& r, unsigned char* out, int channels)
{
    for (size_t i = 0; i < r.px.size(); i++) {
        const Rgba& p = r.px[i];
        unsigned char* d = &out[i * (size_t)channels];
        // Adding 0.5 rounds to the nearest value, as the cast cuts the fraction: 0.5 becomes 128.
        // The clamp must come first, because converting a float outside the byte's range is
        // undefined.
        d[0] = (unsigned char)(Clamp01(p.r) * 255.0f + 0.5f);
        d[1] = (unsigned char)(Clamp01(p.g) * 255.0f + 0.5f);
        d[2] = (unsigned char)(Clamp01(p.b) * 255.0f + 0.5f);
        if (channels == 4) d[3] = (unsigned char)(Clamp01(p.a) * 255.0f + 0.5f);
    }
}
