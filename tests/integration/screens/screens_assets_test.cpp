// The screens with the real run folder in a real window: the ending's 384 frames load
// whole (and how long that takes), a missing frame empties an animation, and the menu
// sheet's buttons sit where the menu's hit rectangles are.
#include <gtest/gtest.h>

#include <unistd.h>  // mkdtemp, unlink, rmdir

#include <chrono>   // steady_clock: the load stall
#include <cstdio>   // snprintf
#include <string>

#include "raylib.h"
#include "screens/animations.h"
#include "screens/menu_layout.h"

namespace {

class ScreensWindow : public testing::Test {
protected:
    static void SetUpTestSuite() {
        SetTraceLogLevel(LOG_WARNING);
        InitWindow(640, 480, "screens test");
    }
    static void TearDownTestSuite() { CloseWindow(); }
};

std::string Asset(const char* rel) { return std::string(KORVANE_GAME_DIR) + "/assets/" + rel; }

}  // namespace

TEST_F(ScreensWindow, TheFinaleLoadsAll384FramesIntoGraphicsMemory)
{
    FrameAnimation finale;
    const auto t0 = std::chrono::steady_clock::now();
    const int32_t n = LoadFrameAnimation(finale, Asset("final").c_str(), FINALE_FRAME_COUNT, ANIMATION_RATE);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(n, 384);
    size_t bytes = 0;
    for (int i = 0; i < finale.count; i++) {
        ASSERT_NE(finale.frames[i].id, 0u);
        EXPECT_EQ(finale.frames[i].width, 640);
        EXPECT_EQ(finale.frames[i].height, 480);
        bytes += (size_t)GetPixelDataSize(finale.frames[i].width, finale.frames[i].height, finale.frames[i].format);
    }
    printf("finale: %d frames loaded in %.3f s, %.1f MiB of texture data\n", n, seconds, (double)bytes / 1048576.0);
    // The time is printed for the record; speed is judged by measurement, not here.
    RecordProperty("finale_load_seconds", std::to_string(seconds));
    UnloadFrameAnimation(finale);
    EXPECT_EQ(finale.count, 0);
    EXPECT_EQ(finale.frames, nullptr);
}

TEST_F(ScreensWindow, OneMissingFrameLeavesTheAnimationEmpty)
{
    char dir[] = "/tmp/korvane-frames-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    char path[256];
    for (int f = 1; f <= 3; f++) {
        Image image = GenImageColor(32, 24, Color{(unsigned char)(f * 60), 0, 0, 255});
        snprintf(path, sizeof path, "%s/frame_%04d.png", dir, f);
        ASSERT_TRUE(ExportImage(image, path));
        UnloadImage(image);
    }
    FrameAnimation whole;
    EXPECT_EQ(LoadFrameAnimation(whole, dir, 3, 12.0f), 3);
    EXPECT_EQ(whole.frames[2].width, 32);
    UnloadFrameAnimation(whole);

    snprintf(path, sizeof path, "%s/frame_%04d.png", dir, 2);
    unlink(path);
    FrameAnimation gap;
    EXPECT_EQ(LoadFrameAnimation(gap, dir, 3, 12.0f), 0);
    EXPECT_EQ(gap.count, 0);
    EXPECT_EQ(gap.frames, nullptr);
    EXPECT_EQ(FrameAnimationFinished(gap), 1);
    for (int f = 1; f <= 3; f++) {
        snprintf(path, sizeof path, "%s/frame_%04d.png", dir, f);
        unlink(path);
    }
    rmdir(dir);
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
                    for (int dx = -20; dx <= 20; dx++) bright += GetImageColor(sheet, cx + dx, cy + dy).r > 200 ? 1 : 0;
                EXPECT_GT(bright, 30);
            }
        }
    }
    UnloadImage(sheet);
}
