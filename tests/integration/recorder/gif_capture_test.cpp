// gif_capture_test.cpp — the recorder on a real render texture in a window: the read-back
// ring gives the bytes the synchronous read-back gives (pixels and whole files, in every
// mode), taken after the canvas was drawn over; the window is left as it was; a stop
// writes the images still on the card; every second frame captured, the picture upright
// in the file, the stop after 900 images, a canvas of another size skipped.
#include <gtest/gtest.h>

#include <cstdarg>  // va_list
#include <cstdio>   // popen, rename
#include <cstring>  // memcmp
#include <string>   // std::string
#include <vector>   // std::vector

#include "../../unit/temp_dir.h"    // TempDir
#include "raylib.h"                 // InitWindow, LoadRenderTexture, drawing
#include "recorder/gif_encoder.h"   // WriteGifFrame: the file as the recorder wrote it before
#include "recorder/gif_readback.h"  // the read-back ring under test
#include "recorder/gif_recorder.h"  // the recorder under test
#include "rlgl.h"                   // rlGetProcAddress

namespace {

constexpr int W = 640, H = 480, BYTES = W * H * 4;

std::vector<std::string> g_log;

void KeepLog(int level, const char* text, va_list args)
{
    char line[512];
    vsnprintf(line, sizeof(line), text, args);
    if (level >= LOG_INFO && std::string(line).rfind("GIF:", 0) == 0) g_log.push_back(line);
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

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t buf[65536];
    size_t got;
    while ((got = fread(buf, 1, sizeof(buf), f)) > 0) bytes.insert(bytes.end(), buf, buf + got);
    fclose(f);
    return bytes;
}

const char* ModeName(int32_t mode)
{
    return mode == GIF_READBACK_NOW ? "now" : mode == GIF_READBACK_PACK ? "pack" : "copy";
}

class GifCaptureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        SetTraceLogLevel(LOG_WARNING);
        SetConfigFlags(FLAG_WINDOW_HIDDEN | FLAG_WINDOW_RESIZABLE);
        InitWindow(W, H, "gif capture test");
    }
    static void TearDownTestSuite() { CloseWindow(); }
    void SetUp() override
    {
        ASSERT_FALSE(tmp.path().empty());
        dir = tmp.path();
        ASSERT_TRUE(tmp.EnterAndRemember());
        g_log.clear();
        SetTraceLogLevel(LOG_INFO);
        SetTraceLogCallback(KeepLog);
    }
    void TearDown() override
    {
        SetGifReadbackMode(-1);
        SetGifReadbackFences(-1);
        SetTraceLogCallback(nullptr);
        SetTraceLogLevel(LOG_WARNING);
        if (!tmp.Remove()) ADD_FAILURE() << "cannot remove " << dir;
    }
    TempDir tmp{"korvane-gif-capture"};
    std::string dir;
};

// Red band on top, blue at the bottom, a green square moving right.
void DrawScene(RenderTexture2D& target, int frame)
{
    BeginTextureMode(target);
    ClearBackground(Color{20, 20, 40, 255});
    DrawRectangle(0, 0, 640, 40, Color{230, 41, 55, 255});
    DrawRectangle(0, 440, 640, 40, Color{0, 121, 241, 255});
    DrawRectangle(100 + frame % 400, 200, 20, 20, Color{0, 228, 48, 255});
    EndTextureMode();
}

// Every value of every channel, alpha included, somewhere in the canvas, different in each
// frame; drawn over with a moving square and text, as the game draws over its background.
void DrawBytePattern(RenderTexture2D& target, int frame)
{
    static std::vector<uint8_t> pixels(BYTES);
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) {
            uint8_t* p = &pixels[(size_t(y) * W + x) * 4];
            for (int c = 0; c < 4; c++)
                p[c] = uint8_t(x * (3 + c) + y * (7 + 2 * c) + frame * 29 + c * 61);
        }
    }
    UpdateTexture(target.texture, pixels.data());
    BeginTextureMode(target);
    DrawRectangle(60 + 9 * frame, 300, 40, 30, Color{250, 250, 250, 255});
    DrawText(TextFormat("frame %d", frame), 20, 20 + frame, 20, Color{255, 230, 0, 255});
    EndTextureMode();
}

