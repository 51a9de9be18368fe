// artgen_test.cpp — the art generator: every rectangle of the sprite table is painted,
// readability rules hold (calm playfield band, capsules and brick rows tell apart
// without colour), and the pictures written into the run folder have the right sizes.
#include <gtest/gtest.h>

#include <algorithm>   // std::max
#include <cmath>       // std::abs
#include <cstdio>      // fopen, fread, snprintf
#include <cstring>     // strcmp, memcmp
#include <filesystem>  // std::filesystem::is_directory
#include <string>      // std::string paths
#include <vector>      // std::vector of pictures

#include "art.h"

namespace {

Canvas Crop(const Canvas& c, SpriteRect r)
{
    Canvas out = MakeCanvas(r.w, r.h);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) Put(out, x, y, Get(c, r.x + x, r.y + y));
    return out;
}

bool SamePixels(const Canvas& a, const Canvas& b)
{
    return a.w == b.w && a.h == b.h &&
           memcmp(a.px.data(), b.px.data(), a.px.size() * sizeof(Rgba)) == 0;
}

bool SameMask(const Canvas& a, const Canvas& b)
{
    for (size_t i = 0; i < a.px.size(); ++i)
        if ((a.px[i].a > 0) != (b.px[i].a > 0)) return false;
    return true;
}

float Luma(Rgba p)
{
    return 0.299f * p.r + 0.587f * p.g + 0.114f * p.b;
}

// The rectangles are the contract with the drawing code: none may be left blank, and
// none may show the generator's magenta "unknown sprite" fill.
TEST(ArtgenSheets, EveryRectangleOfEverySheetIsPainted)
{
    struct Case {
        int sheet, world;
    } cases[] = {{SHEET_WORLD, 0}, {SHEET_WORLD, 1}, {SHEET_FONT, 0}, {SHEET_MONSTER, 0}};
    for (const Case& k : cases) {
        const Canvas c = PaintSheet(k.sheet, k.world);
        ASSERT_EQ(c.w, SHEET_WIDTH[k.sheet]);
        ASSERT_EQ(c.h, SHEET_HEIGHT[k.sheet]);
        for (const sprites::NamedSprite& s : sprites::SPRITE_CATALOGUE) {
            if (s.sheet != k.sheet) continue;
            if (k.sheet == SHEET_FONT && s.a == sprites::GLYPH_SPACE) continue;  // the space
            const SpriteRect r = s.rect;
            EXPECT_GT(CountPainted(c, r.x, r.y, r.w, r.h), 0)
                << s.name << " " << s.a << " " << s.b << " world " << k.world;
            const Rgba p = Get(c, r.x + r.w / 2, r.y + r.h / 2);
            const Rgba q = Get(c, r.x, r.y);
            EXPECT_FALSE(p.r == 255 && p.g == 0 && p.b == 255 && q.r == 255 && q.g == 0 &&
                         q.b == 255)
                << s.name << " is the placeholder fill";
        }
    }
}

// The space glyph and the gaps between cells stay transparent, so text never smears.
TEST(ArtgenSheets, FontSpaceAndCellGapsAreEmpty)
{
    const Canvas c = PaintSheet(SHEET_FONT, 0);
    const SpriteRect space = sprites::GlyphRect(sprites::GLYPH_SPACE);
    EXPECT_EQ(CountPainted(c, space.x, space.y, space.w, space.h), 0);
    for (int i = 0; i < sprites::GLYPH_CELLS; ++i)
        EXPECT_EQ(CountPainted(c, 16 * i, 0, 1, 24), 0) << "gap before glyph " << i;
}

// Lowest and highest cell rows with ink (alpha above the shadow's) of a glyph cell.
void InkRows(const Canvas& c, int& top, int& foot)
{
    top = 99;
    foot = -1;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (Get(c, x, y).a > 200 && Luma(Get(c, x, y)) > 128) {
                top = std::min(top, y);
                foot = std::max(foot, y);
            }
}

