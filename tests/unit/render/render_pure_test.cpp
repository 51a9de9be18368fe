// render_pure_test.cpp — the window-free parts of the presentation: text table and
// language choice, glyph lookup and text measurement, brick and ship frame choice,
// logo recolouring, world-sheet selection and picture lookup.
#include <gtest/gtest.h>

#include <cstdarg>  // va_list
#include <cstdio>   // vsnprintf
#include <cstdlib>  // setenv, unsetenv
#include <cstring>  // strlen
#include <string>
#include <vector>

#include "game/game.h"
#include "render/bitmap_font.h"
#include "render/playfield.h"
#include "render/sprite_rects.h"
#include "render/texts.h"
#include "render/texture_set.h"

namespace {

// Feeds fixed inputs to the text, sprite and texture-choice functions and compares the results
// with values written out by hand. Most cases sit in a local table walked by one loop, whose
// failure message names the offending input. No sheet or picture is loaded from disk: a default
// BitmapFont is enough for measuring, and the world-sheet tests fill in texture ids and loaded
// flags themselves. Two kinds of state outlive a single call: the language chosen from LANG and
// LANGUAGE, and the trace-log callback that fills logLines. The tests that change them end by
// setting a neutral state, not the one they found.
TEST(BitmapText, MeasureCountsEveryCodePointAtFifteenPixels)
{
    BitmapFont font;  // no sheet needed to measure
    // Widths are 15 times the number of code points, not bytes: "ZURÜCK" is seven bytes in UTF-8
    // but six code points, so 90. A sign without a glyph still takes its advance, as the slash in
    // "a/b" and the three-byte euro sign (15) show. Null measures 0 just as empty text does.
    struct Case {
        const char* text;
        int32_t width;
    } cases[] = {
        {"Hello World", 165},
        {"a/b", 45},
        {"", 0},
        {nullptr, 0},
        {"\xc3\xa9t\xc3\xa9", 45},
        {"     ready ?      ", 270},
        {"ZURÜCK", 90},
        {"\xe2\x82\xac", 15},
        {"\xf0\x9f\x98\x80!", 30},
        // Malformed UTF-8 costs one advance per byte: a lone continuation byte, a lead
        // byte cut short by the end or by an ASCII byte, an overlong form, a surrogate.
        {"\x80", 15},
        {"\xc3", 15},
        {"\xc3"
         "a",
         30},
        {"\xc0\xaf", 30},
        {"\xed\xa0\x80", 45},
        {"\xe2\x82", 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeasureBitmapText(font, c.text), c.width) << (c.text ? c.text : "null");
}

TEST(BitmapText, GlyphLookupFoldsCapitalsAndSkipsUnknownBytes)
{
    // The cells run a to z (0..25), digits (26..35), eight signs (36..43) and the space (44).
    // Capitals share the cell of their small letter, so 'H' is 7 like 'h'. The last two bytes are
    // negative where char is signed, so the lookup must reject them rather than use them in index
    // arithmetic.
    struct Case {
        char c;
        int32_t index;
    } cases[] = {
        {'a', 0},
        {'z', 25},
        {'H', 7},
        {'Z', 25},
        {'0', 26},
        {'9', 35},
        {'+', 36},
        {'-', 37},
        {'#', 38},
        {'!', 39},
        {'?', 40},
        {':', 41},
        {'.', 42},
        {'&', 43},
        {' ', 44},
        {'/', -1},
        {'@', -1},
        {'[', -1},
        {'\0', -1},
        {static_cast<char>(0xe9), -1},
        {static_cast<char>(0xc1), -1},
    };
    // The cast through unsigned char makes a failure print 233 for byte 0xe9 even where char is
    // signed.
    for (const Case& c : cases)
        EXPECT_EQ(FontGlyphIndex(c.c), c.index) << "byte " << (int)(unsigned char)c.c;
    // ASCII code points find exactly what the byte lookup finds.
    for (uint32_t cp = 0; cp < 0x80; ++cp)
        EXPECT_EQ(FontGlyphIndexOfCodePoint(cp), FontGlyphIndex((char)cp)) << cp;
}

TEST(BitmapText, AccentedLettersHaveOneCellForBothCases)
{
    // Each accented capital or sign has a cell of its own after the 45 ASCII ones.
    for (int32_t k = 0; k < sprites::EXTRA_GLYPHS; ++k)
        EXPECT_EQ(FontGlyphIndexOfCodePoint(sprites::EXTRA_GLYPH_CODE_POINTS[k]),
                  FONT_GLYPH_COUNT + k)
            << k;
    // Seven of the pairs lie 0x20 apart, but 0xFF/0x178, 0x153/0x152 and 0x1E9E/0xDF do not, so
    // subtracting one constant cannot fold them all. In the last pair the field called small holds
    // the capital sharp s; the order does not matter to the comparison.
    struct Case {
        uint32_t small, capital;
    } pairs[] = {
        {0xE0, 0xC0}, {0xE7, 0xC7},  {0xE9, 0xC9},   {0xF1, 0xD1}, {0xF5, 0xD5},
        {0xFC, 0xDC}, {0xFF, 0x178}, {0x153, 0x152}, {0xE6, 0xC6}, {0x1E9E, 0xDF},
    };
    for (const Case& c : pairs) {
        EXPECT_EQ(FontGlyphIndexOfCodePoint(c.small), FontGlyphIndexOfCodePoint(c.capital))
            << c.small;
        // Equality alone would also hold if both lookups returned -1, so this demands a real cell
        // beyond the ASCII ones.
        EXPECT_GE(FontGlyphIndexOfCodePoint(c.small), FONT_GLYPH_COUNT) << c.small;
    }
    // Letters of no language of the game, signs and the replacement character: blank.
    for (uint32_t cp : {0xC5u, 0xE5u, 0xD8u, 0xF7u, 0xD7u, 0xA0u, 0x20ACu, 0xFFFDu, 0x1F600u})
        EXPECT_EQ(FontGlyphIndexOfCodePoint(cp), -1) << cp;
}

TEST(Language, ChosenFromTheFirstTwoCharactersOfLangThenLanguage)
{
    // Just the first two characters decide: "frisian" counts as French, while the single "f"
    // matches nothing and falls back to English.
    struct Case {
        const char* lang;
        const char* language;
        int32_t expected;
    } cases[] = {
        {"de_DE.UTF-8", nullptr, LANG_GERMAN},
        {nullptr, "pt_BR", LANG_PORTUGUESE},
        {"C", "fr", LANG_ENGLISH},      // LANG set: LANGUAGE is not consulted
        {"FR", nullptr, LANG_ENGLISH},  // case-sensitive
        {"fr_CA.UTF-8", nullptr, LANG_FRENCH},
        {"frisian", nullptr, LANG_FRENCH},
        {"es", "de", LANG_SPANISH},
        {"it_IT", nullptr, LANG_ITALIAN},
        {"f", nullptr, LANG_ENGLISH},
        {"", "fr", LANG_ENGLISH},  // set but empty still counts as set
        {nullptr, nullptr, LANG_ENGLISH},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageFromEnvironment(c.lang, c.language), c.expected)
            << (c.lang ? c.lang : "unset") << " / " << (c.language ? c.language : "unset");
}

TEST(Language, ChooseLanguageReadsTheEnvironment)
{
    // LANG has to go first: a value inherited from the shell running the tests would win over
    // LANGUAGE.
    unsetenv("LANG");
    setenv("LANGUAGE", "pt_BR", 1);
    ChooseLanguage();
    EXPECT_EQ(CurrentLanguage(), LANG_PORTUGUESE);
    EXPECT_STREQ(LocalText(TEXT_MENU_QUIT), "sair");
    // LANGUAGE now asks for French, yet the set LANG decides, and "C" names no language of the
    // table.
    setenv("LANG", "C", 1);
    setenv("LANGUAGE", "fr", 1);
    ChooseLanguage();
    EXPECT_EQ(CurrentLanguage(), LANG_ENGLISH);
    setenv("LANG", "fr_FR.UTF-8", 1);
    ChooseLanguage();
    EXPECT_EQ(CurrentLanguage(), LANG_FRENCH);
    // These overlay texts are padded with spaces to 18 glyphs: six before "pause" and seven after
    // it. The spaces are part of the entry, so trimming them would shift the word on screen.
    EXPECT_STREQ(LocalText(TEXT_PAUSED), "      pause       ");
    EXPECT_STREQ(LocalText(TEXT_GAME_OVER), " partie terminée  ");
    // The choice stays in force after the test, so it is made once more with both variables unset
    // to leave English for whatever runs next.
    unsetenv("LANG");
    unsetenv("LANGUAGE");
    ChooseLanguage();
    EXPECT_EQ(CurrentLanguage(), LANG_ENGLISH);
}

// Every text id has a text of its own in every language (only the empty menu label is
// empty); ids outside the table give "?", a language outside the table English.
TEST(TextTable, EveryIdHasItsTextInEveryLanguage)
{
    for (int32_t lang = 0; lang < LANGUAGE_COUNT; ++lang) {
        // TEXT_COUNT is the first id past the table and -1 the one before it, so both ends of the
        // range check are tried.
        EXPECT_STREQ(LocalTextIn(lang, TEXT_COUNT), "?");
        EXPECT_STREQ(LocalTextIn(lang, -1), "?");
        EXPECT_STREQ(LocalTextIn(lang, TEXT_MENU_EMPTY), "");
        for (int32_t id = 0; id < TEXT_COUNT; ++id) {
            const char* s = LocalTextIn(lang, id);
            // An ASSERT, because the comparison and strlen below need a real string.
            ASSERT_NE(s, nullptr);
            // "?" is the answer for an id outside the table, so no valid id may produce it.
            EXPECT_STRNE(s, "?") << "language " << lang << " id " << id;
            if (id != TEXT_MENU_EMPTY) {
                EXPECT_GT(std::strlen(s), 0u) << "language " << lang << " id " << id;
            }
        }
    }
    EXPECT_STREQ(LocalText(TEXT_COUNT), "?");
    // Both a language one past the last and a negative one must give the English entry.
    EXPECT_STREQ(LocalTextIn(LANGUAGE_COUNT, TEXT_MENU_QUIT),
                 LocalTextIn(LANG_ENGLISH, TEXT_MENU_QUIT));
    EXPECT_STREQ(LocalTextIn(-1, TEXT_READY), LocalTextIn(LANG_ENGLISH, TEXT_READY));
}

// Entries the player sees, typed here a second time, independently of the table.
TEST(TextTable, ShownEntriesAreExact)
{
    // The overlay and option entries are padded to 18 code points, accented letters counting as
    // one: "prêt ?" is 6, with 6 spaces on either side. Menu, page and settings entries carry no
    // padding. A change of wording in the table has to be made here as well.
    struct Case {
        int32_t lang, id;
        const char* text;
    } cases[] = {
        {LANG_ENGLISH, TEXT_READY, "      ready?      "},
        {LANG_FRENCH, TEXT_READY, "      prêt ?      "},
        {LANG_GERMAN, TEXT_READY, "     bereit?      "},
        {LANG_SPANISH, TEXT_READY, "     ¿listo?      "},
        {LANG_ENGLISH, TEXT_PAUSED, "   game paused    "},
        {LANG_GERMAN, TEXT_PAUSED, "      pause       "},
        {LANG_ITALIAN, TEXT_PAUSED, "      pausa       "},
        {LANG_PORTUGUESE, TEXT_DEMO, "       demo       "},
        {LANG_ENGLISH, TEXT_GAME_OVER, "    game over     "},
        {LANG_PORTUGUESE, TEXT_GAME_OVER, "   fim de jogo    "},
        {LANG_ENGLISH, TEXT_OPTION_ONE_BALL, "      1 ball      "},
        {LANG_FRENCH, TEXT_OPTION_TWENTY_BALLS, "    20 balles     "},
        {LANG_SPANISH, TEXT_OPTION_LOST_LIFE, "   vida perdida   "},
        {LANG_FRENCH, TEXT_OPTION_IRON_BALL, "  balle en métal  "},
        {LANG_GERMAN, TEXT_OPTION_SMALL_SHIP, "  kleines schiff  "},
        {LANG_ITALIAN, TEXT_OPTION_NEXT_LEVEL, "livello successivo"},
        {LANG_FRENCH, TEXT_OPTION_SUMMON_BEAST, "invocation monstre"},
        {LANG_SPANISH, TEXT_OPTION_MAGNETIC, "       imán       "},
        {LANG_ENGLISH, TEXT_OPTION_COLLISION, "    collision     "},
        {LANG_SPANISH, TEXT_OPTION_COLLISION, "     colisión     "},
        {LANG_ENGLISH, TEXT_MENU_DUEL, "two players duel"},
        {LANG_GERMAN, TEXT_MENU_CANCEL, "zurück"},
        {LANG_SPANISH, TEXT_MENU_SCORES, "mejores puntuaciones"},
        {LANG_GERMAN, TEXT_PAGE_MAIN, "hauptmenü"},
        {LANG_SPANISH, TEXT_PAGE_PLAYER2, "segundo jugador"},
        {LANG_ITALIAN, TEXT_PAGE_SKILL, "difficoltà"},
        {LANG_PORTUGUESE, TEXT_MENU_SPACE, "espaço"},
        {LANG_ENGLISH, TEXT_PAGE_JOYSTICK, "joystick"},
        {LANG_PORTUGUESE, TEXT_SETTINGS, "DEFINIÇÕES"},
        {LANG_PORTUGUESE, TEXT_FULLSCREEN, "ECRÃ INTEIRO"},
        {LANG_FRENCH, TEXT_REPLAY_SIGN, "rediffusion"},
        {LANG_ENGLISH, TEXT_MENU_EDITOR, "editor"},
        {LANG_ENGLISH, TEXT_HS_PROMPT_CONTINUE, "press any key to continue"},
        {LANG_SPANISH, TEXT_QUIT_QUESTION, "¿salir del juego?"},
        {LANG_ENGLISH, TEXT_PAGE_CUSTOM, "my levels"},
        {LANG_FRENCH, TEXT_LANGUAGE_PORTUGUESE, "PORTUGUÊS"},
        {LANG_GERMAN, TEXT_SPEED_VERY_HIGH, "SEHR HOCH"},
        {LANG_ENGLISH, TEXT_EDITOR_HELP_10, "pad: a paints  x erases  start test"},
        {LANG_ITALIAN, TEXT_EDITOR_UNFINISHED_COUNT, "livelli impossibili da finire:"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(LocalTextIn(c.lang, c.id), c.text) << "lang " << c.lang << " id " << c.id;
}

// The art generator paints every sprite into its own rectangle: none may share a pixel
// with another of the same sheet, or one picture would overwrite the other.
TEST(SpriteTable, NoTwoSpritesOfASheetOverlap)
{
    using sprites::SPRITE_CATALOGUE;
    // Starting j after i compares each pair once and never a sprite with itself.
    for (size_t i = 0; i < sprites::CATALOGUE_SIZE; ++i)
        for (size_t j = i + 1; j < sprites::CATALOGUE_SIZE; ++j) {
            const SpriteRect& a = SPRITE_CATALOGUE[i].rect;
            const SpriteRect& b = SPRITE_CATALOGUE[j].rect;
            // Rectangles are half-open, so neighbours may touch: one at x 33 with width 32 ends at
            // 65, and another starting at 65 does not overlap it because 65 < 65 is false.
            const bool overlap = SPRITE_CATALOGUE[i].sheet == SPRITE_CATALOGUE[j].sheet &&
                                 a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
                                 b.y < a.y + a.h;
            EXPECT_FALSE(overlap) << SPRITE_CATALOGUE[i].name << " " << SPRITE_CATALOGUE[i].a << ","
                                  << SPRITE_CATALOGUE[i].b << " and " << SPRITE_CATALOGUE[j].name
                                  << " " << SPRITE_CATALOGUE[j].a << "," << SPRITE_CATALOGUE[j].b;
        }
}

// Builds a cell marked present; flash defaults to 0, so a single row of the table below turns it
// on.
BrickCell Brick(int32_t type, int32_t colour, int32_t hp, int32_t maxHp, int32_t flash = 0)
{
    BrickCell c;
    c.type = type;
    c.colour = colour;
    c.hp = hp;
    c.maxHp = maxHp;
    c.flash = flash;
    c.present = 1;
    return c;
}

TEST(BrickSprite, ByTypeColourCracksAndFlash)
{
    // For type 32, columns step by 33 pixels and colours by 17: hp 4, 3, 2, 1 of 4 give x 33, 66,
    // 99, 132, and colour 3 gives y 95 + 3 * 17 = 146. Out-of-range hp still picks a column: 9 of
    // 4 gives 33 like a full brick, -1 gives 165. With hp 1 of 1 the column is 66, not 33. Type 24
    // with maxHp 0 must not divide by zero.
    struct Case {
        BrickCell cell;
        int x, y;
    } cases[] = {
        {Brick(32, 0, 4, 4), 33, 95},    {Brick(32, 0, 3, 4), 66, 95},
        {Brick(32, 0, 2, 4), 99, 95},    {Brick(32, 0, 1, 4), 132, 95},
        {Brick(32, 3, -1, 4), 165, 146}, {Brick(32, 1, 9, 4), 33, 112},
        {Brick(32, 2, 1, 1), 66, 129},   {Brick(8, 0, 4, 4), 585, 29},
        {Brick(8, 3, 4, 4, 5), 585, 97}, {Brick(16, 2, 1, 1), 198, 129},
        {Brick(24, 1, 0, 0), 231, 112},  {Brick(0, 0, 1, 1), 66, 95},
        {Brick(40, 3, 4, 4), 33, 146},   {Brick(56, 1, 1, 1), 66, 112},
    };
    for (const Case& c : cases) {
        const SpriteRect r = BrickSourceRect(c.cell);
        EXPECT_EQ(r.x, c.x) << "type " << c.cell.type << " hp " << c.cell.hp << "/" << c.cell.maxHp;
        EXPECT_EQ(r.y, c.y) << "type " << c.cell.type << " colour " << c.cell.colour;
        EXPECT_EQ(r.w, 32);
        EXPECT_EQ(r.h, 16);
    }
}

TEST(ShipFrames, AppearingAndTeleportFlashFrames)
{
    // The frames follow (32 - timer) / 4 in whole numbers: 28 gives 1, 5 gives 27 / 4 = 6, and 4
    // down to 1 give the last frame, 7. A timer above 32 stays at frame 0 instead of going
    // negative.
    struct Case {
        int32_t timer, frame;
    } appear[] = {{32, 0}, {29, 0}, {28, 1}, {5, 6}, {4, 7}, {1, 7}, {40, 0}};
    for (const Case& c : appear)
        EXPECT_EQ(AppearFrame(c.timer), c.frame) << "appearTimer " << c.timer;
    // Here the frame is 10 - t, so 9 gives 1 and 1 gives 9; values above 10 are held at frame 0.
    struct Case2 {
        int32_t t, frame;
    } flash[] = {{10, 0}, {9, 1}, {1, 9}, {11, 0}, {15, 0}};
    for (const Case2& c : flash)
        EXPECT_EQ(TeleportFlashFrame(c.t), c.frame) << "telepodFlash " << c.t;
}

TEST(Logo, DarkOpaquePixelsTurnWhite)
{
    // A pixel turns white when red, green and blue are all below 80 and alpha is above 64; alpha
    // itself is kept. The rows sit on both sides of each limit: 79 changes but a single channel of
    // 80 does not, alpha 65 changes but 64 does not.
    struct Case {
        unsigned char in[4], out[4];
    } cases[] = {
        {{30, 30, 30, 255}, {255, 255, 255, 255}}, {{30, 30, 30, 64}, {30, 30, 30, 64}},
        {{79, 79, 79, 200}, {255, 255, 255, 200}}, {{80, 0, 0, 255}, {80, 0, 0, 255}},
        {{0, 80, 0, 255}, {0, 80, 0, 255}},        {{0, 0, 0, 65}, {255, 255, 255, 65}},
    };
    // All cases go into one buffer, so the call must also step correctly from pixel to pixel. The
    // count passed is in pixels, 6 here, not the 24 bytes.
    std::vector<unsigned char> pixels;
    for (const Case& c : cases) pixels.insert(pixels.end(), c.in, c.in + 4);
    WhitenDarkPixels(pixels.data(), static_cast<int32_t>(sizeof(cases) / sizeof(cases[0])));
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(pixels[4 * i + k], cases[i].out[k]) << "pixel " << i << " byte " << k;
}

// Kept outside the tests because the log callback is a plain function pointer and cannot capture a
// local vector.
std::vector<std::string> logLines;
void CaptureLog(int level, const char* format, va_list args)
{
    // Informational lines are dropped, so a test can count exactly the warnings it provoked.
    if (level < LOG_WARNING) return;
    char line[512];
    // vsnprintf cuts a longer message at 511 characters and still ends it with a zero byte.
    vsnprintf(line, sizeof(line), format, args);
    logLines.emplace_back(line);
}

TEST(WorldSheet, SelectKeepsThePreviousSheetWhenTheWorldCannotBeUsed)
{
    SetTraceLogCallback(CaptureLog);
    // World 0 starts out as the usable, selected sheet; ids 11 and 12 are mere markers that show
    // which sheet ends up current.
    TextureSet set;
    set.sheets[0].id = 11;
    set.sheetLoaded[0] = 1;
    set.sheets[1].id = 0;  // SPRITE.png missing
    set.current = set.sheets[0];
    set.currentLoaded = 1;

    logLines.clear();
    SelectWorldSheet(set, 1);
    EXPECT_EQ(set.currentWorld, 0);
    EXPECT_EQ(set.current.id, 11u);
    SelectWorldSheet(set, 2);
    SelectWorldSheet(set, -1);
    // One line per refused call, and an ASSERT because the lines are indexed next.
    ASSERT_EQ(logLines.size(), 3u);
    // Two different refusals: world 1 has a slot whose sheet is not loaded, while worlds 2 and -1
    // lie outside the slots altogether.
    EXPECT_EQ(logLines[0], "ASSETS: sprite sheet for world 1 not loaded, keeping world 0");
    EXPECT_EQ(logLines[1], "ASSETS: world 2 has no sprite palette, keeping world 0");
    EXPECT_EQ(logLines[2], "ASSETS: world -1 has no sprite palette, keeping world 0");
    EXPECT_EQ(set.current.id, 11u);

    // With its sheet in place, the same call for world 1 must now switch over without logging
    // anything.
    set.sheets[1].id = 12;
    set.sheetLoaded[1] = 1;
    logLines.clear();
    SelectWorldSheet(set, 1);
    EXPECT_TRUE(logLines.empty());
    EXPECT_EQ(set.currentWorld, 1);
    EXPECT_EQ(set.current.id, 12u);
    EXPECT_EQ(set.currentLoaded, 1);
    // A null callback hands logging back to raylib's own output.
    SetTraceLogCallback(nullptr);
}

TEST(WorldSheet, PictureLookupByWorldAndIndex)
{
    TextureSet set;
    for (int w = 0; w < 2; ++w)
        for (int k = 0; k < 8; ++k) {
            // The id encodes its slot, 100 + 10 * w + k, so a lookup that mixed up world and index
            // would show: world 1, index 2 must give 112.
            set.pictures[w][k].id = static_cast<unsigned>(100 + 10 * w + k);
            set.pictureLoaded[w][k] = 1;
        }
    // The id of this slot stays 113, so the null expected below can come only from the loaded
    // flag.
    set.pictureLoaded[1][3] = 0;
    EXPECT_EQ(WorldPicture(set, 0, 0)->id, 100u);
    EXPECT_EQ(WorldPicture(set, 0, 7)->id, 107u);
    EXPECT_EQ(WorldPicture(set, 1, 2)->id, 112u);
    EXPECT_EQ(WorldPicture(set, 1, 3), nullptr);
    // From here on each index or world lies just outside its range, on either side, and must give
    // null rather than read a neighbouring slot.
    EXPECT_EQ(WorldPicture(set, 0, 8), nullptr);
    EXPECT_EQ(WorldPicture(set, 0, -1), nullptr);
    EXPECT_EQ(WorldPicture(set, 2, 0), nullptr);
    EXPECT_EQ(WorldPicture(set, -1, 0), nullptr);
}

}  // namespace
