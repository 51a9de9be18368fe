// catalogue_test.cpp — the option catalogue and the language table drive everything
// that used to keep its own copy: the configuration keys and default weights, the
// capsule rectangles the playfield draws and the art generator paints, the option names
// on the panel, the settings file's language codes, the environment's language choice
// and the settings page's language names. The expected values are typed here a second
// time, as the game has them today, independently of the tables.
#include <gtest/gtest.h>

#include <cstring>  // memset, strlen
#include <string>

#include "content/config.h"            // GameConfig, ApplyConfigLine
#include "content/languages.h"         // LANGUAGES
#include "content/option_catalogue.h"  // OPTION_CATALOGUE
#include "content/settings_file.h"     // ReadSettingsText, WriteSettingsText
#include "render/sprite_rects.h"       // CapsuleRect, OptionPicture, SPRITE_CATALOGUE
#include "render/texts.h"              // LocalTextIn, LanguageFromEnvironment

namespace {

struct OptionCase {
    int32_t option;
    const char* name;
    const char* key;
    int32_t weights[3];
    int32_t pictureX;     // left edge of its capsule on the world sheet
    const char* english;  // its name on the panel
    const char* french;
};

// clang-format off
const OptionCase OPTIONS[] = {
    {OPTION_ONE_BALL,     "1 ball",       "freq_option_3_ball",      {2, 3, 4},   1,   "      1 ball      ", "     1 balle      "},
    {OPTION_THREE_BALLS,  "3 balls",      "freq_option_6_ball",      {3, 4, 5},   27,  "     3 balls      ", "     3 balles     "},
    {OPTION_SIX_BALLS,    "6 balls",      "freq_option_9_ball",      {4, 5, 6},   53,  "     6 balls      ", "     6 balles     "},
    {OPTION_TWENTY_BALLS, "20 balls",     "freq_option_20_ball",     {8, 9, 10},  79,  "     20 balls     ", "    20 balles     "},
    {OPTION_LOST_LIFE,    "lost life",    "freq_option_death",       {2, 3, 4},   105, "    life lost     ", "    vie perdue    "},
    {OPTION_NEW_LIFE,     "new life",     "freq_option_new_life",    {8, 9, 10},  131, "    extra life    ", "   vie en plus    "},
    {OPTION_BIG_SHOOT,    "big shoot",    "freq_option_shoot",       {1, 3, 4},   157, "     big gun      ", "     missile      "},
    {OPTION_SLOW,         "slow",         "freq_option_slow_ball",   {2, 3, 4},   183, "       slow       ", "    plus lent     "},
    {OPTION_FAST,         "fast",         "freq_option_fast_ball",   {2, 3, 4},   209, "       fast       ", "   plus rapide    "},
    {OPTION_IRON_BALL,    "iron ball",    "freq_option_iron_ball",   {5, 5, 6},   235, "    iron ball     ", "  balle en métal  "},
    {OPTION_TELEPOD,      "telepod",      "freq_option_telepod",     {2, 3, 4},   261, "     telepod      ", "   téléporteur    "},
    {OPTION_POINT_X2,     "point x2",     "freq_option_night",       {5, 6, 7},   287, "    points x2     ", "    points x2     "},
    {OPTION_SMALL_SHIP,   "small ship",   "freq_option_small_ship",  {2, 3, 4},   313, "    small ship    ", "  petit vaisseau  "},
    {OPTION_LARGE_SHIP,   "large ship",   "freq_option_large_ship",  {2, 3, 4},   339, "    large ship    ", "  grand vaisseau  "},
    {OPTION_REVERSE,      "reverse",      "freq_option_reverse",     {2, 3, 4},   365, "     reversed     ", "    inversion     "},
    {OPTION_NEXT_LEVEL,   "next level",   "freq_option_next_level",  {9, 10, 11}, 391, "    next level    ", "  niveau suivant  "},
    {OPTION_WRATH_OF_GOD, "wrath of god", "freq_option_del_monster", {2, 3, 4},   417, "   wrath of god   ", "    apocalypse    "},
    {OPTION_MAGNETIC,     "magnetic",     "freq_option_magnetic",    {2, 3, 4},   443, "     magnetic     ", "      aimant      "},
    {OPTION_SUMMON_BEAST, "summon beast", "freq_option_add_monster", {2, 3, 4},   469, "   summon beast   ", "invocation monstre"},
    {OPTION_GHOST,        "ghost",        "freq_option_ghost",       {3, 4, 5},   495, "      ghost       ", "     fantôme      "},
    {OPTION_BONUS,        "+100 pts",     "freq_option_bonus",       {2, 3, 4},   547, "     +100 pts     ", "   +100 points    "},
    {OPTION_MALUS,        "-100 pts",     "freq_option_malus",       {2, 3, 4},   521, "     -100 pts     ", "   -100 points    "},
    {OPTION_SHOOT,        "shoot",        "freq_option_mini_shoot",  {2, 3, 4},   573, "      shoot       ", "       tir        "},
    {OPTION_COLLISION,    "collision",    "freq_option_collision",   {2, 2, 2},   599, "    collision     ", "    collision     "},
};
// clang-format on
static_assert(sizeof(OPTIONS) / sizeof(OPTIONS[0]) == OPTION_COUNT, "a case per option");

TEST(OptionCatalogue, RowsHoldTodaysNamesKeysAndWeights)
{
    for (const OptionCase& c : OPTIONS) {
        const OptionEntry& row = OPTION_CATALOGUE[c.option];
        EXPECT_EQ(row.number, c.option);
        EXPECT_STREQ(row.name, c.name) << "option " << c.option;
        EXPECT_STREQ(row.configKey, c.key) << "option " << c.option;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(row.weights[k], c.weights[k]) << "option " << c.option;
    }
    EXPECT_EQ(OPTION_NONE, 24);  // stored in games and replays as "no option"
}

// The configuration's defaults are the catalogue's weights, and each option's key sets
// that option's three weights and no other, in any case of letters.
TEST(OptionCatalogue, DrivesTheConfigurationKeysAndDefaults)
{
    const GameConfig defaults;
    for (const OptionCase& c : OPTIONS) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(defaults.freq_option[c.option][k], c.weights[k]) << c.key;

        for (const std::string& key :
             {std::string(c.key), std::string("  FREQ_OPTION_") + (c.key + 12)}) {
            GameConfig config;
            memset(config.freq_option, 0, sizeof config.freq_option);
            const std::string line = key + " : (7, 8, 9) ; set by hand";
            ASSERT_EQ(ApplyConfigLine(config, line.c_str()), 1) << line;
            for (int o = 0; o < OPTION_COUNT; ++o)
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(config.freq_option[o][k], o == c.option ? 7 + k : 0)
                        << line << ": option " << o;
        }
    }
    GameConfig config;
    EXPECT_EQ(ApplyConfigLine(config, "freq_option_4_ball : (7, 8, 9)"), 0)
        << "not a key of any option";
}

