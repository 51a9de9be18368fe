// finale_words_test.cpp — the ending's words drawn into its picture in the player's
// language: every word of every language is in the block face and fits the 640-pixel
// picture; a frame with words differs between two languages only where its words are,
// and in English is still the tool's frame; the frames without words (the first one
// among them, which start-up draws ahead) are the same in every language; a reference
// frame file (the browser's) stands for a frame with words only in English; and the
// face's accented capitals are their letter with the accent over (or under) it.
#include <gtest/gtest.h>
#include <sys/stat.h>  // mkdir

#include <cstdio>   // snprintf
#include <cstring>  // memcmp
#include <string>   // std::string
#include <vector>   // std::vector

#include "../temp_dir.h"          // TempDir
#include "art/frame_art.h"        // FINALE_WORD_*, FinalFrameShowsWords, ART_*
#include "art/raster.h"           // Raster, DrawBlockText, BlockTextWidth, BlockFaceHasEvery
#include "raylib.h"               // LoadImage, UnloadImage, SetTraceLogLevel
#include "render/drawn_frames.h"  // DrawFinaleFrameImageIn, FinaleFramePainter
#include "render/texts.h"         // LocalTextIn, TEXT_FINALE_*, LANG_*

namespace {

constexpr int32_t WORD_TEXT[FINALE_WORD_COUNT] = {TEXT_FINALE_LAST_WORLD, TEXT_FINALE_WALL_LEFT,
                                                  TEXT_FINALE_THE_END, TEXT_FINALE_THANKS};

// Frames: one of the greeting (fully shown at 3.25 s) and one of the end (28.7 s).
constexpr int32_t GREETING_FRAME = 40;
constexpr int32_t END_FRAME = 345;

// The rows a word can ink: its 7 rows of cells with the outline, 3 cells more over them
// for an accent and 2 under them for a cedilla.
struct Band {
    int top, bottom;  // rows top..bottom - 1
};
Band WordBand(int w)
{
    const int cell = FINALE_WORD_CELL[w], outline = FINALE_WORD_OUTLINE[w];
    const int y = FINALE_WORD_CENTRE_Y[w] - 7 * cell / 2;
    return Band{y - 3 * cell - outline, y + 9 * cell + outline};
}

// How many pixels of two RGBA8 frames differ, and the first outside the allowed bands.
struct FrameDiff {
    int differing = 0;    // pixels
    std::string outside;  // "" when every difference lies in an allowed band
};
FrameDiff Compare(const Image& a, const Image& b, const std::vector<Band>& allowed)
{
    FrameDiff d;
    const unsigned char* pa = (const unsigned char*)a.data;
    const unsigned char* pb = (const unsigned char*)b.data;
    for (int y = 0; y < ART_FRAME_HEIGHT; y++)
        for (int x = 0; x < ART_FRAME_WIDTH; x++) {
            const size_t i = ((size_t)y * ART_FRAME_WIDTH + (size_t)x) * 4;
            if (memcmp(pa + i, pb + i, 4) == 0) continue;
            d.differing++;
            bool inside = false;
            for (const Band& band : allowed) inside = inside || (y >= band.top && y < band.bottom);
            if (!inside && d.outside.empty())
                d.outside = "pixel " + std::to_string(x) + "," + std::to_string(y);
        }
    return d;
}

// The columns a text inks when drawn at x = outline on a wide raster: the picture's
// centring puts that extent inside 640 pixels when it is no wider than them.
struct Ink {
    int left = -1, right = -1, top = -1;  // right: the last lit column
};
Ink InkOf(const char* text, int cell, int outline)
{
    Raster r(2000, 200, MakeRgba(0, 0, 0, 0));
    const Rgba white = MakeRgba(255, 255, 255);
    DrawBlockText(r, outline, 60, text, cell, white, white, outline, white);
    Ink ink;
    for (int y = 0; y < r.height; y++)
        for (int x = 0; x < r.width; x++) {
            if (r.At(x, y).a <= 0.0f) continue;
            if (ink.left < 0 || x < ink.left) ink.left = x;
            if (x > ink.right) ink.right = x;
            if (ink.top < 0) ink.top = y;
        }
    return ink;
}

}  // namespace

