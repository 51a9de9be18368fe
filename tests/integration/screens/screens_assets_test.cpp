// The screens with the real run folder in a real window: the finale and the intro, drawn
// by the game as they play, show at every frame number the very pixels of the frame the
// build's tool wrote for it, on every visit, and need no frame files; the finale's words
// are those of the language chosen before its visit; an animation of
// files empties when a frame file is missing or broken (looked for once) and ends at a
// frame that cannot be decoded; and the menu sheet's buttons sit where the menu's hit
// rectangles are.
#include <gtest/gtest.h>

#include <sys/stat.h>  // mkdir
#include <unistd.h>    // unlink, truncate, chdir, getcwd

#include <cstdio>   // snprintf, fopen
#include <cstring>  // memcmp
#include <string>

#include "../../unit/temp_dir.h"  // TempDir
#include "game/game.h"
#include "input/input_decode.h"
#include "raylib.h"
#include "render/drawn_frames.h"  // DrawFinaleFrameImage, DrawFinaleFrameImageIn
#include "render/image_stream.h"
#include "render/texts.h"  // SetLanguageSetting, CurrentLanguage, LANG_*
#include "screens/animations.h"
#include "screens/menu_layout.h"
#include "screens/screen_transition.h"

namespace {

class ScreensWindow : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        SetTraceLogLevel(LOG_WARNING);
        InitWindow(640, 480, "screens test");
    }
    static void TearDownTestSuite() { CloseWindow(); }
};

std::string Asset(const char* rel)
{
    return std::string(KORVANE_GAME_DIR) + "/assets/" + rel;
}

// The canvas as RGBA8, top row first.
Image CanvasPixels(const RenderTexture2D& canvas)
{
    Image image = LoadImageFromTexture(canvas.texture);
    ImageFlipVertical(&image);
    ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    return image;
}

// The picture a frame file holds, as the canvas shows it when drawn whole at (0, 0):
// opaque RGBA8 of the canvas size.
Image FilePixels(const std::string& dir, int32_t number)
{
    char path[512];
    snprintf(path, sizeof path, "%s/frame_%04d.png", dir.c_str(), (int)number);
    Image image = LoadImage(path);
    ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    return image;
}

int32_t SamePixels(const Image& a, const Image& b)
{
    return a.data != nullptr && b.data != nullptr && a.width == b.width && a.height == b.height &&
           memcmp(a.data, b.data, (size_t)a.width * (size_t)a.height * 4) == 0;
}

int32_t AllBlack(const Image& image)
{
    const unsigned char* p = (const unsigned char*)image.data;
    for (int i = 0; i < image.width * image.height; i++) {
        if (p[4 * i] != 0 || p[4 * i + 1] != 0 || p[4 * i + 2] != 0) return 0;
    }
    return 1;
}

// The frame an animation at 12 pictures per second shows after n updates of 1/60 s:
// the first picture for frames 1..4, every next one for five frames.
int32_t FrameDueAt(int32_t n)
{
    return n / 5;
}

void WritePng(const char* path, int w, int h, Color c)
{
    Image image = GenImageColor(w, h, c);
    ASSERT_TRUE(ExportImage(image, path));
    UnloadImage(image);
}

// A folder of count small frames "frame_0001.png".., each its own colour.
void WriteFrames(const char* dir, int32_t count)
{
    char path[512];
    for (int32_t f = 1; f <= count; f++) {
        snprintf(path, sizeof path, "%s/frame_%04d.png", dir, (int)f);
        WritePng(path, 32, 24, Color{(unsigned char)(f % 256), (unsigned char)(f / 256), 90, 255});
    }
}


}  // namespace

