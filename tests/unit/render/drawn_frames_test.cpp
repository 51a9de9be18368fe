// drawn_frames_test.cpp — the intro's and the ending's frames the game draws are the
// frames korvane_screenart writes at build time, byte for byte, every one of them by
// number (the build keeps the tool's PNG files in its own folder for this test only),
// and a frame file in the run folder (the browser's few) stands for the drawing.
// Four threads share the 420 frames: a few seconds.
#include <gtest/gtest.h>
#include <sys/stat.h>  // mkdir

#include <algorithm>  // std::count, std::fill
#include <atomic>     // std::atomic: the next frame, the mismatches
#include <cstdio>     // snprintf
#include <cstring>    // memcmp
#include <mutex>      // std::mutex: the list of frames that differ
#include <string>     // std::string
#include <thread>     // std::thread
#include <vector>     // std::vector

#include "../temp_dir.h"          // TempDir
#include "art/frame_art.h"        // DrawAnimationFrame, ART_*
#include "raylib.h"               // LoadImage, SetTraceLogLevel
#include "render/drawn_frames.h"  // DrawIntroFrameImage, DrawFinaleFrameImage

namespace {

struct Sequence {
    const char* folder;  // under the tool's frame folder
    int32_t count;
    Image (*draw)(int32_t);
};

const Sequence SEQUENCES[] = {
    {"intro", ART_INTRO_FRAMES, DrawIntroFrameImage},
    {"final", ART_FINAL_FRAMES, DrawFinaleFrameImage},
};

// "" when the game's frame is the file's, else what differs.
std::string CompareFrame(const Sequence& seq, int32_t frame)
{
    char path[512];
    snprintf(path, sizeof path, "%s/%s/frame_%04d.png", KORVANE_ART_FRAMES_DIR, seq.folder,
             (int)frame);
    Image file = LoadImage(path);
    Image drawn = seq.draw(frame);
    std::string what;
    if (file.data == nullptr) {
        what = "no reference file";
    } else if (drawn.data == nullptr) {
        what = "not drawn";
    } else if (file.width != drawn.width || file.height != drawn.height ||
               file.format != PIXELFORMAT_UNCOMPRESSED_R8G8B8 ||
               drawn.format != PIXELFORMAT_UNCOMPRESSED_R8G8B8A8) {
        what = "another size or format";
    } else {
        const unsigned char* rgb = (const unsigned char*)file.data;
        const unsigned char* rgba = (const unsigned char*)drawn.data;
        const size_t pixels = (size_t)file.width * (size_t)file.height;
        for (size_t i = 0; i < pixels && what.empty(); i++) {
            if (memcmp(rgb + 3 * i, rgba + 4 * i, 3) != 0 || rgba[4 * i + 3] != 255)
                what = "pixel " + std::to_string(i % (size_t)file.width) + "," +
                       std::to_string(i / (size_t)file.width) + " differs";
        }
    }
    if (file.data != nullptr) UnloadImage(file);
    if (drawn.data != nullptr) UnloadImage(drawn);
    return what;
}

}  // namespace

TEST(DrawnFrames, EveryFrameIsTheBuildToolsFrame)
{
    SetTraceLogLevel(LOG_WARNING);
    struct Job {
        const Sequence* seq;
        int32_t frame;
    };
    std::vector<Job> jobs;
    // The ending first: its frames take longest, the intro's fill the end.
    for (int32_t f = 1; f <= ART_FINAL_FRAMES; f++) jobs.push_back({&SEQUENCES[1], f});
    for (int32_t f = 1; f <= ART_INTRO_FRAMES; f++) jobs.push_back({&SEQUENCES[0], f});
    std::atomic<size_t> next{0};
    std::atomic<int32_t> compared{0};
    std::mutex lock;
    std::vector<std::string> differ;
    auto work = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            const std::string what = CompareFrame(*jobs[i].seq, jobs[i].frame);
            compared++;
            if (what.empty()) continue;
            std::lock_guard<std::mutex> guard(lock);
            differ.push_back(std::string(jobs[i].seq->folder) + " " +
                             std::to_string(jobs[i].frame) + ": " + what);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) threads.emplace_back(work);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(compared.load(), ART_INTRO_FRAMES + ART_FINAL_FRAMES);
    std::string list;
    for (size_t i = 0; i < differ.size() && i < 12; i++) list += "\n  " + differ[i];
    EXPECT_TRUE(differ.empty()) << differ.size() << " frames differ:" << list;
}