// The frame's end as the game has it: the canvas scaled into the window, presented.
void Present(RenderTexture2D& target)
{
    BeginDrawing();
    ClearBackground(BLACK);
    DrawTexturePro(target.texture, Rectangle{0, 0, float(W), -float(H)},
                   Rectangle{0, 0, float(GetScreenWidth()), float(GetScreenHeight())},
                   Vector2{0, 0}, 0.0f, WHITE);
    EndDrawing();
}

// One colour drawn into the window after a read-back shows in the window: colour writes,
// viewport and framebuffer are back as raylib left them.
Color DrawnInWindowAfterwards()
{
    BeginDrawing();
    ClearBackground(Color{10, 20, 30, 255});
    DrawRectangle(0, 0, 40, 40, Color{200, 100, 50, 255});
    EndDrawing();
    Image screen = LoadImageFromScreen();
    Color c = GetImageColor(screen, 20, 20);
    UnloadImage(screen);
    return c;
}

// GL's error flag (and clears it): 0 when every call since was valid.
unsigned int GlError()
{
    static auto getError = reinterpret_cast<unsigned int (*)()>(rlGetProcAddress("glGetError"));
    return getError ? getError() : 0xFFFF;
}

// Records `frames` frames of the byte pattern in a mode; returns the file's bytes. Before
// the stop, the last read-backs must still be on the card, so the stop has to write them.
std::vector<uint8_t> Record(int32_t mode, int frames, const std::string& name)
{
    SetGifReadbackMode(mode);
    RenderTexture2D target = LoadRenderTexture(W, H);
    GifRecorder rec;
    ToggleGifRecording(rec);
    EXPECT_EQ(rec.recording, 1);
    for (int frame = 0; frame < frames; frame++) {
        DrawBytePattern(target, frame);
        Present(target);
        CaptureGifFrame(rec, target);
        SwapScreenBuffer();
    }
    EXPECT_TRUE(rec.readback);
    if (rec.readback) {
        EXPECT_EQ(GifReadbackModeOf(*rec.readback), mode);
        if (mode != GIF_READBACK_NOW) {
            EXPECT_GE(PendingGifReadbacks(*rec.readback), 1);
        }
    }
    ToggleGifRecording(rec);
    EXPECT_EQ(rec.frameCount, (frames + 1) / 2);
    FinishGifRecording(rec);
    UnloadRenderTexture(target);
    // Two recordings within a second share a name.
    EXPECT_EQ(rename(rec.fileName, name.c_str()), 0);
    return ReadFile(name);
}

// File offsets of the delays of every graphic control extension, found by walking the
// blocks (header and global table, extensions, images and their sub-blocks); empty when
// the file does not walk to its trailer.
std::vector<size_t> DelayOffsets(const std::vector<uint8_t>& f)
{
    std::vector<size_t> at;
    if (f.size() < 13) return {};
    size_t i = 13 + ((f[10] & 0x80) ? 3u << ((f[10] & 7) + 1) : 0u);
    const auto skipSubBlocks = [&f](size_t& p) {
        while (p < f.size() && f[p] != 0) p += f[p] + 1u;
        p++;
    };
    while (i < f.size()) {
        if (f[i] == 0x3B) return at;
        if (f[i] == 0x21 && i + 1 < f.size()) {
            if (f[i + 1] == 0xF9) at.push_back(i + 4);
            i += 2;
            skipSubBlocks(i);
        } else if (f[i] == 0x2C && i + 10 < f.size()) {
            const uint8_t flags = f[i + 9];
            i += 10 + ((flags & 0x80) ? 3u << ((flags & 7) + 1) : 0u) + 1;  // and the code size
            skipSubBlocks(i);
        } else {
            return {};
        }
    }
    return {};
}

}  // namespace

