// bitmap_font.h — the bitmap font cut from the font sheet (FONTE.png): font handles,
// drawing of UTF-8 strings and single glyphs, and text measurement. The font has one
// case: capitals and small letters share a glyph.
#pragma once

#include <cstdint>  // int32_t

#include "raylib.h"  // Texture2D, Color

constexpr int32_t FONT_ADVANCE = 15;       // pixels from one character to the next
constexpr int32_t FONT_GLYPH_HEIGHT = 22;  // pixels
constexpr int32_t FONT_GLYPH_COUNT = 45;   // the ASCII alphabet below
constexpr int32_t FONT_CELL_COUNT = 75;    // with the 30 accented capitals and signs after it

// The alphabet in sheet order; the last character is the space (index 44).
constexpr char FONT_ALPHABET[] = "abcdefghijklmnopqrstuvwxyz0123456789+-#!?:.& ";
static_assert(sizeof(FONT_ALPHABET) - 1 == FONT_GLYPH_COUNT, "one glyph per alphabet character");

// A small handle on the font sheet; several exist (panels, overlays, menu, high
// scores, ending), all pointing at the texture set's font slot, which they do not own.
// The slot may be empty: users check the set's fontLoaded flag before drawing.
struct BitmapFont {
    const Texture2D* sheet = nullptr;  // the texture set's font slot
    int32_t advance = FONT_ADVANCE;
    int32_t glyphHeight = FONT_GLYPH_HEIGHT;
    int32_t glyphCount = FONT_CELL_COUNT;  // cells of the sheet
};

// Index 0..44 of an ASCII character in the alphabet (capitals map to small letters),
// or -1 for a character the font does not have (drawn as a blank advance). Bytes
// above 127 are never found: they are parts of UTF-8 sequences.
int32_t FontGlyphIndex(char c);

// Glyph index of a Unicode code point: the ASCII alphabet as above, 45..74 for the
// accented letters and signs of the six languages (small letters, ÿ, œ and the capital
// sharp s share their capital's cell), or -1 for a code point the font does not have.
int32_t FontGlyphIndexOfCodePoint(uint32_t codePoint);

// Points the handle at the font slot: advance 15, glyph height 22, 75 cells.
void MakeBitmapFont(BitmapFont& font, const Texture2D& fontSheet);

// Draws UTF-8 text with the top-left corner of its first glyph at (x, y), canvas
// pixels; one glyph and one advance per code point (a code point the font does not
// have, or a malformed byte, is a blank advance), no line breaks. Nothing is drawn
// for a null or empty text.
void DrawBitmapText(const BitmapFont& font, const char* text, int x, int y, Color tint);

// Draws one ASCII character exactly as DrawBitmapText draws it.
void DrawBitmapGlyph(const BitmapFont& font, char c, int x, int y, Color tint);
// Draws one code point exactly as DrawBitmapText draws it.
void DrawBitmapCodePoint(const BitmapFont& font, uint32_t codePoint, int x, int y, Color tint);

// As DrawBitmapText, each glyph drawn scale times its size (a whole number, so that
// the glyphs' pixels stay square): headings of the credits and the intro's word.
void DrawBitmapTextScaled(const BitmapFont& font, const char* text, int x, int y, int scale,
                          Color tint);

// Width in pixels: number of code points x advance; 0 for a null text.
int32_t MeasureBitmapText(const BitmapFont& font, const char* text);
