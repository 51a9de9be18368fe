// image_stream_test.cpp — a stream of drawn pictures on several workers: handed over in
// the order of their numbers whatever order they finish in, never more than `ahead`
// made and not taken, the workers drawing at the same time, and a stream closed
// half-way stopping its workers.
#include <gtest/gtest.h>

#include <atomic>   // std::atomic: the painter's counters
#include <chrono>   // milliseconds
#include <cstdlib>  // malloc
#include <thread>   // sleep_for

#include "render/image_stream.h"

namespace {

std::atomic<int32_t> g_inWork{0};  // pictures being drawn now
std::atomic<int32_t> g_mostInWork{0};
std::atomic<int32_t> g_made{0};  // pictures drawn in all

// A 1 x 1 grey picture whose value is its number; the even ones take longer, so a later
// odd one is often done first.
Image PaintNumber(int32_t number)
{
    const int32_t now = ++g_inWork;
    int32_t most = g_mostInWork.load();
    while (now > most && !g_mostInWork.compare_exchange_weak(most, now)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(number % 2 == 0 ? 6 : 1));
    unsigned char* data = (unsigned char*)malloc(1);
    data[0] = (unsigned char)number;
    g_inWork--;
    g_made++;
    return Image{data, 1, 1, 1, PIXELFORMAT_UNCOMPRESSED_GRAYSCALE};
}

}  // namespace

TEST(ImageStream, DrawnPicturesComeInOrderAndNoMoreThanAheadWait)
{
    struct Case {
        int32_t workers;
        int32_t ahead;
    };
    for (const Case c : {Case{1, 1}, Case{2, 4}, Case{3, 2}}) {
        g_inWork = 0;
        g_mostInWork = 0;
        g_made = 0;
        const int32_t count = 24;
        ImageStream* s = OpenImageStream(nullptr, 0, 1);
        EXPECT_EQ(s, nullptr);
        ImageStreamItem items[count];
        for (int32_t i = 0; i < count; i++) {
            items[i].draw = PaintNumber;
            items[i].number = 10 + i;
        }
        s = OpenImageStream(items, count, c.ahead, c.workers);
        ASSERT_NE(s, nullptr);
        for (int32_t i = 0; i < count; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(4));  // a slow taker
            EXPECT_LE(g_made.load() - i, c.ahead) << "made ahead of the taker, " << c.workers;
            EXPECT_EQ(ImageStreamNext(s), i);
            Image image = TakeStreamImage(s);
            ASSERT_NE(image.data, nullptr);
            EXPECT_EQ(((unsigned char*)image.data)[0], 10 + i) << "out of order, " << c.workers;
            UnloadImage(image);
        }
        EXPECT_EQ(TakeStreamImage(s).data, nullptr) << "every picture taken";
        CloseImageStream(s);
        EXPECT_EQ(g_mostInWork.load(), c.workers < c.ahead ? c.workers : c.ahead)
            << "workers drawing at once";
    }
}

TEST(ImageStream, ClosedHalfWayTheWorkersStop)
{
    g_made = 0;
    ImageStream* s = OpenDrawnFrameStream(PaintNumber, 0, 40, 3);
    ASSERT_NE(s, nullptr);
    Image first = TakeStreamImage(s);
    ASSERT_NE(first.data, nullptr);
    EXPECT_EQ(((unsigned char*)first.data)[0], 0);
    UnloadImage(first);
    CloseImageStream(s);  // the images made and not taken are freed (the sanitizer build)
    const int32_t made = g_made.load();
    EXPECT_LE(made, 1 + 3 + DRAWN_FRAME_WORKERS);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(g_made.load(), made) << "a worker still drawing after the close";
}
