// canvas_present_test.cpp — translucent drawing in the canvas as the player sees it:
// the night band, the high-score backdrop, the title fades, the menu's glow and a
// canvas cleared with a transparent colour, each drawn by the game's own code, presented
// into a real window (under Xvfb in ctest) and read back from the window's back buffer;
// then the same pictures recorded into a GIF and read back from the file.
#include <gtest/gtest.h>

#include <cstdio>  // popen
#include <memory>  // unique_ptr
#include <string>
#include <vector>

#include "../../unit/temp_dir.h"        // TempDir
#include "content/high_scores.h"        // HighScoreTables
#include "game/game.h"                  // Game
#include "raylib.h"                     // window, drawing, images
#include "recorder/gif_recorder.h"      // GifRecorder
#include "render/canvas.h"              // Canvas, InitCanvas, PresentCanvas
#include "render/playfield.h"           // DrawPlayfield
#include "render/texture_set.h"         // TextureSet
#include "screens/high_score_screen.h"  // HighScoreScreen, DrawHighScoreScreen
#include "screens/main_menu.h"          // MainMenu, DrawMainMenu
#include "screens/title.h"              // TitleSequence, DrawTitleSequence

namespace {

class WindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        SetTraceLogLevel(LOG_WARNING);
        SetConfigFlags(FLAG_WINDOW_RESIZABLE);         // canvas_scale_test.cpp resizes it, and back
        InitWindow(640, 480, "korvane canvas tests");  // scale 1: window pixel = canvas pixel
        ASSERT_TRUE(IsWindowReady());
    }
    void TearDown() override { CloseWindow(); }
};
::testing::Environment* const windowEnvironment =
    ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

// A source colour with alpha a (0..255) over an opaque colour, per channel.
double Over(int source, int a, double under)
{
    return (source * a + under * (255 - a)) / 255.0;
}

// The picture under the translucent layers: red follows x, green follows y.
int GradientR(int x)
{
    return x % 256;
}
int GradientG(int y)
{
    return (y * 255) / 479;
}
constexpr int GRADIENT_B = 200;

Texture2D MakeTexture(int width, int height, bool gradient, Color flat = Color{200, 200, 200, 255})
{
    Image image = GenImageColor(width, height, flat);
    if (gradient) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ImageDrawPixel(&image, x, y,
                               Color{(unsigned char)GradientR(x), (unsigned char)GradientG(y),
                                     GRADIENT_B, 255});
    }
    Texture2D texture = LoadTextureFromImage(image);
    UnloadImage(image);
    return texture;
}

// What the canvas holds (what the GIF recorder codes: red, green, blue) and what the
// window shows after the canvas was presented as every frame presents it.
struct Shown {
    Image canvas;
    Image window;
};

Shown PresentAndRead(Canvas& canvas)
{
    BeginDrawing();
    ClearBackground(Color{0, 0, 0, 255});
    PresentCanvas(canvas, 0);
    EndDrawing();  // flushes; the buffers are swapped by the frame loop, not here
    Shown shown;
    shown.window = LoadImageFromScreen();
    shown.canvas = LoadImageFromTexture(canvas.target.texture);
    ImageFlipVertical(&shown.canvas);
    ImageFormat(&shown.canvas, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    return shown;
}

void Unload(Shown& shown)
{
    UnloadImage(shown.canvas);
    UnloadImage(shown.window);
}

// Every pixel of the window shows the canvas's colour as it is: its alpha plays no part.
::testing::AssertionResult WindowShowsCanvas(const Shown& shown)
{
    if (shown.window.width != 640 || shown.window.height != 480)
        return ::testing::AssertionFailure()
               << "window read back as " << shown.window.width << " x " << shown.window.height;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const Color w = GetImageColor(shown.window, x, y),
                        c = GetImageColor(shown.canvas, x, y);
            if (w.r != c.r || w.g != c.g || w.b != c.b)
                return ::testing::AssertionFailure()
                       << "(" << x << "," << y << ") window " << (int)w.r << "," << (int)w.g << ","
                       << (int)w.b << " canvas " << (int)c.r << "," << (int)c.g << "," << (int)c.b
                       << " alpha " << (int)c.a;
        }
    return ::testing::AssertionSuccess();
}

// Over the rectangle, the window shows black with alpha a over the gradient (the
// expected value within 1 for the GPU's rounding); `what` names the layer.
::testing::AssertionResult DarkenedGradient(const Image& window, int x0, int y0, int x1, int y1,
                                            int a, const char* what)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Color got = GetImageColor(window, x, y);
            const double want[3] = {Over(0, a, GradientR(x)), Over(0, a, GradientG(y)),
                                    Over(0, a, GRADIENT_B)};
            const int have[3] = {got.r, got.g, got.b};
            for (int ch = 0; ch < 3; ++ch)
                if (have[ch] < want[ch] - 1.0 || have[ch] > want[ch] + 1.0)
                    return ::testing::AssertionFailure()
                           << what << " at (" << x << "," << y << ") channel " << ch << ": window "
                           << have[ch] << ", expected " << want[ch];
        }
    return ::testing::AssertionSuccess();
}

