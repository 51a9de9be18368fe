// image_stream.cpp — the decoding workers: one or a few threads per stream, a bounded queue of
// decoded images handed over in order under one lock.
#include "render/image_stream.h"

#include <condition_variable>  // std::condition_variable: room in the queue, an image ready
#include <cstdio>              // snprintf
#include <cstdlib>             // calloc, malloc, free
#include <cstring>             // memcpy
#include <mutex>               // std::mutex
#include <new>                 // std::nothrow
#include <thread>              // std::thread

struct ImageStream {
    ImageStreamItem* items = nullptr;  // count entries, copied at open
    Image* images = nullptr;           // images[i] once decoded (data null on a failure)
    unsigned char* ready = nullptr;    // 1 when images[i] is final
    int32_t count = 0;
    int32_t ahead = 1;  // decoded images not yet taken, at most (those in work included)
    int32_t taken = 0;  // images handed over (the next one to take)
    int32_t next = 0;   // the next item a worker takes on
    int32_t stop = 0;   // set by CloseImageStream
    std::mutex lock;
    std::condition_variable room;     // the workers wait here for the queue to drain
    std::condition_variable decoded;  // the taker waits here for the next image
    std::thread workers[IMAGE_STREAM_WORKERS_MAX];
    int32_t workerCount = 0;
};

// One worker: takes on the next item in order while the queue has room, so with two
// workers two pictures are made at once and still handed over in order.
static void DecodeInOrder(ImageStream* s)
{
    for (;;) {
        int32_t i = 0;
        {
            std::unique_lock<std::mutex> guard(s->lock);
            s->room.wait(guard, [&] {
                return s->stop || s->next >= s->count || s->next - s->taken < s->ahead;
            });
            if (s->stop || s->next >= s->count) return;
            i = s->next++;
        }
        // A missing file is passed over without the library's warning: the taker
        // knows what a missing picture means (a texture slot logs its own).
        Image image = {};
        if (s->items[i].draw != nullptr)
            image = s->items[i].draw(s->items[i].number);
        else if (FileExists(s->items[i].path))
            image = LoadImage(s->items[i].path);
        if (image.data != nullptr && s->items[i].prepare != nullptr) s->items[i].prepare(image);
        {
            std::lock_guard<std::mutex> guard(s->lock);
            s->images[i] = image;
            s->ready[i] = 1;
        }
        s->decoded.notify_all();
    }
}

static void FreeStream(ImageStream* s)
{
    free(s->items);
    free(s->images);
    free(s->ready);
    delete s;
}

ImageStream* OpenImageStream(const ImageStreamItem* items, int32_t count, int32_t ahead,
                             int32_t workers)
{
    if (items == nullptr || count <= 0) return nullptr;
    ImageStream* s = new (std::nothrow) ImageStream;
    if (s == nullptr) return nullptr;
    s->items = (ImageStreamItem*)calloc((size_t)count, sizeof(ImageStreamItem));
    s->images = (Image*)calloc((size_t)count, sizeof(Image));
    s->ready = (unsigned char*)calloc((size_t)count, 1);
    if (s->items == nullptr || s->images == nullptr || s->ready == nullptr) {
        FreeStream(s);
        return nullptr;
    }
    memcpy(s->items, items, (size_t)count * sizeof(ImageStreamItem));
    s->count = count;
    s->ahead = ahead < 1 ? 1 : ahead;
    s->workerCount =
        workers < 1 ? 1 : (workers > IMAGE_STREAM_WORKERS_MAX ? IMAGE_STREAM_WORKERS_MAX : workers);
    for (int32_t w = 0; w < s->workerCount; w++) s->workers[w] = std::thread(DecodeInOrder, s);
    return s;
}

ImageStream* OpenFrameStream(const char* dir, int32_t first, int32_t count, int32_t ahead)
{
    if (dir == nullptr || count <= 0) return nullptr;
    ImageStreamItem* items = (ImageStreamItem*)calloc((size_t)count, sizeof(ImageStreamItem));
    if (items == nullptr) return nullptr;
    for (int32_t i = 0; i < count; i++) {
        snprintf(items[i].path, sizeof items[i].path, "%s/frame_%04d.png", dir, (int)(first + i));
        items[i].prepare = PrepareRgba8;
    }
    ImageStream* s = OpenImageStream(items, count, ahead, 1);
    free(items);
    return s;
}

ImageStream* OpenDrawnFrameStream(FramePainter draw, int32_t first, int32_t count, int32_t ahead)
{
    if (draw == nullptr || count <= 0) return nullptr;
    ImageStreamItem* items = (ImageStreamItem*)calloc((size_t)count, sizeof(ImageStreamItem));
    if (items == nullptr) return nullptr;
    for (int32_t i = 0; i < count; i++) {
        items[i].draw = draw;
        items[i].number = first + i;
    }
    ImageStream* s = OpenImageStream(items, count, ahead, DRAWN_FRAME_WORKERS);
    free(items);
    return s;
}

int32_t ImageStreamNext(const ImageStream* stream)
{
    return stream == nullptr ? 0 : stream->taken;
}

int32_t ImageStreamReady(ImageStream* stream)
{
    if (stream == nullptr) return 0;
    std::lock_guard<std::mutex> guard(stream->lock);
    return (stream->taken < stream->count && stream->ready[stream->taken]) ? 1 : 0;
}

Image TakeStreamImage(ImageStream* stream)
{
    if (stream == nullptr) return Image{};
    Image image = {};
    {
        std::unique_lock<std::mutex> guard(stream->lock);
        const int32_t i = stream->taken;
        if (i >= stream->count) return Image{};
        stream->decoded.wait(guard, [&] { return stream->ready[i] != 0; });
        image = stream->images[i];
        stream->images[i] = Image{};
        stream->taken = i + 1;
    }
    stream->room.notify_all();
    return image;
}

void CloseImageStream(ImageStream* stream)
{
    if (stream == nullptr) return;
    {
        std::lock_guard<std::mutex> guard(stream->lock);
        stream->stop = 1;
    }
    stream->room.notify_all();
    for (int32_t w = 0; w < stream->workerCount; w++)
        if (stream->workers[w].joinable()) stream->workers[w].join();
    for (int32_t i = 0; i < stream->count; i++) {
        if (stream->images[i].data != nullptr) UnloadImage(stream->images[i]);
    }
    FreeStream(stream);
}

void PrepareRgba8(Image& image)
{
    if (image.data == nullptr || image.format == PIXELFORMAT_UNCOMPRESSED_R8G8B8A8) return;
    if (image.format != PIXELFORMAT_UNCOMPRESSED_R8G8B8 || image.mipmaps != 1) {
        ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
        return;
    }
    // The frames are RGB: an opaque alpha byte after every pixel. ImageFormat does the
    // same through floats, ten times slower (3.6 ms against 0.3 ms for 640 x 480).
    const size_t pixels = (size_t)image.width * (size_t)image.height;
    unsigned char* rgba = (unsigned char*)malloc(pixels * 4);  // freed by UnloadImage
    if (rgba == nullptr) {
        ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
        return;
    }
    const unsigned char* rgb = (const unsigned char*)image.data;
    for (size_t i = 0; i < pixels; i++) {
        rgba[4 * i] = rgb[3 * i];
        rgba[4 * i + 1] = rgb[3 * i + 1];
        rgba[4 * i + 2] = rgb[3 * i + 2];
        rgba[4 * i + 3] = 255;
    }
    free(image.data);
    image.data = rgba;
    image.format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
}
