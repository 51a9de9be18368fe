// option_catalogue.h — the one table of the 24 options (power-ups and penalties): for
// each option number its English name, the configuration key of its drop weight, the
// three default weights, the column of its capsule picture on the world sheet and the
// text of its localized name. The option numbers (game.h includes them from here), the
// configuration reader and its defaults (content/config.*), the built-in weights of the
// option draw (game/options.cpp), the capsule rectangles (render/sprite_rects.h) and
// the panel's option name (render/playfield.cpp) all read this table.
// A new option is a number below, a row of the table, a text row, its effect in
// game/options.cpp and its capsule art (tools/artgen/capsule_art.cpp).
// Plain C++ with no library headers: the art generator and the tests use it.
#pragma once

#include <cstdint>  // int32_t

#include "content/text_ids.h"  // TextId, TEXT_OPTION_*

// Option numbers (the catalogue order); OPTION_NONE wherever no option is stored.
enum OptionNumber : int32_t {
    OPTION_ONE_BALL = 0,
    OPTION_THREE_BALLS,
    OPTION_SIX_BALLS,
    OPTION_TWENTY_BALLS,
    OPTION_LOST_LIFE,
    OPTION_NEW_LIFE,
    OPTION_BIG_SHOOT,
    OPTION_SLOW,
    OPTION_FAST,
    OPTION_IRON_BALL,
    OPTION_TELEPOD,
    OPTION_POINT_X2,
    OPTION_SMALL_SHIP,
    OPTION_LARGE_SHIP,
    OPTION_REVERSE,
    OPTION_NEXT_LEVEL,
    OPTION_WRATH_OF_GOD,
    OPTION_MAGNETIC,
    OPTION_SUMMON_BEAST,
    OPTION_GHOST,
    OPTION_BONUS,
    OPTION_MALUS,
    OPTION_SHOOT,
    OPTION_COLLISION,
    OPTION_NONE,  // one past the last option
};
constexpr int32_t OPTION_COUNT = OPTION_NONE;
constexpr int32_t OPTION_WEIGHT_SKILLS = 3;  // easy, medium, hard

struct OptionEntry {
    OptionNumber number;
    const char* name;       // English, as the panel shows it (tools and logs)
    const char* configKey;  // key of the drop weight in korvane.cfg
    // Default drop weights (easy, medium, hard), also the built-in weights of the draw
    // when every configured weight is 0. A weight w drops the drawn option with a chance
    // of 1 in w; 0 never; negative ends the draw.
    int32_t weights[OPTION_WEIGHT_SKILLS];
    int32_t picture;  // column of the capsule and panel icon on the world sheet
    TextId text;      // localized name shown on the panel when the option is caught
};