class CanvasPresent : public ::testing::Test {
protected:
    static TextureSet set;
    static Canvas canvas;
    static Texture2D gradient;
    static Texture2D grey;

    static void SetUpTestSuite()
    {
        set = TextureSet{};  // no sheets and no font: only the layers under test are drawn
        InitCanvas(canvas, set);
        gradient = MakeTexture(640, 480, true);
        grey = MakeTexture(640, 480, false);
    }
    static void TearDownTestSuite()
    {
        UnloadTexture(gradient);
        UnloadTexture(grey);
        UnloadCanvas(canvas);
    }

    // The playfield of level 1 of world 0 over the given picture, night on or off.
    static void DrawGame(const Texture2D& picture, int32_t night)
    {
        set.pictures[0][0] = picture;
        set.pictureLoaded[0][0] = 1;
        auto game = std::make_unique<Game>();
        game->level = 1;
        game->world = 0;
        game->timedOption = OPTION_NONE;
        game->lastOption = OPTION_NONE;
        game->night = night;
        DrawPlayfield(canvas, *game);
    }

    // The high-score screen as the dispatcher draws it: canvas cleared to opaque black,
    // then the screen (its chosen background under the dark backdrop; no texts).
    static void DrawHighScores(const Texture2D& background)
    {
        HighScoreScreen screen;
        for (Texture2D& t : screen.backgrounds) t = background;
        screen.background = 0;
        screen.loaded = 1;
        screen.textsEnabled = 0;
        HighScoreTables tables;
        ResetHighScores(tables);
        BeginTextureMode(canvas.target);
        ClearBackground(Color{0, 0, 0, 255});
        DrawHighScoreScreen(screen, tables, 0);
        EndTextureMode();
    }

    // The title picture at the given opacity of its fade.
    static void DrawTitle(const Texture2D& picture, float alpha)
    {
        TitleSequence title;
        title.title = picture;
        title.stage = 0;
        title.alpha = alpha;
        title.loaded = 1;
        BeginTextureMode(canvas.target);
        DrawTitleSequence(title, nullptr);
        EndTextureMode();
    }

    // A canvas cleared with a transparent colour, then a half-transparent grey square
    // and an opaque one.
    static void DrawOnTransparentClear()
    {
        BeginTextureMode(canvas.target);
        ClearBackground(Color{0, 0, 0, 0});
        DrawRectangle(100, 100, 200, 200, Color{200, 200, 200, 128});
        DrawRectangle(400, 100, 100, 100, Color{200, 200, 200, 255});
        EndTextureMode();
    }
};
TextureSet CanvasPresent::set;
Canvas CanvasPresent::canvas;
Texture2D CanvasPresent::gradient;
Texture2D CanvasPresent::grey;

TEST_F(CanvasPresent, NightBandDarkensThePlayfieldOnceInTheWindow)
{
    DrawGame(gradient, 1);
    Shown shown = PresentAndRead(canvas);
    EXPECT_TRUE(WindowShowsCanvas(shown));
    // Black at 160 over the band x 112 .. 527; the sides show the picture as it is.
    EXPECT_TRUE(DarkenedGradient(shown.window, 112, 0, 528, 480, 160, "night band"));
    EXPECT_TRUE(DarkenedGradient(shown.window, 0, 0, 112, 480, 0, "left of the band"));
    EXPECT_TRUE(DarkenedGradient(shown.window, 528, 0, 640, 480, 0, "right of the band"));
    Unload(shown);
}

TEST_F(CanvasPresent, HighScoreBackdropDarkensTheBackgroundOnceInTheWindow)
{
    DrawHighScores(gradient);
    Shown shown = PresentAndRead(canvas);
    EXPECT_TRUE(WindowShowsCanvas(shown));
    EXPECT_TRUE(DarkenedGradient(shown.window, 0, 0, 640, 480, 180, "backdrop"));
    Unload(shown);
}

TEST_F(CanvasPresent, TitleFadeShowsThePictureAtItsOpacity)
{
    struct Case {
        float alpha;
        int a;  // the tint's alpha: truncation of alpha x 255
    } cases[] = {{0.05f, 12}, {0.25f, 63}, {0.5f, 127}, {0.95f, 242}, {1.0f, 255}};
    for (const Case& c : cases) {
        DrawTitle(gradient, c.alpha);
        Shown shown = PresentAndRead(canvas);
        EXPECT_TRUE(WindowShowsCanvas(shown)) << c.alpha;
        // The picture with alpha a over black is black with alpha 255 - a over the picture.
        EXPECT_TRUE(DarkenedGradient(shown.window, 0, 0, 640, 480, 255 - c.a, "fade")) << c.alpha;
        Unload(shown);
    }
}

