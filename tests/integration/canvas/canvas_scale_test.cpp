// canvas_scale_test.cpp — the canvas shown in windows that are no whole multiple of it,
// read back from the window: with sharp bilinear every one-pixel stroke carries about
// the same ink (the scale's worth of window pixels, however it falls on them), where
// nearest sampling would make some strokes one window pixel wide and others two; with
// whole pixels only each stroke is exactly the multiple wide, inside black borders.
// Runs in the window that canvas_present_test.cpp opens, resized here and given back.
#include <gtest/gtest.h>

#include <string>

#include "base/canvas_fit.h"  // ChooseCanvasFit
#include "raylib.h"           // window, drawing, images
#include "render/canvas.h"    // Canvas, InitCanvas, PresentCanvas, UnloadCanvas
#include "render/texture_set.h"

namespace {

// One-pixel white columns on black, 7 canvas pixels apart (the same stroke falls on
// the window grid at every phase of the scale).
constexpr int FIRST_LINE = 20;
constexpr int LINE_STEP = 7;
constexpr int LINE_COUNT = 80;

bool ResizeWindowTo(int w, int h)
{
    SetWindowSize(w, h);
    // The size is the window's at once, its framebuffer's when the server has resized it.
    for (int i = 0; i < 120 && (GetRenderWidth() != w || GetRenderHeight() != h); i++) {
        PollInputEvents();  // the frame loop polls, not EndDrawing
        WaitTime(0.01);
    }
    for (int i = 0; i < 3; i++) {  // a few frames at the new size, as the game draws them
        PollInputEvents();
        BeginDrawing();
        EndDrawing();
        SwapScreenBuffer();
    }
    return GetRenderWidth() == w && GetRenderHeight() == h && GetScreenWidth() == w;
}

// The ink of each line along the window's middle row: the sum of brightness / 255 over
// the window columns that the line may touch.
std::vector<double> LineInks(const Image& window, const CanvasFit& fit)
{
    std::vector<double> inks;
    const double s = (double)fit.width / 640.0;
    const int y = fit.y + fit.height / 2;
    for (int i = 0; i < LINE_COUNT; i++) {
        const int cx = FIRST_LINE + LINE_STEP * i;
        const int from = fit.x + (int)((cx - 1) * s), to = fit.x + (int)((cx + 2) * s) + 1;
        double ink = 0.0;
        for (int x = from; x < to && x < window.width; x++)
            ink += GetImageColor(window, x, y).g / 255.0;
        inks.push_back(ink);
    }
    return inks;
}

class CanvasScale : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        set = TextureSet{};
        InitCanvas(canvas, set);
        BeginTextureMode(canvas.target);
        ClearBackground(Color{0, 0, 0, 255});
        for (int i = 0; i < LINE_COUNT; i++)
            DrawRectangle(FIRST_LINE + LINE_STEP * i, 0, 1, 480, Color{255, 255, 255, 255});
        EndTextureMode();
    }
    static void TearDownTestSuite()
    {
        UnloadCanvas(canvas);
        ResizeWindowTo(640, 480);
    }
    static Image PresentAndRead(int32_t wholePixelsOnly)
    {
        BeginDrawing();
        ClearBackground(Color{0, 0, 0, 255});
        PresentCanvas(canvas, wholePixelsOnly);
        EndDrawing();
        return LoadImageFromScreen();
    }
    static TextureSet set;
    static Canvas canvas;
};
TextureSet CanvasScale::set;
Canvas CanvasScale::canvas;

TEST_F(CanvasScale, SharpBilinearGivesEveryStrokeTheSameInk)
{
    // 1.4 (the window fitted on 1366 x 768), 1.6 (the browser's 1024 x 768), 1.875 and
    // 2.25 (drawn at 2 first).
    const int sizes[][2] = {{896, 672}, {1024, 768}, {1200, 900}, {1440, 1080}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        ASSERT_TRUE(ResizeWindowTo(size[0], size[1]));
        const CanvasFit fit = ChooseCanvasFit(size[0], size[1], 0);
        ASSERT_EQ(fit.smooth, 1);
        Image window = PresentAndRead(0);
        const double s = (double)fit.width / 640.0;
        double least = 1e9, most = 0.0;
        for (double ink : LineInks(window, fit)) {
            least = ink < least ? ink : least;
            most = ink > most ? ink : most;
        }
        // Bilinear sampling moves a stroke's ink by up to about an eighth of a pixel with
        // its phase; nearest sampling would give whole pixels: 1 or 2 at 1.4, 2 or 3 at 2.25.
        EXPECT_NEAR(least, s, 0.2) << "a stroke is thinner than the scale";
        EXPECT_NEAR(most, s, 0.2) << "a stroke is thicker than the scale";
        UnloadImage(window);
    }
}

TEST_F(CanvasScale, WholePixelsOnlyKeepsTheMultipleWithBorders)
{
    ASSERT_TRUE(ResizeWindowTo(1440, 1080));
    const CanvasFit fit = ChooseCanvasFit(1440, 1080, 1);
    ASSERT_EQ(fit.wholeScale, 2);
    Image window = PresentAndRead(1);
    const int y = 540;
    for (int x = 0; x < 1440; x++) {
        const int cx = (x - fit.x) >= 0 ? (x - fit.x) / 2 : -1;
        const bool onCanvas = x >= fit.x && x < fit.x + fit.width;
        const bool onLine = onCanvas && cx >= FIRST_LINE && (cx - FIRST_LINE) % LINE_STEP == 0 &&
                            (cx - FIRST_LINE) / LINE_STEP < LINE_COUNT;
        ASSERT_EQ(GetImageColor(window, x, y).g, onLine ? 255 : 0) << "x " << x;
    }
    EXPECT_EQ(GetImageColor(window, 720, fit.y - 1).g, 0) << "the border above";
    UnloadImage(window);
}

}  // namespace
