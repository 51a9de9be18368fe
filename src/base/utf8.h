// utf8.h — reading UTF-8 text one code point at a time: the game's texts (the bitmap
// font, the length checks of the text table) and the block lettering of the drawn
// pictures (art/raster) read their words with it.
#pragma once

#include <cstdint>  // int32_t, uint32_t

// UTF-8. Decodes the code point at s (which must not point at the terminator) and
// stores the bytes it takes in *length. A malformed or truncated sequence, an overlong
// form or a surrogate reads as U+FFFD and takes one byte, so every byte is stepped over
// exactly once and a bad byte costs one glyph, as before.
constexpr uint32_t DecodeUtf8(const char* s, int32_t* length)
{
    const auto byte = [s](int32_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(s[i]));
    };
    const uint32_t b0 = byte(0);
    *length = 1;
    if (b0 < 0x80) return b0;
    int32_t n = 0;
    uint32_t cp = 0, least = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        cp = b0 & 0x1F;
        least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        cp = b0 & 0x0F;
        least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        cp = b0 & 0x07;
        least = 0x10000;
    } else {
        return 0xFFFD;
    }
    for (int32_t i = 1; i < n; ++i) {
        const uint32_t b = byte(i);  // a terminator here fails the test below
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    *length = n;
    return cp;
}

// Number of code points of a UTF-8 text (what the font draws as glyphs); 0 for null.
constexpr int32_t Utf8GlyphCount(const char* s)
{
    if (s == nullptr) return 0;
    int32_t count = 0;
    while (*s != '\0') {
        int32_t length = 1;
        DecodeUtf8(s, &length);
        s += length;
        ++count;
    }
    return count;
}
