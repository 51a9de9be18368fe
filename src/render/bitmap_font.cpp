// bitmap_font.cpp — drawing and measuring UTF-8 text with the font sheet.
#include "render/bitmap_font.h"

#include "render/sprite_rects.h"  // GlyphRect, EXTRA_GLYPH_CODE_POINTS
#include "render/texts.h"         // DecodeUtf8, Utf8GlyphCount

// Strings are walked one UTF-8 character at a time: each code point becomes a cell index, the
// index a rectangle of the sheet, and that rectangle is drawn with the tint. An index of -1 stands
// for a character without a cell; it draws nothing, yet in a string it still moves the pen by a
// full advance. MakeBitmapFont has to fill the font first, since drawing reads its sheet and
// advance.
static_assert(FONT_GLYPH_COUNT == sprites::GLYPHS && FONT_CELL_COUNT == sprites::GLYPH_CELLS,
              "the font's cells are the sheet's");

namespace {

// Draws glyph index i (or nothing for -1) with its top-left corner at (x, y).
void DrawGlyphIndex(const BitmapFont& font, int32_t index, int x, int y, Color tint)
{
    if (index < 0 || font.sheet == nullptr) return;
    const SpriteRect r = sprites::GlyphRect(index);
    DrawTextureRec(*font.sheet, Rectangle{(float)r.x, (float)r.y, (float)r.w, (float)r.h},
                   Vector2{(float)x, (float)y}, tint);
}

}  // namespace

int32_t FontGlyphIndex(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    // Capitals are looked up as small letters: 'Q' (81) becomes 'q' (113).
    if (u >= 'A' && u <= 'Z') u = static_cast<unsigned char>(u + 32);
    for (int32_t i = 0; i < FONT_GLYPH_COUNT; ++i) {
        if (static_cast<unsigned char>(FONT_ALPHABET[i]) == u) return i;
    }
    return -1;  // bytes above 127 and every other sign: a blank advance
}

int32_t FontGlyphIndexOfCodePoint(uint32_t codePoint)
{
    if (codePoint < 0x80) return FontGlyphIndex(static_cast<char>(codePoint));
    // One case: a small letter takes its capital's cell.
    if (codePoint >= 0xE0 && codePoint <= 0xFE && codePoint != 0xF7) codePoint -= 0x20;  // à..þ
    // The range above stops at 0xFE because 0xFF - 0x20 would give 0xDF, the cell of ß; likewise
    // 0xF7 (÷) would turn into 0xD7 (×).
    if (codePoint == 0xFF) codePoint = 0x178;                                            // ÿ -> Ÿ
    if (codePoint == 0x153) codePoint = 0x152;                                           // œ -> Œ
    if (codePoint == 0x1E9E) codePoint = 0xDF;  // capital sharp s -> ß
    for (int32_t k = 0; k < sprites::EXTRA_GLYPHS; ++k) {
        // The extra cells are numbered after those of the alphabet, so k = 0 gives index GLYPHS.
        if (sprites::EXTRA_GLYPH_CODE_POINTS[k] == codePoint) return sprites::GLYPHS + k;
    }
    return -1;
}

void MakeBitmapFont(BitmapFont& font, const Texture2D& fontSheet)
{
    // Only the address is kept, so the texture must outlive the font and stay where it is.
    font.sheet = &fontSheet;
    font.advance = FONT_ADVANCE;
    font.glyphHeight = FONT_GLYPH_HEIGHT;
    font.glyphCount = FONT_CELL_COUNT;
}

void DrawBitmapText(const BitmapFont& font, const char* text, int x, int y, Color tint)
{
    if (font.sheet == nullptr || text == nullptr || text[0] == '\0') return;
    for (const char* p = text; *p != '\0';) {
        int32_t length = 1;
        const uint32_t codePoint = DecodeUtf8(p, &length);
        DrawGlyphIndex(font, FontGlyphIndexOfCodePoint(codePoint), x, y, tint);
        x += font.advance;  // also for characters the font does not have
        p += length;
    }
}

void DrawBitmapGlyph(const BitmapFont& font, char c, int x, int y, Color tint)
{
    DrawGlyphIndex(font, FontGlyphIndex(c), x, y, tint);
}

void DrawBitmapCodePoint(const BitmapFont& font, uint32_t codePoint, int x, int y, Color tint)
{
    DrawGlyphIndex(font, FontGlyphIndexOfCodePoint(codePoint), x, y, tint);
}

void DrawBitmapTextScaled(const BitmapFont& font, const char* text, int x, int y, int scale,
                          Color tint)
{
    // Zero and negative scales also draw at plain size.
    if (scale <= 1) {
        DrawBitmapText(font, text, x, y, tint);
        return;
    }
    if (font.sheet == nullptr || text == nullptr || text[0] == '\0') return;
    for (const char* p = text; *p != '\0';) {
        int32_t length = 1;
        const int32_t index = FontGlyphIndexOfCodePoint(DecodeUtf8(p, &length));
        if (index >= 0) {
            const SpriteRect r = sprites::GlyphRect(index);
            DrawTexturePro(
                *font.sheet, Rectangle{(float)r.x, (float)r.y, (float)r.w, (float)r.h},
                Rectangle{(float)x, (float)y, (float)(r.w * scale), (float)(r.h * scale)},
                Vector2{0.0f, 0.0f}, 0.0f, tint);
        }
        // Outside the test, so that a missing character leaves a gap of scaled width: an advance
        // of 8 at scale 3 moves 24 pixels.
        x += font.advance * scale;
        p += length;
    }
}

int32_t MeasureBitmapText(const BitmapFont& font, const char* text)
{
    if (text == nullptr) return 0;
    // This is the width at scale 1, including the spacing after the last character; scaled text
    // needs it multiplied by the scale.
    return Utf8GlyphCount(text) * font.advance;
}
