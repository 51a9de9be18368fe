// texts.h — the game's localized texts (UTF-8) in every language of the language
// table and the language chosen from the environment at start-up; with them the UTF-8
// reading (base/utf8.h) that the font and the length checks share.
#pragma once

#include <cstdint>  // int32_t

#include "base/utf8.h"          // DecodeUtf8, Utf8GlyphCount: how the texts are read
#include "content/languages.h"  // LANGUAGES, LANGUAGE_COUNT, LANG_* (the columns of the table)
#include "content/text_ids.h"   // TextId, TEXT_* (the rows of the table), TEXT_COUNT

// The overlays and option names (rows marked centred in the table) are this many
// glyphs (code points, not bytes) in every language, centred by spaces.
constexpr int32_t TEXT_CENTRED_LENGTH = 18;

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
