// gif_lzw.h — one image block of the GIF writer from palette indices in coding order (the
// LZW coder and the block's layout). Private to the encoder's files; WriteLzwImage, the
// same from an image's index bytes, is in gif_encoder.h.
#pragma once

#include <cstdint>  // int32_t
#include <cstdio>   // FILE

#include "recorder/gif_workspace.h"  // GifWorkspace, PaletteTree

namespace gif {

// Symbols that are still being written while the coder runs: wait(context, i) returns once
// symbol i is there, with the number of leading symbols ready (more than i).
struct SymbolFeed {
    int (*wait)(void* context, int i);
    void* context;
};

// Writes one image block of width x height indices from ws.indices: all there already
// (feed null), or still being written while the coder reads them (it reads no symbol
// before the feed tells it is ready; the codes are the same).
void WriteImageBlock(GifWorkspace& ws, FILE* file, int32_t left, int32_t top, int32_t width,
                     int32_t height, int32_t delay, const PaletteTree& tree, const SymbolFeed* feed,
                     int32_t shortest = 0);
// The same with a colour table of its own: `entries` colours (R, G, B bytes; entry 0 the
// transparent one) in a table of 2^bits (1 to 8), the indices below 2^bits. shortest = 1
// codes the indices one code each when LZW comes out longer than that (a compact file).
// `either`, when given (no feed then), holds for every index a second one that shows the
// same (the same index where there is no choice): the coder takes whichever makes the
// longer strings.
void WriteImageBlock(GifWorkspace& ws, FILE* file, int32_t left, int32_t top, int32_t width,
                     int32_t height, int32_t delay, const uint8_t* table, int32_t entries,
                     int32_t bits, const SymbolFeed* feed, int32_t shortest,
                     const uint8_t* either = nullptr);
// The same block into `out` (OUT_CAPACITY bytes), not written; returns its size. table =
// null: no colour table of its own (the file's global one), the indices below 2^bits.
size_t BuildImageBlock(GifWorkspace& ws, uint8_t* out, int32_t left, int32_t top, int32_t width,
                       int32_t height, int32_t delay, const uint8_t* table, int32_t entries,
                       int32_t bits, const SymbolFeed* feed, int32_t shortest,
                       const uint8_t* either = nullptr);

}  // namespace gif
