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