// One dispatcher frame of STATE_ENDING (set-up, update, draw into the canvas), without
// a font: the closing text is not what is compared here. Returns the update's result.
int32_t EndingFrame(EndingScreen& ending, const RenderTexture2D& canvas,
                    const ScreenPresses& presses)
{
    static const Game game;  // no duel: the closing text, not drawn without a font
    const EndingFont noFont;
    SetUpEndingScreen(ending);
    const int32_t left = UpdateEndingScreen(ending, presses).endGame;
    BeginTextureMode(canvas);
    DrawEndingScreen(ending, noFont, game, 0);
    EndTextureMode();
    return left;
}

// The game draws its two animations; the build's tool writes the same frames as PNG
// files into the build folder, the pictures every frame number must show.
std::string ToolFrames(const char* animation)
{
    return std::string(KORVANE_ART_FRAMES_DIR) + "/" + animation;
}

TEST_F(ScreensWindow, TheStreamedFinaleShowsTheToolsPictureDueAtEveryFrameNumber)
{
    char cwd[1024];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(KORVANE_GAME_DIR), 0);
    const std::string dir = ToolFrames("final");
    RenderTexture2D canvas = LoadRenderTexture(640, 480);
    EndingScreen ending;
    // As start-up does it: the first frame drawn by a worker, handed over.
    ImageStream* first = OpenDrawnFrameStream(DrawFinaleFrameImage, 1, 1, 1);
    Image firstImage = TakeStreamImage(first);
    CloseImageStream(first);
    PrepareEndingScreen(ending, &firstImage);
    ASSERT_EQ(ending.finale.count, FINALE_FRAME_COUNT);
    ASSERT_NE(ending.finale.first.id, 0u);

    const ScreenPresses none{};
    const int32_t last = FINALE_FRAME_COUNT * 5;  // the frame number at which it runs out
    Image expected = {};
    int32_t expectedIndex = -1;
    int32_t wrong = 0;
    for (int32_t n = 1; n <= last + 3; n++) {
        ASSERT_EQ(EndingFrame(ending, canvas, none), 0) << n;
        Image shown = CanvasPixels(canvas);
        if (n < last) {
            ASSERT_EQ(ending.stage, 0) << n;
            ASSERT_EQ(ending.finale.current, FrameDueAt(n)) << n;
            if (FrameDueAt(n) != expectedIndex) {
                UnloadImage(expected);
                expectedIndex = FrameDueAt(n);
                expected = FilePixels(dir, expectedIndex + 1);
            }
            if (!SamePixels(shown, expected)) {
                ADD_FAILURE() << "frame number " << n << " does not show frame file "
                              << expectedIndex + 1;
                wrong++;
            }
        } else {
            EXPECT_EQ(ending.stage, 1) << n;
            EXPECT_TRUE(AllBlack(shown))
                << "after the last picture, black under the text; frame number " << n;
            EXPECT_EQ(ending.finale.stream, nullptr) << "the decoder stops with the text";
        }
        UnloadImage(shown);
        if (wrong > 5) break;
    }
    // A press leaves the text; the next visit starts over with the first picture, and a
    // press in the animation keeps the frame it stopped at under the text.
    ScreenPresses press{};
    press.anyKey = 1;
    for (int32_t i = 0; i < ENDING_SKIP_GUARD_FRAMES; i++) EndingFrame(ending, canvas, none);
    ASSERT_EQ(EndingFrame(ending, canvas, press), 1);
    EXPECT_EQ(ending.finale.ring[0].id, 0u) << "the ring is let go with the ending";
    EXPECT_NE(ending.finale.first.id, 0u) << "the first frame stays for the next time";
    for (int32_t n = 1; n <= 60; n++) {
        ASSERT_EQ(EndingFrame(ending, canvas, n == 43 ? press : none), 0);
        Image shown = CanvasPixels(canvas);
        const int32_t index = n < 43 ? FrameDueAt(n) : FrameDueAt(42);
        Image file = FilePixels(dir, index + 1);
        EXPECT_TRUE(SamePixels(shown, file)) << "second visit, frame number " << n;
        UnloadImage(file);
        UnloadImage(shown);
    }
    EXPECT_EQ(ending.stage, 1);
    UnloadImage(expected);
    UnloadEndingScreen(ending);
    EXPECT_EQ(ending.finale.count, 0);
    EXPECT_EQ(ending.finale.first.id, 0u);
    UnloadRenderTexture(canvas);
    ASSERT_EQ(chdir(cwd), 0);
}

