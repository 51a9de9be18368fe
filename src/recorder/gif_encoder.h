// gif_encoder.h — the GIF file writer of the recorder: per-image median-split palette,
// nearest-colour mapping through its tree, LZW coding. Pure code on pixel arrays and a
// FILE; no graphics calls, so everything here runs in unit tests without a window.
#pragma once

#include <cstdint>  // int32_t, uint8_t, uint32_t
#include <cstdio>   // FILE

#include "recorder/gif_recorder.h"  // GifRecorder: the file, firstFrame and lastImage worked on

constexpr int GIF_WIDTH = 640;  // logical screen, pixels
constexpr int GIF_HEIGHT = 480;
constexpr int GIF_MAX_PIXELS = GIF_WIDTH * GIF_HEIGHT;  // largest image the buffers hold
constexpr int GIF_DEPTH = 8;                            // bits per palette index
constexpr int GIF_FRAME_DELAY = 3;                      // hundredths of a second per image

// The delay of image k of a file (0 first), in hundredths of a second: images come 30
// a second, so image k starts at k * 10 / 3 hundredths, rounded down, and lasts until the
// next one starts (3, 3, 4, 3, 3, 4, ...; n images last n * 10 / 3 hundredths, rounded down).
// The replay export (app/export_gif), the F12 recorder (NextGifImageDelay) and the
// encoder's benchmark use it.
constexpr int32_t ExportImageDelay(int32_t image)
{
    const int64_t k = image;
    return (int32_t)((k + 1) * 10 / 3 - k * 10 / 3);
}
constexpr int GIF_HEADER_SIZE = 38;  // bytes written when a file starts
constexpr int GIF_LZW_CLEAR = 256;
constexpr int GIF_LZW_END = 257;
constexpr int GIF_LZW_LAST_CODE = 4095;  // assigning it resets the dictionary

// The palette of one image and the implicit tree that finds its entries: node 1 is the
// root, node n has children 2n and 2n + 1, nodes 1..255 are inner nodes, nodes 256..511
// are leaves (leaf n = palette entry n - 256). Entry 0 is the transparent colour 0, 0, 0;
// node 128 splits on red at 0 so its left leaf (entry 0) never gets a pixel.
struct PaletteTree {
    int32_t depth = 0;    // colour depth in bits (8: 256 entries)
    uint8_t r[256] = {};  // palette entries
    uint8_t g[256] = {};
    uint8_t b[256] = {};
    uint8_t splitChannel[256] = {};  // inner nodes: 0 red, 1 green, 2 blue
    uint8_t splitValue[256] = {};    // inner nodes: channel value at which the node splits
};

// A pixel of the palette builder's list: R in bits 0-7, G in 8-15, B in 16-23 (the same
// bits as an R, G, B, A byte quadruple read as a little-endian word, alpha masked off).
constexpr uint32_t GifPackRgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r | (g << 8) | (b << 16);
}

// Builds the palette from `count` pixels (reordering them) into the subtree of `node` at
// `level` (0 for the root). Nodes and entries whose share of the list is empty are left as
// they are; WriteGifFrame zeroes the whole tree before every image.
void BuildPaletteTree(PaletteTree& tree, uint32_t* pixels, int32_t count, int32_t node,
                      int32_t level);
// The same with caller-owned scratch room for `count` pixels (the recorder's workspace).
void BuildPaletteTree(PaletteTree& tree, uint32_t* pixels, int32_t count, int32_t node,
                      int32_t level, uint32_t* scratch);

// The palette entry (1..255) the tree search picks for a colour.
int32_t FindNearestColour(const PaletteTree& tree, int32_t r, int32_t g, int32_t b);

// Boxes of the entries under each inner node, for a faster search with the same result.
struct PaletteBounds {
    uint8_t lo[256][3];
    uint8_t hi[256][3];
};
void BuildPaletteBounds(const PaletteTree& tree, PaletteBounds& bounds);
// FindNearestColour's search that also skips subtrees that cannot hold a closer entry;
// always returns the same entry.
int32_t FindNearestColour(const PaletteTree& tree, const PaletteBounds& bounds, int32_t r,
                          int32_t g, int32_t b);

