// gif_writer.cpp — the background writer: a queue of captured images and the thread that
// codes them into the file one after the other.
#include "recorder/gif_writer.h"

#include <pthread.h>  // pthread_create, pthread_join, pthread_setname_np, pthread_setschedparam
#include <sched.h>    // SCHED_BATCH

#include <condition_variable>  // std::condition_variable
#include <mutex>               // std::mutex, std::unique_lock
#include <new>                 // std::nothrow

#include "recorder/gif_encoder.h"  // WriteGifFrame, WriteCompactGifFrame, HoldGifHelpers, ...

namespace {

// Images waiting behind the one being written from which the writer lets the encoder's
// helper threads share the work, to catch up. Below that it codes on its own thread only:
// a recording then takes one processor core at most away from the game.
constexpr int BEHIND_FOR_HELPERS = 2;

struct QueuedImage {
    GifRecorder* recorder;
    uint8_t* pixels;
    int32_t delay;  // hundredths of a second
    GifRelease release;
    void* owner;
};

}  // namespace

struct GifWriter {
    std::mutex lock;
    std::condition_variable queued;        // an image was handed over, or the thread is to end
    std::condition_variable written;       // an image was written
    QueuedImage images[GIF_WRITER_QUEUE];  // ring: `count` images from `head` on
    int head = 0;
    int count = 0;
    bool busy = false;  // the thread holds an image taken off the ring
    bool quit = false;
    pthread_t thread = {};
};

namespace {

void* WriterLoop(void* self)
{
    GifWriter* writer = static_cast<GifWriter*>(self);
    pthread_setname_np(pthread_self(), "korvane-gif");
    // A batch thread does not preempt the one that wakes it: handing an image over never
    // costs the frame loop its processor.
    sched_param param = {};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
    std::unique_lock<std::mutex> hold(writer->lock);
    for (;;) {
        writer->queued.wait(hold, [writer] { return writer->count > 0 || writer->quit; });
        if (writer->count == 0) return nullptr;  // quit with nothing left
        QueuedImage image = writer->images[writer->head];
        writer->head = (writer->head + 1) % GIF_WRITER_QUEUE;
        writer->count--;
        writer->busy = true;
        const bool behind = writer->count >= BEHIND_FOR_HELPERS;
        hold.unlock();

        HoldGifHelpers(image.recorder->workspace, behind ? 0 : 1);
        if (image.recorder->compact) {
            WriteCompactGifFrame(*image.recorder, image.pixels, GIF_WIDTH, GIF_HEIGHT, image.delay,
                                 GIF_DEPTH);
        } else {
            WriteGifFrame(*image.recorder, image.pixels, GIF_WIDTH, GIF_HEIGHT, image.delay,
                          GIF_DEPTH);
        }
        image.release(image.owner, image.pixels);

        hold.lock();
        writer->busy = false;
        writer->written.notify_all();
    }
}

}  // namespace

GifWriter* NewGifWriter()
{
    GifWriter* writer = new (std::nothrow) GifWriter;
    if (!writer) return nullptr;
    if (pthread_create(&writer->thread, nullptr, WriterLoop, writer) != 0) {
        delete writer;
        return nullptr;
    }
    return writer;
}

void QueueGifImage(GifWriter& writer, GifRecorder& recorder, uint8_t* pixels, int32_t delay,
                   GifRelease release, void* owner)
{
    std::unique_lock<std::mutex> hold(writer.lock);
    writer.written.wait(hold, [&writer] { return writer.count < GIF_WRITER_QUEUE; });
    writer.images[(writer.head + writer.count) % GIF_WRITER_QUEUE] =
        QueuedImage{&recorder, pixels, delay, release, owner};
    writer.count++;
    // Woken after the lock is let go, the thread need not wait for it again.
    hold.unlock();
    writer.queued.notify_one();
}

void DrainGifWriter(GifWriter& writer)
{
    std::unique_lock<std::mutex> hold(writer.lock);
    writer.written.wait(hold, [&writer] { return writer.count == 0 && !writer.busy; });
}

int32_t PendingGifImages(GifWriter& writer)
{
    std::lock_guard<std::mutex> hold(writer.lock);
    return writer.count + (writer.busy ? 1 : 0);
}

void FreeGifWriter(GifWriter* writer)
{
    if (!writer) return;
    {
        std::lock_guard<std::mutex> hold(writer->lock);
        writer->quit = true;
        writer->queued.notify_one();
    }
    pthread_join(writer->thread, nullptr);
    delete writer;
}
