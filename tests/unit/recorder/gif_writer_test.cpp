// gif_writer_test.cpp — the background writer: images handed over in order give the bytes
// of the same images written directly (as the recorder writes them, or compactly with each
// image's own delay), every image is released once, and ending the writer writes what is
// still queued.
#include <gtest/gtest.h>

#include <atomic>   // std::atomic
#include <cstdlib>  // malloc, free
#include <cstring>  // memcpy
#include <string>   // std::string
#include <vector>   // std::vector

#include "gif_test_util.h"         // TempDir, ReadFile, GameLikeFrame
#include "recorder/gif_encoder.h"  // StartGifFile, WriteGifFrame, EndGifFile
#include "recorder/gif_writer.h"   // the writer under test

namespace {

std::atomic<int> g_released{0};

// The owner each image came with, so that a mix-up of images shows.
void CountAndFree(void* owner, uint8_t* pixels)
{
    if (owner == pixels) g_released++;
    free(pixels);
}

// More images than the queue holds, so that handing over has to wait for the writer; every
// third one repeats the one before (a compact file merges it).
std::vector<std::vector<uint8_t>> Frames()
{
    std::vector<std::vector<uint8_t>> frames;
    for (int k = 0; k < GIF_WRITER_QUEUE + 5; k++) {
        const int step = k - k / 3;
        frames.push_back(giftest::GameLikeFrame(40 + 7 * step, 300 - 11 * step));
    }
    return frames;
}

// The delay of image k: the recorder's 3, or for a compact file a different one each time.
int Delay(int compact, size_t k)
{
    return compact ? 3 + int(k % 4) : GIF_FRAME_DELAY;
}

std::vector<uint8_t> WrittenDirectly(const std::string& path,
                                     const std::vector<std::vector<uint8_t>>& frames, int compact)
{
    GifRecorder rec;
    rec.compact = compact;  // as the export starts a compact file
    EXPECT_EQ(StartGifFile(rec, fopen(path.c_str(), "wb")), 1);
    for (size_t k = 0; k < frames.size(); k++) {
        const uint8_t* px = frames[k].data();
        if (compact) {
            WriteCompactGifFrame(rec, px, GIF_WIDTH, GIF_HEIGHT, Delay(compact, k), GIF_DEPTH);
        } else {
            WriteGifFrame(rec, px, GIF_WIDTH, GIF_HEIGHT, Delay(compact, k), GIF_DEPTH);
        }
    }
    EndGifFile(rec);
    return giftest::ReadFile(path);
}

}  // namespace

TEST(GifWriter, QueuedImagesGiveTheBytesOfDirectWrites)
{
    const TempDir tmp("korvane-gif");
    ASSERT_FALSE(tmp.path().empty());
    const std::string dir = tmp.path();
    const auto frames = Frames();
    const std::vector<uint8_t> exact = WrittenDirectly(dir + "/direct.gif", frames, 0);
    const std::vector<uint8_t> compact = WrittenDirectly(dir + "/compact.gif", frames, 1);
    ASSERT_GT(exact.size(), size_t(GIF_HEADER_SIZE));
    ASSERT_LT(compact.size(), exact.size());

    // Drained before the file ends (a stop), or ended with images still queued (shutdown);
    // the recorder's images, or a compact file's.
    for (int run = 0; run < 4; run++) {
        const int drain = run & 1, mode = run >> 1;
        SCOPED_TRACE(std::string(drain ? "drained" : "ended with a full queue") +
                     (mode ? ", compact" : ""));
        g_released = 0;
        const std::string path = dir + "/queued" + std::to_string(run) + ".gif";
        GifRecorder rec;
        rec.compact = mode;
        ASSERT_EQ(StartGifFile(rec, fopen(path.c_str(), "wb")), 1);
        GifWriter* writer = NewGifWriter();
        ASSERT_TRUE(writer);
        for (size_t k = 0; k < frames.size(); k++) {
            uint8_t* copy = static_cast<uint8_t*>(malloc(frames[k].size()));
            memcpy(copy, frames[k].data(), frames[k].size());
            QueueGifImage(*writer, rec, copy, Delay(mode, k), CountAndFree, copy);
        }
        if (drain) {
            DrainGifWriter(*writer);
            EXPECT_EQ(PendingGifImages(*writer), 0);
            EXPECT_EQ(g_released.load(), int(frames.size()));
        }
        FreeGifWriter(writer);
        EXPECT_EQ(g_released.load(), int(frames.size()));
        EndGifFile(rec);
        EXPECT_EQ(giftest::ReadFile(path), mode ? compact : exact);
    }
}