// Maps colours (GifPackRgb) to entries the way WriteGifFrame does: through the bounded
// search, or with `scan` and a tree whose split planes separate their sides, by scanning all
// entries. Gives FindNearestColour's entries; returns 1 when the scan was used.
int32_t MapNearestColours(const PaletteTree& tree, const uint32_t* colours, int32_t count,
                          uint8_t* entries, int32_t scan);

// Encoder scratch (LZW dictionary, pixel lists, output buffer, colour cache) and helper
// threads, set up once per recording so that no image pays for allocating, clearing or
// starting them. FreeGifWorkspace stops the helpers and keeps the memory of the latest
// workspace for the next NewGifWorkspace (one at most), so that a later recording starts
// without allocating and touching it again; the bytes written are the same.
GifWorkspace* NewGifWorkspace();
void FreeGifWorkspace(GifWorkspace* workspace);

// Helper threads that share a large image's work with the calling thread (up to 3). A
// workspace starts them and FreeGifWorkspace joins them; the bytes written never depend
// on their number. SetGifHelperThreads sets how many later workspaces start (0: none; -1:
// the default, one fewer than the processor's threads or KORVANE_GIF_HELPERS from the
// environment); GifHelperThreads tells how many a workspace has running.
void SetGifHelperThreads(int32_t helpers);
int32_t GifHelperThreads(const GifWorkspace* workspace);
// While held (hold = 1), a workspace's helpers sit out and every image runs on the calling
// thread alone, with the same bytes; hold = 0 lets them share large images again. The
// background writer holds them while it keeps up, leaving the processor to the game.
void HoldGifHelpers(GifWorkspace* workspace, int32_t hold);

// Starts a file on an open stream: writes the 38-byte header (640 x 480, two black global
// entries, loop for ever), allocates lastImage and the workspace, firstFrame = 1. On failure
// to allocate returns 0 and leaves the recorder without file (the caller closes the stream).
int32_t StartGifFile(GifRecorder& recorder, FILE* file);

// Ends the file if one is open: trailer 0x3B, close, frees lastImage, lastSource and the
// workspace. After a failed write (GifWriteFailed) the file is first cut back to its
// last whole image, so that it still decodes, as far as it got. A compact file written
// whole whose path is in recorder.fileName then gets its global table in the order of use
// (gif_reorder.h), replaced atomically when that is smaller.
void EndGifFile(GifRecorder& recorder);

// After each image (and the header): flushes the file, and either moves wholeEnd past
// what was written or, when the system refused it, marks the recorder failed (writeError
// says why); nothing more is written to a failed file. WriteGifFrame and
// WriteCompactGifFrame call it.
void NoteGifWrite(GifRecorder& recorder);

// Appends one image of width x height R, G, B, A pixels (rows as read back, bottom row of
// the picture first), storing only the pixels that changed since the previous image.
// Returns 0 and does nothing without an open file, for a size beyond 640 x 480 or a depth
// other than 8, or once a write of the file failed; 1 otherwise. lastImage afterwards
// holds what a viewer shows.
int32_t WriteGifFrame(GifRecorder& recorder, const uint8_t* pixels, int32_t width, int32_t height,
                      int32_t delay, int32_t depth);

// The same image for a compact file (the export's --compact): the pixels that feed the
// palette and are sent are those whose R, G, B differ from the previous image as given,
// not from lastImage, so a pixel that stands still is sent once (lastImage's colour for
// it may differ from the source's, but it no longer flickers between palettes); the image
// block covers only the rectangle around them, where a still pixel may go as transparent
// or as the entry of the colour it shows, whichever codes shorter; an image with no such
// pixel, or none whose picture changes, is not written, its delay added to the image
// before it (while that stays within 65535 hundredths), so that the delays add up to the
// time the images were given for. Every image of a compact file goes through here.
// Returns what WriteGifFrame returns.
int32_t WriteCompactGifFrame(GifRecorder& recorder, const uint8_t* pixels, int32_t width,
                             int32_t height, int32_t delay, int32_t depth);

// Writes one image block: graphic control extension (leave in place, transparent index 0),
// image descriptor, local colour table, LZW data of the palette indices (byte 3 of every
// R, G, B, index pixel of `image`), visiting rows from the last to the first.
void WriteLzwImage(GifWorkspace& workspace, FILE* file, const uint8_t* image, int32_t left,
                   int32_t top, int32_t width, int32_t height, int32_t delay,
                   const PaletteTree& tree);