TEST(DrawnFrames, FramesOutOfRangeAndOtherLayoutsAreRefused)
{
    struct Case {
        ArtAnimation which;
        int frame;
        int channels;
        int drawn;
    };
    const Case cases[] = {
        {ART_INTRO, 1, 3, 1},  {ART_INTRO, 36, 4, 1},  {ART_INTRO, 0, 3, 0},
        {ART_INTRO, 37, 3, 0}, {ART_FINAL, 384, 3, 1}, {ART_FINAL, 385, 3, 0},
        {ART_FINAL, -1, 4, 0}, {ART_FINAL, 1, 2, 0},   {ART_FINAL, 1, 5, 0},
    };
    std::vector<unsigned char> out((size_t)ART_FRAME_WIDTH * ART_FRAME_HEIGHT * 4 + 1, 7);
    for (const Case& c : cases) {
        std::fill(out.begin(), out.end(), (unsigned char)7);
        EXPECT_EQ(DrawAnimationFrame(c.which, c.frame, out.data(), c.channels), c.drawn)
            << "animation " << c.which << " frame " << c.frame << " channels " << c.channels;
        const size_t size = (size_t)ART_FRAME_WIDTH * ART_FRAME_HEIGHT * (size_t)c.channels;
        if (c.drawn) {
            EXPECT_EQ(out[size], 7) << "written past the frame";
        } else {
            EXPECT_EQ(std::count(out.begin(), out.end(), (unsigned char)7), (long)out.size())
                << "a refused frame wrote";
        }
    }
    EXPECT_EQ(DrawIntroFrameImage(0).data, nullptr);
    EXPECT_EQ(DrawFinaleFrameImage(385).data, nullptr);
}

TEST(DrawnFrames, AFrameFileOfTheFrameSizeStandsForTheDrawing)
{
    // The web build ships the frames the browser's maths would draw otherwise.
    TempDir tmp("korvane-drawn-frames");
    ASSERT_TRUE(tmp.EnterAndRemember());
    ASSERT_EQ(mkdir("assets", 0755), 0);
    ASSERT_EQ(mkdir("assets/final", 0755), 0);
    Image whole = GenImageColor(ART_FRAME_WIDTH, ART_FRAME_HEIGHT, Color{10, 20, 30, 255});
    ImageFormat(&whole, PIXELFORMAT_UNCOMPRESSED_R8G8B8);
    ASSERT_TRUE(ExportImage(whole, "assets/final/frame_0005.png"));
    Image small = GenImageColor(32, 24, Color{10, 20, 30, 255});
    ASSERT_TRUE(ExportImage(small, "assets/final/frame_0006.png"));
    UnloadImage(whole);
    UnloadImage(small);
    Image fromFile = DrawFinaleFrameImage(5);
    ASSERT_NE(fromFile.data, nullptr);
    EXPECT_EQ(fromFile.format, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    const unsigned char* p = (const unsigned char*)fromFile.data;
    EXPECT_TRUE(p[0] == 10 && p[1] == 20 && p[2] == 30 && p[3] == 255) << "not the file's";
    // Another size is not a frame: drawn as usual, like a frame without a file.
    std::vector<unsigned char> drawn((size_t)ART_FRAME_WIDTH * ART_FRAME_HEIGHT * 4);
    for (int32_t frame : {6, 7}) {
        ASSERT_EQ(DrawAnimationFrame(ART_FINAL, frame, drawn.data(), 4), 1);
        Image image = DrawFinaleFrameImage(frame);
        ASSERT_NE(image.data, nullptr);
        EXPECT_EQ(memcmp(image.data, drawn.data(), drawn.size()), 0) << frame;
        UnloadImage(image);
    }
    UnloadImage(fromFile);
}
