// gif_capture_test.cpp — the recorder on a real render texture in a window: every second
// frame captured, the picture upright in the file, the stop after 900 images, a canvas of
// another size skipped.
#include <gtest/gtest.h>

#include <unistd.h>  // chdir, getcwd

#include <cstdarg>  // va_list
#include <cstdio>   // popen
#include <cstdlib>  // mkdtemp
#include <string>   // std::string
#include <vector>   // std::vector

#include "raylib.h"                 // InitWindow, LoadRenderTexture, drawing
#include "recorder/gif_recorder.h"  // the recorder under test

namespace {

std::vector<std::string> g_log;

void KeepLog(int level, const char* text, va_list args) {
    char line[512];
    vsnprintf(line, sizeof(line), text, args);
    if (level >= LOG_INFO && std::string(line).rfind("GIF:", 0) == 0) g_log.push_back(line);
}

std::string Shell(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t got;
    while ((got = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, got);
    pclose(p);
    return out;
}

class GifCaptureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetTraceLogLevel(LOG_WARNING);
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        InitWindow(640, 480, "gif capture test");
    }
    static void TearDownTestSuite() { CloseWindow(); }
    void SetUp() override {
        char cwd[4096];
        oldDir = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
        char pattern[] = "/tmp/korvane-gif-capture-XXXXXX";
        dir = mkdtemp(pattern);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        g_log.clear();
        SetTraceLogLevel(LOG_INFO);
        SetTraceLogCallback(KeepLog);
    }
    void TearDown() override {
        SetTraceLogCallback(nullptr);
        SetTraceLogLevel(LOG_WARNING);
        if (chdir(oldDir.c_str()) != 0) ADD_FAILURE();
    }
    std::string oldDir, dir;
};

// Red band on top, blue at the bottom, a green square moving right.
void DrawScene(RenderTexture2D& target, int frame) {
    BeginTextureMode(target);
    ClearBackground(Color{20, 20, 40, 255});
    DrawRectangle(0, 0, 640, 40, Color{230, 41, 55, 255});
    DrawRectangle(0, 440, 640, 40, Color{0, 121, 241, 255});
    DrawRectangle(100 + frame % 400, 200, 20, 20, Color{0, 228, 48, 255});
    EndTextureMode();
}

}  // namespace

TEST_F(GifCaptureTest, EverySecondFrameUprightUntil900) {
    RenderTexture2D target = LoadRenderTexture(640, 480);
    GifRecorder rec;
    ToggleGifRecording(rec);
    ASSERT_EQ(rec.recording, 1);
    std::string name = rec.fileName;
    std::vector<int> counts;
    for (int frame = 0; frame < 1800; frame++) {
        DrawScene(target, frame);
        CaptureGifFrame(rec, target);
        if (frame < 4) counts.push_back(rec.frameCount);
        if (frame == 1797) {
            EXPECT_EQ(rec.recording, 1);
        }
    }
    UnloadRenderTexture(target);
    // The first frame after the start is captured, then every second one.
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 2}));
    EXPECT_EQ(rec.frameCount, 900);
    EXPECT_EQ(rec.recording, 0);
    EXPECT_FALSE(rec.file);
    ASSERT_EQ(g_log.size(), 2u);
    EXPECT_EQ(g_log[1], "GIF: stopped (900 frames → " + name + ")");

    // Both outside decoders read 900 frames; the first shows the scene upright.
    std::string path = dir + "/" + name;
    EXPECT_EQ(Shell("/usr/bin/python3 " KORVANE_SOURCE_DIR "/tests/tools/gif_check.py " + path), "900\n");
    std::string probe = Shell("/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + path +
                            "'); im.seek(1); im = im.convert('RGB'); "
                            "print(im.getpixel((10, 10)), im.getpixel((10, 470)), im.getpixel((112, 210)))\"");
    // Frame 1 of the file is game frame 2: the square at x = 102.
    EXPECT_EQ(probe, "(230, 41, 55) (0, 121, 241) (0, 228, 48)\n");
}

TEST_F(GifCaptureTest, CanvasOfAnotherSizeIsNotCounted) {
    RenderTexture2D target = LoadRenderTexture(320, 240);
    GifRecorder rec;
    ToggleGifRecording(rec);
    ASSERT_EQ(rec.recording, 1);
    for (int frame = 0; frame < 6; frame++) {
        DrawScene(target, frame);
        CaptureGifFrame(rec, target);
    }
    EXPECT_EQ(rec.frameCount, 0);
    ToggleGifRecording(rec);
    UnloadRenderTexture(target);
    ASSERT_EQ(g_log.size(), 2u);
    EXPECT_EQ(g_log[1], std::string("GIF: stopped (0 frames → ") + rec.fileName + ")");
}