TEST(FinaleWords, EveryWordOfEveryLanguageIsInTheFaceAndFitsThePicture)
{
    for (int32_t lang = 0; lang < LANGUAGE_COUNT; lang++) {
        for (int w = 0; w < FINALE_WORD_COUNT; w++) {
            const char* text = LocalTextIn(lang, WORD_TEXT[w]);
            const int cell = FINALE_WORD_CELL[w], outline = FINALE_WORD_OUTLINE[w];
            SCOPED_TRACE(std::string(LANGUAGES[lang].code) + " \"" + text + "\"");
            EXPECT_EQ(BlockFaceHasEvery(text), 1) << "a character the block face lacks";
            const Ink ink = InkOf(text, cell, outline);
            ASSERT_GE(ink.left, 0) << "nothing drawn";
            // The box the centring measures (glyphs, not bytes) holds the ink, whose last
            // glyph ends in the box's last glyph; and the box fits the picture.
            const int box = BlockTextWidth(text, cell) + 2 * outline;
            EXPECT_GE(ink.left, 0);
            EXPECT_LE(ink.right + 1, box);
            EXPECT_GT(ink.right + 1, box - 6 * cell);
            EXPECT_LE(box, ART_FRAME_WIDTH);
            // Its accents stay in the rows the word may ink, which lie in the picture.
            EXPECT_GE(ink.top, 60 - 3 * cell - outline);
            EXPECT_GE(WordBand(w).top, 0);
        }
    }
}

TEST(FinaleWords, AFrameWithWordsDiffersBetweenLanguagesOnlyWhereTheWordsAre)
{
    SetTraceLogLevel(LOG_WARNING);
    struct Case {
        int32_t frame;
        int32_t language;
        int first, last;  // the words shown: FINALE_* first..last
    };
    const Case cases[] = {
        {END_FRAME, LANG_GERMAN, FINALE_THE_END, FINALE_THANKS},
        {END_FRAME, LANG_PORTUGUESE, FINALE_THE_END, FINALE_THANKS},
        {GREETING_FRAME, LANG_SPANISH, FINALE_LAST_WORLD, FINALE_WALL_LEFT},  // with an Ú
        {GREETING_FRAME, LANG_FRENCH, FINALE_LAST_WORLD, FINALE_WALL_LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame) + " in " + LANGUAGES[c.language].code);
        ASSERT_EQ(FinalFrameShowsWords(c.frame), 1);
        char path[512];
        snprintf(path, sizeof path, "%s/final/frame_%04d.png", KORVANE_ART_FRAMES_DIR,
                 (int)c.frame);
        Image tool = LoadImage(path);
        ASSERT_NE(tool.data, nullptr) << path;
        ImageFormat(&tool, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
        Image english = DrawFinaleFrameImageIn(LANG_ENGLISH, c.frame);
        Image other = DrawFinaleFrameImageIn(c.language, c.frame);
        ASSERT_NE(english.data, nullptr);
        ASSERT_NE(other.data, nullptr);
        EXPECT_EQ(Compare(english, tool, {}).differing, 0) << "English is not the tool's frame";
        std::vector<Band> bands;
        for (int w = c.first; w <= c.last; w++) bands.push_back(WordBand(w));
        const FrameDiff d = Compare(english, other, bands);
        EXPECT_GT(d.differing, 500) << "the words look the same in both languages";
        EXPECT_EQ(d.outside, "") << "a difference away from the words";
        UnloadImage(tool);
        UnloadImage(english);
        UnloadImage(other);
    }
}

TEST(FinaleWords, FramesWithoutWordsAreTheSameInEveryLanguage)
{
    // Frame 1 is drawn ahead at start-up, in whatever language was read then, and kept:
    // it must carry no words. The greeting shows from 1 s to 6.5 s (frames 14..78), the
    // end's words from 27 s (frame 326) to the last frame.
    const struct {
        int32_t frame;
        int shows;
    } table[] = {{1, 0},   {13, 0},  {14, 1},  {78, 1}, {79, 0},
                 {200, 0}, {325, 0}, {326, 1}, {384, 1}};
    for (const auto& row : table)
        EXPECT_EQ(FinalFrameShowsWords(row.frame), row.shows) << "frame " << row.frame;
    for (int32_t frame : {1, 79, 325}) {
        Image english = DrawFinaleFrameImageIn(LANG_ENGLISH, frame);
        ASSERT_NE(english.data, nullptr);
        for (int32_t lang = 1; lang < LANGUAGE_COUNT; lang++) {
            Image other = DrawFinaleFrameImageIn(lang, frame);
            ASSERT_NE(other.data, nullptr);
            EXPECT_EQ(Compare(english, other, {}).differing, 0)
                << "frame " << frame << " in " << LANGUAGES[lang].code;
            UnloadImage(other);
        }
        UnloadImage(english);
    }
}

