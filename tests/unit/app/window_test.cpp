// The window fitted to its monitor, and where the canvas lands in a window.
#include <gtest/gtest.h>

#include "app/app.h"
#include "render/canvas.h"

TEST(WindowFit, ExamplesOfMonitors)
{
    struct Case {
        int mw, mh, resize, w, h, x, y;
    };
    const Case cases[] = {
        {1366, 768, 1, 896, 672, 235, 64},
        {1280, 1024, 1, 1237, 928, 21, 64},
        {1280, 800, 1, 938, 704, 171, 64},
        {1920, 1080, 0, 1280, 960, 0, 0},
        {1312, 1056, 0, 1280, 960, 0, 0},  // exactly the window plus its margins
        {32, 700, 0, 1280, 960, 0, 0},     // no width left once the margin is kept
        {800, 96, 0, 1280, 960, 0, 0},
        // Large monitors: the largest whole multiple of 640 x 480 inside the margins.
        {1952, 1535, 0, 1280, 960, 0, 0},     // 3 x 480 = 1440 needs 1536 of height
        {1952, 1536, 1, 1920, 1440, 16, 64},  // exactly 3 times plus the margins
        {2560, 1440, 0, 1280, 960, 0, 0},
        {2560, 1600, 1, 1920, 1440, 320, 96},
        {3840, 2160, 1, 2560, 1920, 640, 136},
        {2591, 2160, 1, 1920, 1440, 335, 376},  // 4 x 640 needs 2592 of width
        {7680, 4320, 1, 5120, 3840, 1280, 256},
    };
    for (const Case& c : cases) {
        const WindowFit f = FitWindowToMonitor(c.mw, c.mh);
        SCOPED_TRACE(testing::Message() << c.mw << "x" << c.mh);
        EXPECT_EQ(f.resize, c.resize);
        EXPECT_EQ(f.width, c.w);
        EXPECT_EQ(f.height, c.h);
        if (c.resize) {
            EXPECT_EQ(f.x, c.x);
            EXPECT_EQ(f.y, c.y);
        }
    }
}

TEST(Letterbox, CanvasInWindowsOfEveryShape)
{
    struct Case {
        int w, h, x, y, dw, dh;
        float scale;
    };
    const Case cases[] = {
        {1280, 960, 0, 0, 1280, 960, 2.0f},       {1280, 800, 107, 0, 1066, 800, 1.6666666f},
        {896, 672, 0, 0, 896, 672, 1.4f},         {640, 1000, 0, 260, 640, 480, 1.0f},
        {1000, 700, 33, 0, 933, 700, 1.4583333f},
    };
    for (const Case& c : cases) {
        const LetterboxRect r = ComputeLetterbox(c.w, c.h);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
        EXPECT_EQ(r.width, c.dw);
        EXPECT_EQ(r.height, c.dh);
        EXPECT_NEAR(r.scale, c.scale, 1e-5f);
    }
}

// How the canvas is shown: whole multiples where the window is one, else the largest
// whole multiple scaled smoothly to the fitted size (or, with whole pixels only, kept
// with borders); windows smaller than the canvas are reduced smoothly either way.
TEST(CanvasFit, WholeMultiplesAndSharpBilinearInWindowsOfEverySize)
{
    struct Case {
        int w, h, wholeOnly;
        int k, smooth, x, y, dw, dh;
    };
    const Case cases[] = {
        {640, 480, 0, 1, 0, 0, 0, 640, 480},      // the canvas itself
        {1280, 960, 0, 2, 0, 0, 0, 1280, 960},    // the window fitted on 1920 x 1080
        {1280, 960, 1, 2, 0, 0, 0, 1280, 960},    // already whole: the setting changes nothing
        {896, 672, 0, 1, 1, 0, 0, 896, 672},      // fitted on a 1366 x 768 monitor: 1.4
        {896, 672, 1, 1, 0, 128, 96, 640, 480},   // ... whole pixels only: 1 with borders
        {1366, 768, 0, 1, 1, 171, 0, 1024, 768},  // fullscreen 1366 x 768: 1.6
        {1366, 768, 1, 1, 0, 363, 144, 640, 480},
        {1024, 768, 0, 1, 1, 0, 0, 1024, 768},    // browser game area: 1.6
        {1440, 1080, 0, 2, 1, 0, 0, 1440, 1080},  // browser game area: 2.25
        {1440, 1080, 1, 2, 0, 80, 60, 1280, 960},
        {1920, 1080, 0, 2, 1, 240, 0, 1440, 1080},  // fullscreen 1920 x 1080: 2.25
        {1920, 1080, 1, 2, 0, 320, 60, 1280, 960},
        {3840, 2160, 0, 4, 1, 480, 0, 2880, 2160},  // fullscreen 3840 x 2160: 4.5
        {3840, 2160, 1, 4, 0, 640, 120, 2560, 1920},
        {2560, 1920, 1, 4, 0, 0, 0, 2560, 1920},   // the 3840 x 2160 monitor's window
        {1280, 800, 0, 1, 1, 107, 0, 1066, 800},   // 1.6667
        {1279, 959, 1, 1, 0, 319, 239, 640, 480},  // one pixel short of 2
        {639, 479, 0, 1, 1, 0, 0, 638, 479},       // smaller than the canvas: reduced
        {639, 479, 1, 1, 1, 0, 0, 638, 479},       // ... whatever the setting
        {320, 240, 1, 1, 1, 0, 0, 320, 240},
        {640, 200, 0, 1, 1, 187, 0, 266, 200},
        {0, 0, 1, 1, 1, 0, 0, 0, 0},  // minimised
    };
    for (const Case& c : cases) {
        const CanvasFit f = ChooseCanvasFit(c.w, c.h, c.wholeOnly);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " whole only " << c.wholeOnly);
        EXPECT_EQ(f.wholeScale, c.k);
        EXPECT_EQ(f.smooth, c.smooth);
        EXPECT_EQ(f.x, c.x);
        EXPECT_EQ(f.y, c.y);
        EXPECT_EQ(f.width, c.dw);
        EXPECT_EQ(f.height, c.dh);
        // Smooth or not, the picture is never larger than the window, nor a whole
        // multiple shown larger than the window allows.
        EXPECT_LE(f.x + f.width, c.w > 0 ? c.w : 0);
        EXPECT_LE(f.y + f.height, c.h > 0 ? c.h : 0);
        if (!f.smooth) {
            EXPECT_EQ(f.width, c.k * 640);
            EXPECT_EQ(f.height, c.k * 480);
        }
    }
}
