// glyphs.h — the two bitmap letterings of the art generator: a 5 x 7 face (the game's
// font sheet is drawn from it) and a 3 x 5 face for capsule letters and preview labels.
#pragma once

#include <cstdint>  // uint8_t

#include "pixels.h"

// Rows of a 5 x 7 glyph, bit 4 the leftmost column; nullptr for an unknown character.
const uint8_t* Glyph5x7(char ch);
// Marks over (or, for the cedilla, under) a letter of the 5 x 7 face.
enum GlyphMark : uint8_t {
    MARK_NONE = 0,
    MARK_GRAVE,
    MARK_ACUTE,
    MARK_CIRCUMFLEX,
    MARK_TILDE,
    MARK_DIAERESIS,
    MARK_CEDILLA,
};
// An accented capital or a sign of the font beyond ASCII: the 5 x 7 rows of its body
// (a plain letter of the face, or a shape of its own) and its mark.
struct ExtraGlyph {
    const uint8_t* rows;  // nullptr for a code point the face does not have
    GlyphMark mark;
};
ExtraGlyph ExtraGlyph5x7(unsigned codePoint);

// Rows of a 3 x 5 glyph, bit 2 the leftmost column; nullptr for an unknown character.
const uint8_t* Glyph3x5(char ch);

// Draws text with the 3 x 5 face at (x, y), 4 pixels per character, scale s.
void DrawTinyText(Canvas& c, int x, int y, const char* text, Rgba col, int s = 1);
int TinyTextWidth(const char* text, int s = 1);