// clang-format off
constexpr OptionEntry OPTION_CATALOGUE[] = {
    {OPTION_ONE_BALL,     "1 ball",       "freq_option_3_ball",      {2, 3, 4},   0,  TEXT_OPTION_ONE_BALL},
    {OPTION_THREE_BALLS,  "3 balls",      "freq_option_6_ball",      {3, 4, 5},   1,  TEXT_OPTION_THREE_BALLS},
    {OPTION_SIX_BALLS,    "6 balls",      "freq_option_9_ball",      {4, 5, 6},   2,  TEXT_OPTION_SIX_BALLS},
    {OPTION_TWENTY_BALLS, "20 balls",     "freq_option_20_ball",     {8, 9, 10},  3,  TEXT_OPTION_TWENTY_BALLS},
    {OPTION_LOST_LIFE,    "lost life",    "freq_option_death",       {2, 3, 4},   4,  TEXT_OPTION_LOST_LIFE},
    {OPTION_NEW_LIFE,     "new life",     "freq_option_new_life",    {8, 9, 10},  5,  TEXT_OPTION_NEW_LIFE},
    {OPTION_BIG_SHOOT,    "big shoot",    "freq_option_shoot",       {1, 3, 4},   6,  TEXT_OPTION_BIG_SHOOT},
    {OPTION_SLOW,         "slow",         "freq_option_slow_ball",   {2, 3, 4},   7,  TEXT_OPTION_SLOW},
    {OPTION_FAST,         "fast",         "freq_option_fast_ball",   {2, 3, 4},   8,  TEXT_OPTION_FAST},
    {OPTION_IRON_BALL,    "iron ball",    "freq_option_iron_ball",   {5, 5, 6},   9,  TEXT_OPTION_IRON_BALL},
    {OPTION_TELEPOD,      "telepod",      "freq_option_telepod",     {2, 3, 4},   10, TEXT_OPTION_TELEPOD},
    {OPTION_POINT_X2,     "point x2",     "freq_option_night",       {5, 6, 7},   11, TEXT_OPTION_POINT_X2},
    {OPTION_SMALL_SHIP,   "small ship",   "freq_option_small_ship",  {2, 3, 4},   12, TEXT_OPTION_SMALL_SHIP},
    {OPTION_LARGE_SHIP,   "large ship",   "freq_option_large_ship",  {2, 3, 4},   13, TEXT_OPTION_LARGE_SHIP},
    {OPTION_REVERSE,      "reverse",      "freq_option_reverse",     {2, 3, 4},   14, TEXT_OPTION_REVERSE},
    {OPTION_NEXT_LEVEL,   "next level",   "freq_option_next_level",  {9, 10, 11}, 15, TEXT_OPTION_NEXT_LEVEL},
    {OPTION_WRATH_OF_GOD, "wrath of god", "freq_option_del_monster", {2, 3, 4},   16, TEXT_OPTION_WRATH_OF_GOD},
    {OPTION_MAGNETIC,     "magnetic",     "freq_option_magnetic",    {2, 3, 4},   17, TEXT_OPTION_MAGNETIC},
    {OPTION_SUMMON_BEAST, "summon beast", "freq_option_add_monster", {2, 3, 4},   18, TEXT_OPTION_SUMMON_BEAST},
    {OPTION_GHOST,        "ghost",        "freq_option_ghost",       {3, 4, 5},   19, TEXT_OPTION_GHOST},
    // The bonus and the malus show each other's picture column.
    {OPTION_BONUS,        "+100 pts",     "freq_option_bonus",       {2, 3, 4},   21, TEXT_OPTION_BONUS},
    {OPTION_MALUS,        "-100 pts",     "freq_option_malus",       {2, 3, 4},   20, TEXT_OPTION_MALUS},
    {OPTION_SHOOT,        "shoot",        "freq_option_mini_shoot",  {2, 3, 4},   22, TEXT_OPTION_SHOOT},
    {OPTION_COLLISION,    "collision",    "freq_option_collision",   {2, 2, 2},   23, TEXT_OPTION_COLLISION},
};
// clang-format on

// The row of an option 0..OPTION_COUNT - 1; the first row for any other number, so that
// a damaged option number still draws some picture and name.
constexpr const OptionEntry& OptionRow(int32_t option)
{
    return (option >= 0 && option < OPTION_COUNT) ? OPTION_CATALOGUE[option] : OPTION_CATALOGUE[0];
}

// The option whose capsule is drawn in picture column 0..OPTION_COUNT - 1 (the art
// generator paints each column by it); OPTION_NONE for another column.
constexpr int32_t OptionAtPicture(int32_t picture)
{
    for (const OptionEntry& e : OPTION_CATALOGUE)
        if (e.picture == picture) return e.number;
    return OPTION_NONE;
}

// Row i is option i; keys are "freq_option_..." and unique; the pictures are the columns
// 0..23, each used once; names are unique; and every option names its own text.
constexpr bool SameCatalogueString(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}
constexpr bool CatalogueIsWellFormed()
{
    for (int32_t i = 0; i < OPTION_COUNT; ++i) {
        const OptionEntry& e = OPTION_CATALOGUE[i];
        if (e.number != i || e.name == nullptr || e.configKey == nullptr) return false;
        const char* prefix = "freq_option_";
        for (int32_t k = 0; prefix[k] != '\0'; ++k)
            if (e.configKey[k] != prefix[k]) return false;
        if (e.picture < 0 || e.picture >= OPTION_COUNT || OptionAtPicture(e.picture) != i)
            return false;
        for (int32_t j = 0; j < i; ++j) {
            const OptionEntry& f = OPTION_CATALOGUE[j];
            if (SameCatalogueString(e.configKey, f.configKey) ||
                SameCatalogueString(e.name, f.name) || e.text == f.text)
                return false;
        }
    }
    return true;
}
static_assert(sizeof(OPTION_CATALOGUE) / sizeof(OPTION_CATALOGUE[0]) == OPTION_COUNT,
              "one catalogue row per option number");
static_assert(CatalogueIsWellFormed(),
              "catalogue rows in number order with unique keys, names, pictures and texts");
