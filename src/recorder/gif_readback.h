// gif_readback.h — the recorder's read-back of the canvas from the graphics card, without
// holding up the frame: a capture only queues the copy of the canvas into a pixel buffer of
// a small ring, and a later frame hands the buffer to the writer once the card has filled
// it. The pixels are those LoadImageFromTexture gives: 640 x 480 R, G, B, A, the bottom
// row of the canvas first. Every call but ReleaseGifReadback needs the window's GL context
// (the main thread).
#pragma once

#include <cstdint>  // int32_t, uint8_t

struct RenderTexture;  // raylib's render texture (RenderTexture2D): the canvas
struct GifReadback;

// How the canvas comes back.
enum GifReadbackMode : int32_t {
    GIF_READBACK_NOW = 0,   // LoadImageFromTexture in the capture itself: waits for the card
    GIF_READBACK_PACK = 1,  // glReadPixels into a pixel-pack buffer, read once its frame is done
    GIF_READBACK_COPY = 2,  // a draw copies the canvas into a storage buffer, read once done
};

// Buffers of the ring: more than the writer can hold (its queue and the image it codes),
// so that a capture finds a free one unless the card is three captures behind. Each holds
// one canvas (1.2 MB) and is made the first time it is needed.
constexpr int32_t GIF_READBACK_SLOTS = 12;

// The mode later read-backs start in: -1 (the default) takes KORVANE_GIF_READBACK from the
// environment ("now", "pack" or "copy") or else the best the context offers (pack on a
// graphics card, copy on a software rasteriser with threads to spare); a mode the context
// cannot do falls back to the next simpler one.
void SetGifReadbackMode(int32_t mode);

// How later read-backs learn that the card is done: -1 (the default) as suits the renderer,
// timestamp queries on a software rasteriser and a memory barrier and a fence elsewhere;
// 1: barrier and fence on every renderer (so that tests run that way here too).
void SetGifReadbackFences(int32_t fences);

// Sets up a read-back for the current context (null only when out of memory); the ring's
// buffers come later. The ring needs GL 4.4; an older context reads back at once. FreeGifReadback deletes what it made on the card and frees the
// pixels still held: the writer must be done with them.
GifReadback* NewGifReadback();
void FreeGifReadback(GifReadback* readback);
int32_t GifReadbackModeOf(const GifReadback& readback);

// Queues the read-back of the canvas (640 x 480) into a free buffer; returns 1, or 0 when
// no buffer is free (take and reclaim first) or the canvas cannot be read.
int32_t StartGifReadback(GifReadback& readback, const RenderTexture& canvas);

// The oldest read-back not yet taken, once the card has written it: its pixels and the
// slot to give to ReleaseGifReadback. Pixels are null while the card has not written them
// or when nothing is queued; wait = 1 waits for them (at a stop).
struct GifReadbackImage {
    uint8_t* pixels;
    void* slot;
};
GifReadbackImage TakeGifReadback(GifReadback& readback, int32_t wait);

// The writer is done with taken pixels (any thread may call it, with the slot that came
// with them). ReclaimGifReadbacks, on the main thread, makes released buffers free again.
void ReleaseGifReadback(void* slot, uint8_t* pixels);
void ReclaimGifReadbacks(GifReadback& readback);

// Read-backs queued and not yet taken; taken and not yet reclaimed.
int32_t PendingGifReadbacks(const GifReadback& readback);
int32_t HeldGifReadbacks(const GifReadback& readback);

// The canvas read back at once, as captures were before the ring: LoadImageFromTexture,
// converted to R8G8B8A8; null unless it is 640 x 480. The caller frees it with MemFree.
uint8_t* ReadGifCanvasNow(const RenderTexture& canvas);
