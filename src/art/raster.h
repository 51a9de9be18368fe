// raster.h — the small float RGBA raster the screen pictures are drawn on (by
// korvane_screenart at build time, by the game for its two animations): blending,
// anti-aliased discs, rings, thick lines and polygons, gradients, value noise, the
// 5 x 7 block lettering, and the conversion to 8-bit pixels. Pure code: no raylib.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // uint32_t, uint8_t
#include <vector>   // std::vector: the pixels of a raster

struct Rgba {
    float r, g, b, a;  // 0..1, straight (not premultiplied) alpha
};
constexpr Rgba MakeRgba(int r, int g, int b, int a = 255)
{
    return Rgba{(float)r / 255.0f, (float)g / 255.0f, (float)b / 255.0f, (float)a / 255.0f};
}
Rgba Mix(Rgba a, Rgba b, float t);
Rgba WithAlpha(Rgba c, float a);

struct Raster {
    int width = 0, height = 0;
    std::vector<Rgba> px;
    Raster(int w, int h, Rgba fill);
    Rgba& At(int x, int y) { return px[(size_t)y * (size_t)width + (size_t)x]; }
    const Rgba& At(int x, int y) const { return px[(size_t)y * (size_t)width + (size_t)x]; }
};

// Source-over blend of colour c with extra coverage k (0..1) at (x, y); clipped.
void Blend(Raster& r, int x, int y, Rgba c, float k = 1.0f);
// Adds c * k to the colour (light), keeping alpha at least k * c.a.
void AddLight(Raster& r, int x, int y, Rgba c, float k);

void FillRect(Raster& r, int x, int y, int w, int h, Rgba c);
// Vertical gradient over the rectangle, top colour to bottom colour.
void FillRectGradient(Raster& r, int x, int y, int w, int h, Rgba top, Rgba bottom);
void FillRoundRect(Raster& r, float x, float y, float w, float h, float radius, Rgba c);
void StrokeRoundRect(Raster& r, float x, float y, float w, float h, float radius, float width,
                     Rgba c);
void FillDisc(Raster& r, float cx, float cy, float radius, Rgba c);
// Disc filled with a vertical gradient (top to bottom colour).
void FillDiscGradient(Raster& r, float cx, float cy, float radius, Rgba top, Rgba bottom);
void StrokeRing(Raster& r, float cx, float cy, float radius, float width, Rgba c);
// Ring arc from angle a0 to a1 (radians, 0 = right, clockwise on screen).
void StrokeArc(Raster& r, float cx, float cy, float radius, float width, float a0, float a1,
               Rgba c);
void StrokeLine(Raster& r, float x0, float y0, float x1, float y1, float width, Rgba c);
// Polygon (even-odd), 4 x 4 samples per pixel.
void FillPolygon(Raster& r, const float* xy, int points, Rgba c);
void FillStar(Raster& r, float cx, float cy, float outer, float inner, int spikes, float rotation,
              Rgba c);
// Soft radial light: c * intensity * (1 - d / radius)^falloff added to the pixels.
void Glow(Raster& r, float cx, float cy, float radius, Rgba c, float intensity,
          float falloff = 2.0f);

// Deterministic hashing and value noise.
uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0);
float Hash01(uint32_t a, uint32_t b = 0, uint32_t c = 0);
float ValueNoise(float x, float y, uint32_t seed);
float Fbm(float x, float y, uint32_t seed, int octaves);

// Block lettering from the 5 x 7 face: each lit cell is a cell x cell square drawn by
// the callback-free helpers below. Texts are UTF-8; small letters are drawn as capitals,
// and Latin-1's accented letters (À..Ü, à..ü) as their letter with its accent two cells
// tall over it (a row of space between; the cedilla of Ç under it), so an accented
// text reaches 3 cells higher than 7 rows (2 lower with a Ç). Width of a text: glyphs
// (code points) * 6 * cell - cell.
int BlockTextWidth(const char* text, int cell);
int BlockTextGlyphs(const char* text);
const uint8_t* BlockGlyph(char ch);  // 7 rows, bit 4 leftmost; null for unknown
// One glyph of a text: its letter's 7 rows (null: not in the face, left blank in its
// place as a space is) and, for an accented letter, the mark's 2 rows from row markRow
// of the letter's (-3 over it, 7 under it).
struct BlockLetter {
    const uint8_t* rows = nullptr;
    const uint8_t* mark = nullptr;
    int markRow = 0;
};
// The glyph of the character at text (not the terminator) and its bytes in *length.
BlockLetter ReadBlockLetter(const char* text, int* length);
// 1 when every character of the text but the spaces has a glyph.
int BlockFaceHasEvery(const char* text);
// Filled block text with a vertical gradient and an optional dark outline.
void DrawBlockText(Raster& r, int x, int y, const char* text, int cell, Rgba top, Rgba bottom,
                   int outline = 0, Rgba outlineColour = MakeRgba(0, 0, 0));
void DrawBlockTextCentred(Raster& r, int cy, const char* text, int cell, Rgba top, Rgba bottom,
                          int outline = 0, Rgba outlineColour = MakeRgba(0, 0, 0));

// The raster as 8-bit pixels, row after row: RGB when channels is 3 (alpha dropped),
// RGBA when 4. out holds width * height * channels bytes. The one rounding of every
// picture: the tool's PNG files and the game's drawn frames go through it.
void RasterToBytes(const Raster& r, unsigned char* out, int channels);