// The capsules of both players and the panel icon of each option are cut from its own
// column; the sprite table the art generator paints by says which option each column
// shows. Bonus and malus swap their columns.
TEST(OptionCatalogue, DrivesTheCapsuleRectangles)
{
    for (const OptionCase& c : OPTIONS) {
        const int picture = sprites::OptionPicture(c.option);
        const struct {
            const char* sprite;
            int y;
        } rows[] = {{"capsule_p1", sprites::CAPSULE_ROW_P1},
                    {"capsule_p2", sprites::CAPSULE_ROW_P2},
                    {"option_icon", sprites::CAPSULE_ROW_TIMED}};
        for (const auto& r : rows) {
            const SpriteRect rect = sprites::CapsuleRect(picture, r.y);
            EXPECT_EQ(rect.x, c.pictureX) << r.sprite << " of option " << c.option;
            EXPECT_EQ(rect.y, r.y);
            EXPECT_EQ(rect.w, 26);
            EXPECT_EQ(rect.h, 24);
            int found = 0;
            for (const sprites::NamedSprite& s : sprites::SPRITE_CATALOGUE) {
                if (std::string(s.name) != r.sprite || s.a != picture) continue;
                ++found;
                EXPECT_EQ(s.b, c.option)
                    << r.sprite << " column " << picture << " paints the wrong option";
                EXPECT_EQ(s.rect.x, c.pictureX);
            }
            EXPECT_EQ(found, 1) << r.sprite << " column " << picture;
        }
    }
    EXPECT_EQ(sprites::OptionPicture(OPTION_NONE), 0);
    EXPECT_EQ(sprites::OptionPicture(-3), 0);
    EXPECT_EQ(OptionAtPicture(OPTION_COUNT), OPTION_NONE);
}