TEST_F(CanvasPresent, MenuGlowShowsItsOwnBrightness)
{
    MenuChoices choices;  // the first page
    PlayerSettings settings;
    MainMenu menu;  // no sheets, no background, no texts: black and the two circles
    menu.selection = 0;
    BeginTextureMode(canvas.target);
    DrawMainMenu(menu, choices, settings);
    EndTextureMode();
    Shown shown = PresentAndRead(canvas);
    EXPECT_TRUE(WindowShowsCanvas(shown));
    // White with an alpha of 140 .. 220 over black: the brightest glow pixel shows it.
    int brightest = 0, lit = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const Color c = GetImageColor(shown.window, x, y);
            if (c.r > 0) ++lit;
            if (c.r > brightest) brightest = c.r;
        }
    EXPECT_GT(lit, 100);
    EXPECT_GE(brightest, 140);
    EXPECT_LE(brightest, 255);
    Unload(shown);
}

TEST_F(CanvasPresent, CanvasClearedTransparentShowsWhatWasDrawnOverBlack)
{
    DrawOnTransparentClear();
    Shown shown = PresentAndRead(canvas);
    EXPECT_TRUE(WindowShowsCanvas(shown));
    const Color half = GetImageColor(shown.window, 200, 200);
    EXPECT_NEAR(half.r, Over(200, 128, 0.0), 1.0);
    const Color full = GetImageColor(shown.window, 450, 150);
    EXPECT_EQ(full.r, 200);
    const Color clear = GetImageColor(shown.window, 20, 20);
    EXPECT_EQ(clear.r, 0);
    Unload(shown);
}

std::string Shell(const std::string& cmd)
{
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t got;
    while ((got = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, got);
    pclose(p);
    return out;
}

// Over flat grey 200: the window and a GIF recorded of the same canvases show the same
// values, those of the formula (night 75, backdrop 59, half fade 100, half-transparent
// grey on a transparent clear 100).
TEST_F(CanvasPresent, GifRecordsWhatTheWindowShows)
{
    // The recorder writes into the working folder; tmp takes the process back out.
    TempDir tmp("korvane-canvas");
    ASSERT_FALSE(tmp.path().empty());
    const std::string dir = tmp.path();
    ASSERT_TRUE(tmp.EnterAndRemember());

    struct Case {
        const char* what;
        int x, y;
        double want;
    } cases[] = {
        {"night band", 320, 240, Over(0, 160, 200)},
        {"beside the night band", 50, 240, 200},
        {"high-score backdrop", 320, 240, Over(0, 180, 200)},
        {"half faded title", 320, 240, Over(200, 127, 0)},
        {"half-transparent grey on a transparent clear", 200, 200, Over(200, 128, 0)},
    };
    GifRecorder rec;
    ToggleGifRecording(rec);
    ASSERT_EQ(rec.recording, 1);
    const std::string name = rec.fileName;
    std::vector<int> window;
    for (int k = 0; k < 5; ++k) {
        if (k <= 1) DrawGame(grey, 1);
        if (k == 2) DrawHighScores(grey);
        if (k == 3) DrawTitle(grey, 0.5f);
        if (k == 4) DrawOnTransparentClear();
        Shown shown = PresentAndRead(canvas);
        window.push_back(GetImageColor(shown.window, cases[k].x, cases[k].y).r);
        Unload(shown);
        CaptureGifFrame(rec, canvas.target);  // captured
        CaptureGifFrame(rec, canvas.target);  // every second frame: skipped
    }
    ToggleGifRecording(rec);
    FinishGifRecording(rec);
    ASSERT_EQ(rec.frameCount, 5);

    std::string script = "from PIL import Image\nim = Image.open('" + dir + "/" + name +
                         "')\nfor k, p in enumerate([";
    for (const Case& c : cases)
        script += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + "),";
    script += "]):\n    im.seek(k)\n    print(im.convert('RGB').getpixel(p)[0])\n";
    const std::string out = Shell("/usr/bin/python3 -c \"" + script + "\"");
    std::vector<int> gif;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos) break;
        gif.push_back(std::stoi(out.substr(at, end - at)));
        at = end + 1;
    }
    ASSERT_EQ(gif.size(), 5u) << out;
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(window[k], cases[k].want, 1.0) << cases[k].what << ": window";
        EXPECT_EQ(gif[k], window[k]) << cases[k].what << ": GIF";
        printf("%-46s formula %6.2f  window %3d  GIF %3d\n", cases[k].what, cases[k].want,
               window[k], gif[k]);
    }
}

}  // namespace