TEST(FinaleWords, EachLanguagesPainterDrawsItsWords)
{
    Image german = FinaleFramePainter(LANG_GERMAN)(END_FRAME);
    Image direct = DrawFinaleFrameImageIn(LANG_GERMAN, END_FRAME);
    Image english = FinaleFramePainter(LANG_ENGLISH)(END_FRAME);
    ASSERT_TRUE(german.data != nullptr && direct.data != nullptr && english.data != nullptr);
    EXPECT_EQ(Compare(german, direct, {}).differing, 0);
    EXPECT_GT(Compare(german, english, {}).differing, 0);
    // A language outside the table has the English words.
    EXPECT_EQ(FinaleFramePainter(LANGUAGE_COUNT), FinaleFramePainter(LANG_ENGLISH));
    EXPECT_EQ(FinaleFramePainter(-1), FinaleFramePainter(LANG_ENGLISH));
    UnloadImage(german);
    UnloadImage(direct);
    UnloadImage(english);
}

TEST(FinaleWords, AReferenceFileStandsForAFrameWithWordsOnlyInEnglish)
{
    // The web build's frame files are the tool's English pictures.
    SetTraceLogLevel(LOG_WARNING);
    TempDir tmp("korvane-finale-words");
    ASSERT_TRUE(tmp.EnterAndRemember());
    ASSERT_EQ(mkdir("assets", 0755), 0);
    ASSERT_EQ(mkdir("assets/final", 0755), 0);
    Image flat = GenImageColor(ART_FRAME_WIDTH, ART_FRAME_HEIGHT, Color{10, 20, 30, 255});
    ImageFormat(&flat, PIXELFORMAT_UNCOMPRESSED_R8G8B8);
    char path[64];
    for (int32_t frame : {5, END_FRAME}) {
        snprintf(path, sizeof path, "assets/final/frame_%04d.png", (int)frame);
        ASSERT_TRUE(ExportImage(flat, path));
    }
    UnloadImage(flat);
    const struct {
        int32_t frame, language;
        int fromFile;
    } cases[] = {{END_FRAME, LANG_ENGLISH, 1},
                 {END_FRAME, LANG_GERMAN, 0},
                 {END_FRAME, LANG_ITALIAN, 0},
                 {5, LANG_GERMAN, 1},
                 {5, LANG_ENGLISH, 1}};
    for (const auto& c : cases) {
        Image image = DrawFinaleFrameImageIn(c.language, c.frame);
        ASSERT_NE(image.data, nullptr);
        const unsigned char* p = (const unsigned char*)image.data;
        const int isFile = p[0] == 10 && p[1] == 20 && p[2] == 30;
        EXPECT_EQ(isFile, c.fromFile)
            << "frame " << c.frame << " in " << LANGUAGES[c.language].code;
        UnloadImage(image);
    }
}

TEST(BlockFace, AnAccentedLetterIsItsLetterWithTheMarkOverOrUnderIt)
{
    const struct {
        const char* accented;
        const char* letter;
        int under;  // 1: the mark is under the letter (the cedilla)
    } table[] = {
        {"É", "E", 0}, {"Ú", "U", 0}, {"Ü", "U", 0}, {"À", "A", 0}, {"Ã", "A", 0},
        {"Ç", "C", 1}, {"ñ", "N", 0}, {"ô", "O", 0}, {"ç", "C", 1},
    };
    const Rgba white = MakeRgba(255, 255, 255);
    for (const auto& row : table) {
        SCOPED_TRACE(row.accented);
        Raster a(12, 16, MakeRgba(0, 0, 0, 0)), b(12, 16, MakeRgba(0, 0, 0, 0));
        DrawBlockText(a, 1, 4, row.accented, 1, white, white);  // the letter's rows: 4..10
        DrawBlockText(b, 1, 4, row.letter, 1, white, white);
        EXPECT_EQ(BlockTextWidth(row.accented, 1), BlockTextWidth(row.letter, 1));
        EXPECT_EQ(BlockFaceHasEvery(row.accented), 1);
        int same = 1, over = 0, under = 0, letterOutside = 0;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 12; x++) {
                const int lit = a.At(x, y).a > 0.0f, base = b.At(x, y).a > 0.0f;
                if (y >= 4 && y < 11) same = same && lit == base;
                if (y < 4) over += lit;
                if (y >= 11) under += lit;
                if (y < 4 || y >= 11) letterOutside += base;
            }
        EXPECT_EQ(same, 1) << "the letter itself changed";
        EXPECT_EQ(letterOutside, 0);
        EXPECT_GT(row.under ? under : over, 0) << "no mark";
        EXPECT_EQ(row.under ? over : under, 0) << "a mark on the wrong side";
    }
    // Outside the face: a sign it has no glyph for, and a broken sequence.
    EXPECT_EQ(BlockFaceHasEvery("5 €"), 0);
    EXPECT_EQ(BlockFaceHasEvery("A\xC3"), 0);
    EXPECT_EQ(BlockFaceHasEvery("L'ULTIMO, A!"), 1);
}
