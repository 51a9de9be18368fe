// gif_writer.h — the recorder's background writer: one thread that appends the captured
// images to the open file, in the order they were captured, so that coding an image never
// holds up the frame loop. The bytes are those of WriteGifFrame (or WriteCompactGifFrame)
// called in that order.
// While it keeps up it codes on its own thread alone; when images pile up, the encoder's
// helper threads join in until it has caught up.
#pragma once

#include <cstdint>  // int32_t, uint8_t

struct GifRecorder;  // gif_recorder.h: the file, firstFrame and lastImage the images go into
struct GifWriter;

// Images captured but not yet written, at most; a capture beyond that waits for the writer.
constexpr int GIF_WRITER_QUEUE = 8;

// Starts the writer's thread; null when no thread can be started (the caller then writes
// the images itself).
GifWriter* NewGifWriter();

// Gives an image's pixels back to whoever handed them over, on the writer's thread, once
// they are written: `owner` is what came with them.
using GifRelease = void (*)(void* owner, uint8_t* pixels);

// Hands over one image of 640 x 480 R, G, B, A pixels (rows as read back) for the
// recorder's open file, shown for `delay` hundredths of a second. The writer reads the
// pixels until it gives them to `release`, in the order they were handed over, and codes
// them with WriteGifFrame, or WriteCompactGifFrame when recorder.compact is 1. While an
// image is queued or being written, only the writer touches the recorder's file,
// firstFrame, lastImage, lastSource and workspace.
void QueueGifImage(GifWriter& writer, GifRecorder& recorder, uint8_t* pixels, int32_t delay,
                   GifRelease release, void* owner);

// Waits until every image handed over has been written.
void DrainGifWriter(GifWriter& writer);

// Images handed over and not yet written (for tests and figures).
int32_t PendingGifImages(GifWriter& writer);

// Writes what is still queued, ends the thread and frees the writer.
void FreeGifWriter(GifWriter* writer);