// F12's images last 3, 3, 4 hundredths, so a recording plays in the time it took; every
// other byte is what the recorder wrote before with 3 hundredths an image: the same
// canvases through WriteGifFrame with that delay, and the delays alone told apart.
TEST_F(GifCaptureTest, DelaysInRealTimeAndEveryOtherByteAsBefore)
{
    const std::vector<uint8_t> file = Record(GIF_READBACK_NOW, 61, "now.gif");
    RenderTexture2D target = LoadRenderTexture(W, H);
    GifRecorder before;
    FILE* out = fopen("before.gif", "wb");
    ASSERT_TRUE(out);
    ASSERT_EQ(StartGifFile(before, out), 1);
    for (int frame = 0; frame < 61; frame += 2) {
        DrawBytePattern(target, frame);
        uint8_t* pixels = ReadGifCanvasNow(target);
        ASSERT_TRUE(pixels);
        EXPECT_EQ(WriteGifFrame(before, pixels, W, H, 3, GIF_DEPTH), 1);
        MemFree(pixels);
    }
    EndGifFile(before);
    UnloadRenderTexture(target);
    std::vector<uint8_t> old = ReadFile("before.gif");
    ASSERT_EQ(file.size(), old.size());
    const std::vector<size_t> at = DelayOffsets(file);
    ASSERT_EQ(at.size(), 31u);
    EXPECT_EQ(DelayOffsets(old), at);
    std::vector<int> delays;
    int total = 0;
    std::vector<uint8_t> masked = file;
    for (const size_t p : at) {
        delays.push_back(file[p] | (file[p + 1] << 8));
        total += delays.back();
        EXPECT_EQ(old[p] | (old[p + 1] << 8), 3);
        masked[p] = old[p];
        masked[p + 1] = old[p + 1];
    }
    EXPECT_EQ(std::vector<int>(delays.begin(), delays.begin() + 6),
              (std::vector<int>{3, 3, 4, 3, 3, 4}));
    EXPECT_EQ(total, 31 * 10 / 3);  // 31 images at 30 a second: 103 hundredths
    EXPECT_TRUE(masked == old);
}

TEST_F(GifCaptureTest, RingGivesThePixelsOfTheSynchronousReadBack)
{
    RenderTexture2D target = LoadRenderTexture(W, H);
    // The copy goes into the window's framebuffer, or through its own when the window is
    // smaller than the canvas; the end of a read-back is known by a timestamp here (a
    // software rasteriser), or by a barrier and a fence as on a graphics card.
    struct Case {
        int32_t mode;
        int windowW, windowH;
        int32_t fences;
    };
    const Case cases[] = {{GIF_READBACK_PACK, W, H, -1},
                          {GIF_READBACK_COPY, W, H, -1},
                          {GIF_READBACK_COPY, 400, 300, -1},
                          {GIF_READBACK_PACK, W, H, 1},
                          {GIF_READBACK_COPY, W, H, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ModeName(c.mode)) + " in a window of " +
                     std::to_string(c.windowW) + (c.fences == 1 ? ", fences" : ""));
        SetGifReadbackFences(c.fences);
        SetWindowSize(c.windowW, c.windowH);
        for (int i = 0; i < 10 && GetRenderWidth() != c.windowW; i++) {
            PollInputEvents();
            WaitTime(0.02);
        }
        ASSERT_EQ(GetRenderWidth(), c.windowW);
        SetGifReadbackMode(c.mode);
        GifReadback* rb = NewGifReadback();
        ASSERT_TRUE(rb);
        ASSERT_EQ(GifReadbackModeOf(*rb), c.mode);
        ASSERT_EQ(GlError(), 0u);

        // Five canvases queued one after the other, each drawn over by the next, taken at
        // the end: each read-back holds the canvas of its own moment.
        std::vector<std::vector<uint8_t>> expected;
        for (int frame = 0; frame < 5; frame++) {
            DrawBytePattern(target, frame);
            uint8_t* now = ReadGifCanvasNow(target);
            ASSERT_TRUE(now);
            expected.emplace_back(now, now + BYTES);
            MemFree(now);
            ASSERT_EQ(StartGifReadback(*rb, target), 1);
            EXPECT_EQ(GlError(), 0u);
            const Color shown = DrawnInWindowAfterwards();
            EXPECT_EQ((std::vector<int>{shown.r, shown.g, shown.b}),
                      (std::vector<int>{200, 100, 50}));
        }
        EXPECT_EQ(PendingGifReadbacks(*rb), 5);
        for (int frame = 0; frame < 5; frame++) {
            GifReadbackImage image = TakeGifReadback(*rb, 1);
            ASSERT_TRUE(image.pixels);
            EXPECT_EQ(memcmp(image.pixels, expected[frame].data(), BYTES), 0) << "frame " << frame;
            ReleaseGifReadback(image.slot, image.pixels);
        }
        EXPECT_FALSE(TakeGifReadback(*rb, 1).pixels);
        ReclaimGifReadbacks(*rb);
        EXPECT_EQ(HeldGifReadbacks(*rb), 0);
        FreeGifReadback(rb);
        EXPECT_EQ(GlError(), 0u);
    }
    SetWindowSize(W, H);
    UnloadRenderTexture(target);
}

