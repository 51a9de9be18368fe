// gif_writer_test.cpp — the background writer: images handed over in order give the bytes
// of the same images written directly, every image is released once, and ending the writer
// writes what is still queued.
#include <gtest/gtest.h>

#include <atomic>   // std::atomic
#include <cstdlib>  // malloc, free
#include <cstring>  // memcpy
#include <string>   // std::string
#include <vector>   // std::vector

#include "gif_test_util.h"         // MakeTempDir, ReadFile, GameLikeFrame
#include "recorder/gif_encoder.h"  // StartGifFile, WriteGifFrame, EndGifFile
#include "recorder/gif_writer.h"   // the writer under test

namespace {

std::atomic<int> g_released{0};

// The owner each image came with, so that a mix-up of images shows.
void CountAndFree(void* owner, uint8_t* pixels) {
    if (owner == pixels) g_released++;
    free(pixels);
}

// More images than the queue holds, so that handing over has to wait for the writer.
std::vector<std::vector<uint8_t>> Frames() {
    std::vector<std::vector<uint8_t>> frames;
    for (int k = 0; k < GIF_WRITER_QUEUE + 5; k++) frames.push_back(giftest::GameLikeFrame(40 + 7 * k, 300 - 11 * k));
    return frames;
}

std::vector<uint8_t> WrittenDirectly(const std::string& path, const std::vector<std::vector<uint8_t>>& frames) {
    GifRecorder rec;
    EXPECT_EQ(StartGifFile(rec, fopen(path.c_str(), "wb")), 1);
    for (const auto& f : frames) WriteGifFrame(rec, f.data(), GIF_WIDTH, GIF_HEIGHT, GIF_FRAME_DELAY, GIF_DEPTH);
    EndGifFile(rec);
    return giftest::ReadFile(path);
}

}  // namespace

TEST(GifWriter, QueuedImagesGiveTheBytesOfDirectWrites) {
    const std::string dir = giftest::MakeTempDir();
    const auto frames = Frames();
    const std::vector<uint8_t> direct = WrittenDirectly(dir + "/direct.gif", frames);
    ASSERT_GT(direct.size(), size_t(GIF_HEADER_SIZE));

    // Drained before the file ends (a stop), or ended with images still queued (shutdown).
    for (int drain : {1, 0}) {
        SCOPED_TRACE(drain ? "drained" : "ended with a full queue");
        g_released = 0;
        const std::string path = dir + "/queued" + std::to_string(drain) + ".gif";
        GifRecorder rec;
        ASSERT_EQ(StartGifFile(rec, fopen(path.c_str(), "wb")), 1);
        GifWriter* writer = NewGifWriter();
        ASSERT_TRUE(writer);
        for (const auto& f : frames) {
            uint8_t* copy = static_cast<uint8_t*>(malloc(f.size()));
            memcpy(copy, f.data(), f.size());
            QueueGifImage(*writer, rec, copy, CountAndFree, copy);
        }
        if (drain) {
            DrainGifWriter(*writer);
            EXPECT_EQ(PendingGifImages(*writer), 0);
            EXPECT_EQ(g_released.load(), int(frames.size()));
        }
        FreeGifWriter(writer);
        EXPECT_EQ(g_released.load(), int(frames.size()));
        EndGifFile(rec);
        EXPECT_EQ(giftest::ReadFile(path), direct);
    }
}
