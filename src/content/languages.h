// languages.h — the one table of the languages the game speaks: the number that picks a
// text's column in the text table (render/texts.cpp) and the closing texts, the code
// that the settings file writes and the environment (LANG, LANGUAGE) starts with, and
// the text that names the language on the settings page.
// A new language is a row here, its column in the text tables and its closing lines.
// Plain C++ with no library headers.
#pragma once

#include <cstdint>  // int32_t

#include "content/text_ids.h"  // TextId, TEXT_LANGUAGE_*

// Language numbers: the row of LANGUAGES and the column of every text table.
enum LanguageNumber : int32_t {
    LANG_ENGLISH = 0,
    LANG_FRENCH = 1,
    LANG_GERMAN = 2,
    LANG_SPANISH = 3,
    LANG_ITALIAN = 4,
    LANG_PORTUGUESE = 5,
};

struct LanguageEntry {
    LanguageNumber number;
    const char* code;  // two small letters: "language = fr" in korvane.ini, LANG=fr_FR.UTF-8
    TextId name;       // the language's own name, shown on the settings page
};

constexpr LanguageEntry LANGUAGES[] = {
    {LANG_ENGLISH, "en", TEXT_LANGUAGE_ENGLISH}, {LANG_FRENCH, "fr", TEXT_LANGUAGE_FRENCH},
    {LANG_GERMAN, "de", TEXT_LANGUAGE_GERMAN},   {LANG_SPANISH, "es", TEXT_LANGUAGE_SPANISH},
    {LANG_ITALIAN, "it", TEXT_LANGUAGE_ITALIAN}, {LANG_PORTUGUESE, "pt", TEXT_LANGUAGE_PORTUGUESE},
};
constexpr int32_t LANGUAGE_COUNT = static_cast<int32_t>(sizeof(LANGUAGES) / sizeof(LANGUAGES[0]));

// Row i is language i, its code is two small letters, no two rows share a code or a name.
constexpr bool LanguagesAreWellFormed()
{
    for (int32_t i = 0; i < LANGUAGE_COUNT; ++i) {
        const LanguageEntry& l = LANGUAGES[i];
        if (l.number != i || l.code == nullptr) return false;
        if (l.code[0] < 'a' || l.code[0] > 'z' || l.code[1] < 'a' || l.code[1] > 'z' ||
            l.code[2] != '\0')
            return false;
        for (int32_t j = 0; j < i; ++j)
            if ((LANGUAGES[j].code[0] == l.code[0] && LANGUAGES[j].code[1] == l.code[1]) ||
                LANGUAGES[j].name == l.name)
                return false;
    }
    return true;
}
static_assert(LanguagesAreWellFormed(),
              "languages in number order, each with its own two-letter code and name");
static_assert(LANGUAGES[0].number == LANG_ENGLISH,
              "English is language 0: the fallback of every lookup");