// A player who chose another language in the settings after start-up (which drew the
// finale's first frame ahead, in the language it read then) reads that language in the
// ending's picture: the greeting's frame shown is the German drawing, not the tool's
// English one; back in English, the next visit shows the tool's frame again.
TEST_F(ScreensWindow, TheFinaleShowsTheWordsOfTheLanguageChosenBeforeItsVisit)
{
    char cwd[1024];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(KORVANE_GAME_DIR), 0);
    const int32_t before = CurrentLanguage();
    SetLanguageSetting(LANG_ENGLISH);
    RenderTexture2D canvas = LoadRenderTexture(640, 480);
    EndingScreen ending;
    PrepareEndingScreen(ending, nullptr);  // start-up, in English
    ASSERT_EQ(ending.finale.count, FINALE_FRAME_COUNT);
    const int32_t frame = 40;             // the greeting fully shown, 3.25 s in
    const int32_t due = (frame - 1) * 5;  // the update at which it shows
    const ScreenPresses none{};
    ScreenPresses press{};
    press.anyKey = 1;
    for (int32_t language : {LANG_GERMAN, LANG_ENGLISH}) {
        SCOPED_TRACE(LANGUAGES[language].code);
        SetLanguageSetting(language);  // as the settings page does, between two visits
        for (int32_t n = 1; n <= due; n++) ASSERT_EQ(EndingFrame(ending, canvas, none), 0) << n;
        ASSERT_EQ(ending.finale.current, frame - 1);
        Image shown = CanvasPixels(canvas);
        Image drawn = DrawFinaleFrameImageIn(language, frame);
        ImageFormat(&drawn, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
        Image tool = FilePixels(ToolFrames("final"), frame);
        EXPECT_TRUE(SamePixels(shown, drawn)) << "not the frame with this language's words";
        EXPECT_EQ(SamePixels(shown, tool), language == LANG_ENGLISH ? 1 : 0);
        UnloadImage(shown);
        UnloadImage(drawn);
        UnloadImage(tool);
        // Skip to the closing text, then leave it: the visit ends.
        ASSERT_EQ(EndingFrame(ending, canvas, press), 0);
        ASSERT_EQ(ending.stage, 1);
        for (int32_t i = 0; i < ENDING_SKIP_GUARD_FRAMES; i++) EndingFrame(ending, canvas, none);
        ASSERT_EQ(EndingFrame(ending, canvas, press), 1);
    }
    UnloadEndingScreen(ending);
    UnloadRenderTexture(canvas);
    SetLanguageSetting(before);
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(ScreensWindow, TheStreamedIntroShowsTheToolsPictureDueAtEveryFrameNumberCentred)
{
    char cwd[1024];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(KORVANE_GAME_DIR), 0);
    const std::string dir = ToolFrames("intro");
    RenderTexture2D canvas = LoadRenderTexture(640, 480);
    // Two visits (no start-up here: the first prepares the intro itself): leaving in the
    // middle ends the play, and the next visit starts over with the first picture.
    CreditsScreen credits;
    credits.loaded = 1;  // no credit pictures: the slideshow is not looked at here
    for (int32_t visit = 0; visit < 2; visit++) {
        int32_t state = STATE_CREDITS;
        const int32_t frames = visit == 0 ? 60 : INTRO_FRAME_COUNT * 5 - 1;
        for (int32_t n = 1; n <= frames; n++) {
            UpdateCreditsScreen(credits, MenuChoices{}, ScreenPresses{});
            ASSERT_EQ(credits.stage, 0) << n;
            ASSERT_EQ(credits.intro.current, FrameDueAt(n)) << n;
            BeginTextureMode(canvas);
            DrawCreditsScreen(credits, nullptr);
            EndTextureMode();
            Image shown = CanvasPixels(canvas);
            Image expected = FilePixels(dir, FrameDueAt(n) + 1);
            // The intro frames are canvas-sized, so "centred at their own size" is the
            // whole canvas.
            ASSERT_TRUE(SamePixels(shown, expected)) << "visit " << visit << ", frame number " << n;
            UnloadImage(shown);
            UnloadImage(expected);
        }
        ScreenPresses leave{};
        leave.anyKey = 1;
        const ScreenTransition t = UpdateCreditsScreen(credits, MenuChoices{}, leave);
        if (t.next != SCREEN_STAY) state = t.next;
        EXPECT_EQ(state, STATE_MENU);
        EXPECT_EQ(credits.intro.playing, 0) << "the play ends when the player leaves";
        EXPECT_EQ(credits.intro.stream, nullptr);
        EXPECT_EQ(credits.intro.ring[0].id, 0u);
        EXPECT_NE(credits.intro.first.id, 0u) << "the first frame stays for the next visit";
    }
    UnloadCreditsScreen(credits);
    UnloadRenderTexture(canvas);
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(ScreensWindow, AMissingOrBrokenFrameFileLeavesTheAnimationEmpty)
{
    const TempDir tmp("korvane-frames");
    ASSERT_FALSE(tmp.path().empty());
    const char* dir = tmp.path().c_str();
    WriteFrames(dir, 3);
    FrameAnimation whole;
    EXPECT_EQ(OpenFrameAnimation(whole, dir, 3, 12.0f), 3);
    ASSERT_NE(FrameAnimationTexture(whole), nullptr) << "the first frame is on the card at once";
    EXPECT_EQ(FrameAnimationTexture(whole)->width, 32);
    CloseFrameAnimation(whole);
    EXPECT_EQ(whole.count, 0);

    char path[512];
    snprintf(path, sizeof path, "%s/frame_%04d.png", dir, 2);
    struct Case {
        const char* what;
        const char* bytes;  // the content of frame 2, null for no file
    } cases[] = {
        {"frame 2 missing", nullptr},
        {"frame 2 not a PNG", "frame two was lost"},
        {"frame 2 a PNG signature only", "\x89PNG\r\n\x1a\n"},
    };
    for (const Case& c : cases) {
        unlink(path);
        if (c.bytes != nullptr) {
            FILE* f = fopen(path, "wb");
            ASSERT_NE(f, nullptr);
            fwrite(c.bytes, 1, strlen(c.bytes), f);
            fclose(f);
        }
        FrameAnimation gap;
        EXPECT_EQ(OpenFrameAnimation(gap, dir, 3, 12.0f), 0) << c.what;
        EXPECT_EQ(gap.count, 0) << c.what;
        EXPECT_EQ(gap.stream, nullptr) << c.what;
        EXPECT_EQ(gap.ring[0].id, 0u) << c.what;
        EXPECT_EQ(FrameAnimationFinished(gap), 1) << c.what;
    }
}

TEST_F(ScreensWindow, AFrameThatCannotBeDecodedEndsTheAnimationThere)
{
    const TempDir tmp("korvane-frames");
    ASSERT_FALSE(tmp.path().empty());
    const char* dir = tmp.path().c_str();
    WriteFrames(dir, 5);
    // Frame 3 keeps a whole header, so the check at the start passes, and loses the
    // rest of its bytes.
    char path[512];
    snprintf(path, sizeof path, "%s/frame_%04d.png", dir, 3);
    ASSERT_EQ(truncate(path, 40), 0);
    FrameAnimation anim;
    ASSERT_EQ(OpenFrameAnimation(anim, dir, 5, 12.0f), 5);
    int32_t updates = 0;
    while (!FrameAnimationFinished(anim) && updates < 100) {
        AdvanceFrameAnimation(anim);
        FeedFrameAnimation(anim);
        updates++;
        if (!FrameAnimationFinished(anim)) {
            ASSERT_NE(FrameAnimationTexture(anim), nullptr) << updates;
        }
    }
    EXPECT_EQ(anim.count, 2) << "runs out at the frame that failed";
    EXPECT_EQ(updates, 10);
    EXPECT_EQ(anim.stream, nullptr);
    CloseFrameAnimation(anim);
}

TEST_F(ScreensWindow, TheEndingAndTheIntroNeedNoFrameFiles)
{
    // A folder without assets (the package ships no frames): both animations are drawn,
    // whole, the first frame on the card before they play.
    TempDir tmp("korvane-ending");
    ASSERT_TRUE(tmp.EnterAndRemember());
    EndingScreen ending;
    SetUpEndingScreen(ending);
    EXPECT_EQ(ending.loaded, 1);
    EXPECT_EQ(ending.finale.count, FINALE_FRAME_COUNT);
    EXPECT_NE(FrameAnimationTexture(ending.finale), nullptr);
    EXPECT_EQ(UpdateEndingScreen(ending, ScreenPresses{}).endGame, 0) << "the finale plays";
    UnloadEndingScreen(ending);
    CreditsScreen credits;
    PrepareCreditsIntro(credits, nullptr);
    EXPECT_EQ(credits.intro.count, INTRO_FRAME_COUNT);
    EXPECT_NE(credits.intro.first.id, 0u);
    UnloadCreditsScreen(credits);
}

TEST_F(ScreensWindow, MenuSheetButtonsLieUnderTheHitRectangles)
{
    Image sheet = LoadImage(Asset("sprites/MENU.png").c_str());
    ASSERT_NE(sheet.data, nullptr);
    EXPECT_EQ(sheet.width, MENU_SHEET_WIDTH);
    EXPECT_EQ(sheet.height, MENU_SHEET_HEIGHT);
    for (int page = 1; page <= MENU_PAGE_COUNT; page++) {
        const MenuPoint src = MENU_PICTURE_SOURCE[MENU_PAGE_PICTURE[page - 1]];
        for (int b = 0; b < MENU_BUTTON_COUNT; b++) {
            const MenuRect& hit = MENU_BUTTONS[b];
            // Canvas point -> sheet point through the picture's placement at (189, 141).
            const int cx = src.x + MenuButtonCentre(b).x - MENU_PICTURE_DEST.x;
            const int cy = src.y + MenuButtonCentre(b).y - MENU_PICTURE_DEST.y;
            const int empty = MENU_PAGE_LABELS[page - 1][b] == MENU_TEXT_EMPTY;
            SCOPED_TRACE(testing::Message() << "page " << page << " button " << b);
            // The round button fills its rectangle's inscribed circle: opaque 45 pixels
            // from the centre in the four directions, and the rectangle's corners stay
            // outside the disc (the panel shows there, never the button's rim).
            const int offsets[4][2] = {{45, 0}, {-45, 0}, {0, 45}, {0, -45}};
            for (const auto& o : offsets) {
                const Color c = GetImageColor(sheet, cx + o[0], cy + o[1]);
                EXPECT_GE(c.a, empty ? 140 : 250);
            }
            const Color corner = GetImageColor(sheet, src.x + hit.x - MENU_PICTURE_DEST.x + 2,
                                               src.y + hit.y - MENU_PICTURE_DEST.y + 2);
            EXPECT_LT(corner.a, 200);
            if (!empty) {
                // An icon in the middle: the centre area is not one flat colour.
                int bright = 0;
                for (int dy = -20; dy <= 20; dy++)
                    for (int dx = -20; dx <= 20; dx++)
                        bright += GetImageColor(sheet, cx + dx, cy + dy).r > 200 ? 1 : 0;
                EXPECT_GT(bright, 30);
            }
        }
    }
    UnloadImage(sheet);
}
