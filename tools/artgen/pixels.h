// pixels.h — the art generator's own RGBA canvas and drawing primitives: pixels,
// rectangles, lines, discs, polygons, blits, colour ramps and hash noise. Pure C++
// (no raylib), so the drawing routines run and are tested without any library.
#pragma once

#include <cstdint>  // uint8_t, uint32_t, int32_t
#include <vector>   // std::vector (one canvas per picture)

struct Rgba {
    uint8_t r, g, b, a;
};

constexpr Rgba CLEAR = {0, 0, 0, 0};

// A picture in memory, row-major, top-left origin; alpha is straight (not premultiplied).
struct Canvas {
    int32_t w = 0, h = 0;
    std::vector<Rgba> px;
};

Canvas MakeCanvas(int32_t w, int32_t h, Rgba fill = CLEAR);

//--------------------------------------------------------------------------------
// Colours
//--------------------------------------------------------------------------------
Rgba Rgb(int r, int g, int b, int a = 255);
Rgba Mix(Rgba a, Rgba b, float t);  // t 0 gives a, 1 gives b (alpha mixed too)
Rgba Shade(Rgba c, float k);        // multiplies r, g, b by k (clamped), alpha kept
Rgba WithAlpha(Rgba c, int a);
Rgba Hsv(float hDeg, float s, float v, int a = 255);

// A ramp of colours from dark to light; pixel art picks discrete steps from it.
struct Ramp {
    Rgba c[6];
    int32_t n;
};
Ramp MakeRamp(Rgba dark, Rgba mid, Rgba light, int32_t steps);
Rgba RampAt(const Ramp& r, float t);  // t 0..1 quantised to one of the n steps

//--------------------------------------------------------------------------------
// Pixels and shapes (everything clips at the canvas edges)
//--------------------------------------------------------------------------------
void Put(Canvas& c, int x, int y, Rgba col);           // overwrite
void Blend(Canvas& c, int x, int y, Rgba col);         // source-over
void Add(Canvas& c, int x, int y, Rgba col, float k);  // additive light, k scales col
Rgba Get(const Canvas& c, int x, int y);               // CLEAR outside
void FillRect(Canvas& c, int x, int y, int w, int h, Rgba col);
void BlendRect(Canvas& c, int x, int y, int w, int h, Rgba col);
void StrokeRect(Canvas& c, int x, int y, int w, int h, Rgba col);
void HLine(Canvas& c, int x0, int x1, int y, Rgba col);
void VLine(Canvas& c, int x, int y0, int y1, Rgba col);
void Line(Canvas& c, int x0, int y0, int x1, int y1, Rgba col);
void BlendLine(Canvas& c, int x0, int y0, int x1, int y1, Rgba col);
void Disc(Canvas& c, float cx, float cy, float r, Rgba col);
void BlendDisc(Canvas& c, float cx, float cy, float r, Rgba col);
void Ring(Canvas& c, float cx, float cy, float r0, float r1, Rgba col);
void FillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Rgba col);
void FillPolygon(Canvas& c, const float* xy, int points, Rgba col);  // xy pairs, even-odd
// Soft additive glow: colour falls off as (1 - d / r)^2 from the centre.
void Glow(Canvas& c, float cx, float cy, float r, Rgba col, float k);
// Copies src onto dst at (x, y): Blit overwrites, BlitOver composites.
void Blit(Canvas& dst, const Canvas& src, int x, int y);
void BlitOver(Canvas& dst, const Canvas& src, int x, int y);
// Dark 1-pixel outline around every opaque pixel that borders transparency.
void Outline(Canvas& c, Rgba col);
// Number of pixels with alpha above 0 inside a rectangle.
int32_t CountPainted(const Canvas& c, int x, int y, int w, int h);

//--------------------------------------------------------------------------------
// Deterministic noise (no library generator: the bytes must match on every machine)
//--------------------------------------------------------------------------------
uint32_t Hash3(uint32_t a, uint32_t b, uint32_t c);
float Hash01(uint32_t a, uint32_t b, uint32_t c);         // 0..1
float ValueNoise(float x, float y, uint32_t seed);        // smooth, 0..1
float Fbm(float x, float y, uint32_t seed, int octaves);  // 0..1
// 4 x 4 ordered-dither threshold in 0..1 for pixel (x, y).
float Bayer4(int x, int y);

struct Rng {
    uint32_t s;
    uint32_t Next();
    float Unit();               // 0..1
    int Range(int lo, int hi);  // lo..hi inclusive
};
