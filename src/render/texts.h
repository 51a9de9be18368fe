// texts.h — the game's localized texts (UTF-8) in every language of the language
// table, the language chosen from the environment at start-up, and the UTF-8 reading
// that the font and the length checks share.
#pragma once

#include <cstdint>  // int32_t

#include "content/languages.h"  // LANGUAGES, LANGUAGE_COUNT, LANG_* (the columns of the table)
#include "content/text_ids.h"   // TextId, TEXT_* (the rows of the table), TEXT_COUNT

// The overlays and option names (rows marked centred in the table) are this many
// glyphs (code points, not bytes) in every language, centred by spaces.
constexpr int32_t TEXT_CENTRED_LENGTH = 18;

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

// The language that the LANG value (or, when LANG is null, the LANGUAGE value) names
// by its first two characters, case-sensitive, compared with the codes of the language
// table (en, fr, ...); English for any other value.
int32_t LanguageFromEnvironment(const char* lang, const char* language);

// Reads LANG and LANGUAGE once at start-up and sets the current language.
void ChooseLanguage();

// The language of the player's setting: a language number 0..LANGUAGE_COUNT - 1; any
// other value (SETTINGS_LANGUAGE_AUTOMATIC, -1) reads LANG and LANGUAGE as
// ChooseLanguage does.
// Start-up and the settings page call it; every text drawn afterwards is in it.
void SetLanguageSetting(int32_t setting);

// The current language number (0 until ChooseLanguage ran).
int32_t CurrentLanguage();

// The text (UTF-8) of a TextId in the current language; "?" for a number outside
// 0..TEXT_COUNT - 1.
const char* LocalText(int32_t id);

// The text of id in a given language (English for a number outside the language
// table); "?" for an id outside 0..TEXT_COUNT - 1.
const char* LocalTextIn(int32_t language, int32_t id);