TEST(OptionCatalogue, DrivesTheOptionNamesOnThePanel)
{
    for (const OptionCase& c : OPTIONS) {
        EXPECT_STREQ(LocalTextIn(LANG_ENGLISH, OptionRow(c.option).text), c.english)
            << "option " << c.option;
        EXPECT_STREQ(LocalTextIn(LANG_FRENCH, OptionRow(c.option).text), c.french)
            << "option " << c.option;
    }
    // A damaged number (a stored option out of range) still names some option, never "?".
    EXPECT_STREQ(LocalTextIn(LANG_ENGLISH, OptionRow(OPTION_NONE).text), "      1 ball      ");
}

struct LanguageCase {
    int32_t language;
    const char* code;
    const char* name;  // as the settings page shows it, in every language
};
const LanguageCase LANGUAGE_CASES[] = {
    {LANG_ENGLISH, "en", "ENGLISH"},  {LANG_FRENCH, "fr", "FRANÇAIS"},
    {LANG_GERMAN, "de", "DEUTSCH"},   {LANG_SPANISH, "es", "ESPAÑOL"},
    {LANG_ITALIAN, "it", "ITALIANO"}, {LANG_PORTUGUESE, "pt", "PORTUGUÊS"},
};
static_assert(sizeof(LANGUAGE_CASES) / sizeof(LANGUAGE_CASES[0]) == LANGUAGE_COUNT,
              "a case per language");

// One row per language serves the settings file (written and read back by its code),
// the environment (LANG=xx_YY) and the settings page (the name in its own language).
TEST(LanguageTable, DrivesTheSettingsFileTheEnvironmentAndTheLanguageNames)
{
    for (const LanguageCase& c : LANGUAGE_CASES) {
        EXPECT_EQ(LANGUAGES[c.language].number, c.language);
        EXPECT_STREQ(LANGUAGES[c.language].code, c.code);

        UserSettings settings;
        settings.language = c.language;
        char text[1024];
        const size_t n = WriteSettingsText("", 0, settings, text, sizeof text);
        ASSERT_GT(n, 0u);
        const std::string written(text, n);
        EXPECT_NE(written.find(std::string("\nlanguage = ") + c.code + "\n"), std::string::npos)
            << written;
        UserSettings back;
        ASSERT_EQ(ReadSettingsText(text, n, back), 4)
            << "fullscreen, pad_speed, language, whole_pixels";
        EXPECT_EQ(back.language, c.language);

        const std::string lang = std::string(c.code) + "_XX.UTF-8";
        EXPECT_EQ(LanguageFromEnvironment(lang.c_str(), nullptr), c.language) << lang;
        EXPECT_EQ(LanguageFromEnvironment(nullptr, c.code), c.language) << c.code;

        for (int32_t shownIn = 0; shownIn < LANGUAGE_COUNT; ++shownIn)
            EXPECT_STREQ(LocalTextIn(shownIn, LANGUAGES[c.language].name), c.name)
                << "shown in language " << shownIn;
    }
    // The comment that opens a new file lists every code.
    UserSettings settings;
    char text[1024];
    const size_t n = WriteSettingsText("", 0, settings, text, sizeof text);
    EXPECT_NE(std::string(text, n).find("language: auto, en, fr, de, es, it or pt\n"),
              std::string::npos);
}

}  // namespace
