// gif_writer.h — the recorder's background writer: one thread that appends the captured
// images to the open file, in the order they were captured, so that coding an image never
// holds up the frame loop. The bytes are those of WriteGifFrame called in that order.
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

// Hands over one image of 640 x 480 R, G, B, A pixels (rows as read back) for the
// recorder's open file. The writer owns the pixels from now on and gives them to `release`
// once they are written. While an image is queued or being written, only the writer
// touches the recorder's file, firstFrame, lastImage and workspace.
void QueueGifImage(GifWriter& writer, GifRecorder& recorder, uint8_t* pixels, void (*release)(void* pixels));

// Waits until every image handed over has been written.
void DrainGifWriter(GifWriter& writer);

// Images handed over and not yet written (for tests and figures).
int32_t PendingGifImages(GifWriter& writer);

// Writes what is still queued, ends the thread and frees the writer.
void FreeGifWriter(GifWriter* writer);