// The accented cells: no two alike and none like a plain letter (a wrong entry in the
// table would show one letter for another); each has its mark above the plain
// letters' top (or, for the cedilla, below their foot) and stands on their foot.
TEST(ArtgenSheets, AccentedGlyphsAreDistinctAndLineUpWithPlainLetters)
{
    const Canvas sheet = PaintSheet(SHEET_FONT, 0);
    std::vector<Canvas> cells;
    for (int i = 0; i < sprites::GLYPH_CELLS; ++i)
        cells.push_back(Crop(sheet, sprites::GlyphRect(i)));
    int plainTop = 0, plainFoot = 0;
    InkRows(cells[0], plainTop, plainFoot);  // "a"
    for (int i = sprites::GLYPHS; i < sprites::GLYPH_CELLS; ++i) {
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(SamePixels(cells[i], cells[j])) << "cells " << i << " and " << j;
        int top = 0, foot = 0;
        InkRows(cells[i], top, foot);
        const unsigned cp = sprites::EXTRA_GLYPH_CODE_POINTS[i - sprites::GLYPHS];
        const bool sign = cp == 0xBF || cp == 0xA1 || cp == 0xDF || cp == 0xC6 || cp == 0x152;
        if (cp == 0xC7) {
            EXPECT_EQ(top, plainTop);
            EXPECT_GT(foot, plainFoot) << "the cedilla hangs below";
        } else if (sign) {
            EXPECT_EQ(top, plainTop) << "cell " << i;
            EXPECT_EQ(foot, plainFoot) << "cell " << i;
        } else {
            EXPECT_LT(top, plainTop) << "cell " << i << ": the mark sits above the plain letters";
            EXPECT_EQ(foot, plainFoot) << "cell " << i;
        }
    }
}

// Ball and bricks must never be lost against the picture behind the playfield.
TEST(ArtgenBackgrounds, PlayfieldBandStaysCalmAndDark)
{
    for (int w = 0; w < 2; ++w)
        for (int k = 1; k <= 8; ++k) {
            const Canvas c = PaintBackground(w, k);
            ASSERT_EQ(c.w, 640);
            ASSERT_EQ(c.h, 480);
            double sum = 0;
            float peak = 0;
            int n = 0;
            for (int y = 0; y < 480; ++y)
                for (int x = 112; x < 528; ++x) {
                    const Rgba p = Get(c, x, y);
                    EXPECT_EQ(p.a, 255);
                    const float l = Luma(p);
                    sum += l;
                    peak = std::max(peak, l);
                    ++n;
                }
            EXPECT_LT(peak, 90.0f) << "picture " << w << "_" << k;
            EXPECT_LT(sum / n, 40.0) << "picture " << w << "_" << k;
        }
}

// Capsules: all pictures of a row differ; penalties share one outline and good
// options another, so the two kinds differ by shape, not only by colour.
TEST(ArtgenCapsules, OptionsAreDistinctAndPenaltiesDifferByShape)
{
    const int penalties[] = {OPTION_LOST_LIFE, OPTION_FAST,         OPTION_SMALL_SHIP,
                             OPTION_REVERSE,   OPTION_SUMMON_BEAST, OPTION_MALUS};
    const int good[] = {OPTION_ONE_BALL, OPTION_THREE_BALLS, OPTION_SIX_BALLS,  OPTION_TWENTY_BALLS,
                        OPTION_NEW_LIFE, OPTION_BIG_SHOOT,   OPTION_SLOW,       OPTION_IRON_BALL,
                        OPTION_POINT_X2, OPTION_LARGE_SHIP,  OPTION_NEXT_LEVEL, OPTION_WRATH_OF_GOD,
                        OPTION_MAGNETIC, OPTION_BONUS,       OPTION_SHOOT};
    for (int world = 0; world < 2; ++world) {
        const Canvas sheet = PaintSheet(SHEET_WORLD, world);
        for (int row : sprites::CAPSULE_ROWS) {
            std::vector<Canvas> pics;
            for (int option = 0; option < OPTION_COUNT; ++option)
                pics.push_back(
                    Crop(sheet, sprites::CapsuleRect(sprites::OptionPicture(option), row)));
            for (int i = 0; i < OPTION_COUNT; ++i)
                for (int j = i + 1; j < OPTION_COUNT; ++j)
                    EXPECT_FALSE(SamePixels(pics[i], pics[j])) << "options " << i << " and " << j;
            if (row == sprites::CAPSULE_ROW_TIMED) continue;  // the panel badge is square for all
            for (int p : penalties)
                for (int g : good)
                    EXPECT_FALSE(SameMask(pics[p], pics[g]))
                        << "penalty " << p << " shaped like " << g;
            for (int p : penalties)
                EXPECT_TRUE(SameMask(pics[p], pics[penalties[0]])) << "penalty " << p;
        }
    }
}