TEST_F(GifCaptureTest, FilesAreTheSameByteForByteInEveryMode)
{
    // 61 frames: 31 captures, the last one in the final frame, still on the card at the stop.
    const std::vector<uint8_t> now = Record(GIF_READBACK_NOW, 61, "now.gif");
    ASSERT_GT(now.size(), size_t(31 * 800));
    EXPECT_EQ(Shell("/usr/bin/python3 " KORVANE_SOURCE_DIR
                    "/tests/tools/gif_check.py --real-time now.gif"),
              "31\n");
    for (int32_t mode : {GIF_READBACK_PACK, GIF_READBACK_COPY}) {
        SCOPED_TRACE(ModeName(mode));
        const std::vector<uint8_t> ring = Record(mode, 61, std::string(ModeName(mode)) + ".gif");
        EXPECT_EQ(ring.size(), now.size());
        EXPECT_TRUE(ring == now);
    }
}

TEST_F(GifCaptureTest, EverySecondFrameUprightUntil900)
{
    RenderTexture2D target = LoadRenderTexture(640, 480);
    GifRecorder rec;
    ToggleGifRecording(rec);
    ASSERT_EQ(rec.recording, 1);
    std::string name = rec.fileName;
    std::vector<int> counts;
    for (int frame = 0; frame < 1800; frame++) {
        DrawScene(target, frame);
        Present(target);
        CaptureGifFrame(rec, target);
        SwapScreenBuffer();
        if (frame < 4) counts.push_back(rec.frameCount);
        if (frame == 1797) {
            EXPECT_EQ(rec.recording, 1);
        }
    }
    // The ring is what the game gets by default.
    ASSERT_TRUE(rec.readback);
    EXPECT_NE(GifReadbackModeOf(*rec.readback), GIF_READBACK_NOW);
    EXPECT_EQ(PendingGifReadbacks(*rec.readback), 0);
    FinishGifRecording(rec);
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
    EXPECT_EQ(
        Shell("/usr/bin/python3 " KORVANE_SOURCE_DIR "/tests/tools/gif_check.py --real-time " +
              path),
        "900\n");
    std::string probe =
        Shell("/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + path +
              "'); im.seek(1); im = im.convert('RGB'); "
              "print(im.getpixel((10, 10)), im.getpixel((10, 470)), im.getpixel((112, 210)))\"");
    // Frame 1 of the file is game frame 2: the square at x = 102.
    EXPECT_EQ(probe, "(230, 41, 55) (0, 121, 241) (0, 228, 48)\n");
}

TEST_F(GifCaptureTest, CanvasOfAnotherSizeIsNotCounted)
{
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
    FinishGifRecording(rec);
    UnloadRenderTexture(target);
    ASSERT_EQ(g_log.size(), 2u);
    EXPECT_EQ(g_log[1], std::string("GIF: stopped (0 frames → ") + rec.fileName + ")");
}
