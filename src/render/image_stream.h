// image_stream.h — a worker thread that reads and decodes a list of image files (or
// draws pictures) in order, a few images ahead of the one the main thread takes next. Decoding (file
// read, PNG inflate, format conversion) touches no graphics state and runs on the
// worker; the caller makes or updates the textures on the main thread, which owns the
// GL context. Used by the frame animations (a few frames decoded ahead, uploaded as
// they come due) and by start-up (pictures decoded while the window opens).
#pragma once

#include <cstdint>  // int32_t

#include "raylib.h"  // Image

constexpr int32_t IMAGE_STREAM_PATH_MAX = 256;  // bytes of a path, terminator included
constexpr int32_t IMAGE_STREAM_WORKERS_MAX = 4;
// Workers of a drawn frame stream: the intro's frames take up to 50 ms each to draw
// here (the nebula is drawn anew in every one), about twice that in the browser, and
// one is due every 83 ms; two workers keep a few ahead.
constexpr int32_t DRAWN_FRAME_WORKERS = 2;

// Work done on the worker after a successful decode, before the image is handed over
// (a format conversion, a recolouring). Must not call the GL side of raylib.
typedef void (*ImagePrepare)(Image& image);

// A picture drawn rather than read: the image of picture `number` (data null when it
// could not be made). Runs on the worker; must not call the GL side of raylib.
typedef Image (*FramePainter)(int32_t number);

struct ImageStreamItem {
    char path[IMAGE_STREAM_PATH_MAX] = {};
    ImagePrepare prepare = nullptr;  // null: the image as decoded
    FramePainter draw = nullptr;     // set: the item is drawn (draw(number)), path unused
    int32_t number = 0;              // the picture draw makes
};

struct ImageStream;  // the worker, its queue and its lock; owned by whoever opened it

// Starts workers (1..IMAGE_STREAM_WORKERS_MAX) that decode items[0..count-1] (copied),
// taking them on in order and handing them over in order, keeping at most ahead images
// decoded or in work that have not been taken (ahead >= 1); a missing file gives an
// image without data and no warning. Returns null when count is not positive or
// nothing could be allocated (no thread then).
ImageStream* OpenImageStream(const ImageStreamItem* items, int32_t count, int32_t ahead,
                             int32_t workers = 1);

// The frames "<dir>/frame_%04d.png" numbered first..first+count-1, each converted to
// RGBA8 on the worker.
ImageStream* OpenFrameStream(const char* dir, int32_t first, int32_t count, int32_t ahead);

// The frames draw(first)..draw(first+count-1), drawn on DRAWN_FRAME_WORKERS workers.
ImageStream* OpenDrawnFrameStream(FramePainter draw, int32_t first, int32_t count, int32_t ahead);

// Index of the image the next take returns (count once all were taken).
int32_t ImageStreamNext(const ImageStream* stream);
// 1 when the next image is decoded and can be taken without waiting.
int32_t ImageStreamReady(ImageStream* stream);
// The next image in order, waiting for the worker if need be; the caller owns it
// (UnloadImage). Its data is null when the file could not be read or decoded, or when
// every image has been taken.
Image TakeStreamImage(ImageStream* stream);

// Stops the worker (the image it is decoding is dropped), frees every image not taken
// and the stream itself. Null is allowed.
void CloseImageStream(ImageStream* stream);

// The prepare step of the frame streams: any format into RGBA8, which the driver
// takes without a conversion of its own.
void PrepareRgba8(Image& image);