// The four colour rows must be told apart in grey too, and every crack stage must show.
TEST(ArtgenBricks, ColourRowsDifferInGreyAndCrackStagesAllDiffer)
{
    for (int world = 0; world < 2; ++world) {
        const Canvas sheet = PaintSheet(SHEET_WORLD, world);
        // Relief of the plain brick: luminance minus its mean, so only the pattern counts.
        std::vector<std::vector<float>> relief(4);
        for (int colour = 0; colour < 4; ++colour) {
            const Canvas b = Crop(sheet, sprites::BrickRect(1, colour));
            double mean = 0;
            for (const Rgba& p : b.px) mean += Luma(p);
            mean /= b.px.size();
            for (const Rgba& p : b.px) relief[colour].push_back(static_cast<float>(Luma(p) - mean));
        }
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j) {
                int differing = 0;
                for (size_t k = 0; k < relief[i].size(); ++k)
                    if (std::abs(relief[i][k] - relief[j][k]) > 20.0f) ++differing;
                EXPECT_GT(differing, 40) << "colour rows " << i << " and " << j
                                         << " look alike in grey, world " << world;
            }
        for (int colour = 0; colour < 4; ++colour)
            for (int a = 0; a < 5; ++a)
                for (int b = a + 1; b < 5; ++b)
                    EXPECT_FALSE(SamePixels(Crop(sheet, sprites::BrickRect(a, colour)),
                                            Crop(sheet, sprites::BrickRect(b, colour))))
                        << "stages " << a << " and " << b << " of colour " << colour;
    }
}

// PNG header of a written picture: width, height, bit depth and colour type from IHDR.
struct PngHeader {
    bool ok;
    int w, h, depth, type;
};

PngHeader ReadPngHeader(const std::string& path)
{
    PngHeader hd{false, 0, 0, 0, 0};
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return hd;
    unsigned char b[29];
    const size_t n = fread(b, 1, sizeof b, f);
    fclose(f);
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (n != sizeof b || memcmp(b, sig, 8) != 0 || memcmp(b + 12, "IHDR", 4) != 0) return hd;
    auto be = [&](int o) { return (b[o] << 24) | (b[o + 1] << 16) | (b[o + 2] << 8) | b[o + 3]; };
    return {true, be(16), be(20), b[24], b[25]};
}

TEST(ArtgenOutput, RunFolderPicturesHaveTheirSizes)
{
    const std::string dir = std::string(KORVANE_GAME_DIR) + "/assets/";
    // A tree configured without asset generation and pointed at no run folder has
    // nothing to check; any run folder that has pictures must have all of them.
    if (!std::filesystem::is_directory(dir + "sprites")) GTEST_SKIP() << "no pictures in " << dir;
    struct Case {
        std::string file;
        int w, h;
    };
    std::vector<Case> cases = {
        {"korvane_icon.png", 64, 64},      {"sprites/SPRITE0.png", 640, 1888},
        {"sprites/SPRITE.png", 640, 1888}, {"sprites/FONTE.png", SHEET_WIDTH[SHEET_FONT], 24},
        {"sprites/MONSTER.png", 928, 212}, {"sprites/Korvane.png", 640, 480}};
    for (int w = 0; w < 2; ++w)
        for (int k = 1; k <= 8; ++k) {
            char name[32];
            snprintf(name, sizeof name, "sprites/%02d_%02d.png", w, k);
            cases.push_back({name, 640, 480});
        }
    for (const Case& c : cases) {
        const PngHeader h = ReadPngHeader(dir + c.file);
        ASSERT_TRUE(h.ok) << c.file << " missing or not a PNG";
        EXPECT_EQ(h.w, c.w) << c.file;
        EXPECT_EQ(h.h, c.h) << c.file;
        EXPECT_EQ(h.depth, 8) << c.file;
        EXPECT_EQ(h.type, 6) << c.file << " is not RGBA";
    }
}

}  // namespace
