// texts.h — the game's 105 localized texts in six languages and the language chosen
// from the environment at start-up.
#pragma once

#include <cstdint>  // int32_t

constexpr int32_t LANGUAGE_COUNT = 6;
constexpr int32_t TEXT_COUNT = 105;

// Language numbers.
enum LanguageNumber : int32_t {
    LANG_ENGLISH = 0,
    LANG_FRENCH = 1,
    LANG_GERMAN = 2,
    LANG_SPANISH = 3,
    LANG_ITALIAN = 4,
    LANG_PORTUGUESE = 5,
};

// Text ids used by the drawing code.
constexpr int32_t TEXT_READY = 36;        // in-game overlays, 18 characters each
constexpr int32_t TEXT_PAUSED = 37;
constexpr int32_t TEXT_GAME_OVER = 38;
constexpr int32_t TEXT_DEMO = 39;
constexpr int32_t TEXT_OPTION_FIRST = 45;  // names of options 0..23: 45 + option
constexpr int32_t TEXT_CENTRED_FIRST = 36; // ids 36..68 are 18 characters, centred by spaces
constexpr int32_t TEXT_CENTRED_LAST = 68;
constexpr int32_t TEXT_CENTRED_LENGTH = 18;

// The language that the LANG value (or, when LANG is null, the LANGUAGE value) names
// by its first two characters, case-sensitive: fr, de, es, it, pt; otherwise English.
int32_t LanguageFromEnvironment(const char* lang, const char* language);

// Reads LANG and LANGUAGE once at start-up and sets the current language.
void ChooseLanguage();

// The current language number (0 until ChooseLanguage ran).
int32_t CurrentLanguage();

// The text of id 0..104 in the current language; "?" for any other id.
const char* LocalText(int32_t id);

// The text of id in a given language 0..5 (English for another language); "?" for
// an id outside 0..104.
const char* LocalTextIn(int32_t language, int32_t id);
