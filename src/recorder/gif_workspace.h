// gif_workspace.h — the GIF writer's scratch for one recording: pixel lists, LZW dictionary,
// output buffers, the shared colour cache and each mapping thread's cells; and the jobs that
// large images share between the calling thread and the workspace's helper threads.
// Private to the encoder's files.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int16_t, int32_t, uint8_t, uint16_t, uint32_t, uint64_t

#include "recorder/gif_encoder.h"  // GIF_MAX_PIXELS, GifWorkspace

constexpr int DICT_CODES = 4096;
constexpr int DICT_BITS = 14;  // 16384 slots for at most 3838 codes: short probes
constexpr int DICT_SLOTS = 1 << DICT_BITS;
constexpr int CACHE_BITS = 16;  // colour cache: 65536 slots
constexpr int CACHE_SIZE = 1 << CACHE_BITS;
// Largest image block: colour table and headers, then at most one 12-bit code per pixel
// plus the clear codes (one per 3838 codes) and the closing three, plus one length byte
// per 255 data bytes. Two bytes per pixel is a comfortable bound.
constexpr size_t OUT_CAPACITY = size_t(GIF_MAX_PIXELS) * 2 + 4096;
constexpr int GIF_MAX_HELPERS = 3;                    // helper threads of one workspace
constexpr int GIF_MAX_WORKERS = GIF_MAX_HELPERS + 1;  // with the calling thread

// The colour cube cut into 8 x 8 x 8 cells of 32 values per channel. For one palette, a
// cell lists every entry that can be the nearest to some colour inside it: those whose
// least distance to the cell is at most the smallest greatest distance of any entry.
constexpr int CELL_CAP = 64;             // more candidates: the cell scans all entries
constexpr int CELL_MIN_COLOURS = 16384;  // pixels to map from which the cells pay
struct GifCells {
    alignas(64) int16_t r[512][CELL_CAP];
    alignas(64) int16_t g[512][CELL_CAP];
    alignas(64) int16_t b[512][CELL_CAP];
    uint8_t entry[512][CELL_CAP];
    int32_t count[512];   // candidates, or CELL_CAP + 1 for a cell that scans all entries
    uint32_t image[512];  // cellImage when the cell was filled
};

// The cube's cells of one thread that maps colours, for the image whose number is in the
// workspace's `cellImage`.
struct GifMapper {
    GifCells cells;
};

// The helper threads of one workspace (gif_workspace.cpp).
struct GifHelpers;

struct GifWorkspace {
    uint32_t* list;    // compacted R, G, B of the pixels that feed the palette
    uint32_t* queue;   // partition scratch, as long as the list
    int32_t* changed;  // positions of those pixels in the image
    uint8_t* indices;  // palette indices in coding order (bottom row first)
    uint8_t* either;   // a compact image's second choice of each index (see WriteImageBlock)
    uint8_t* out;      // one image block, written with one fwrite
    uint8_t* lzw;      // LZW bytes before they are cut into sub-blocks
    // LZW dictionary as a small open-addressing hash of (code << 8 | symbol) -> code:
    // 64 KiB that stay near the core and are cleared at every reset, instead of
    // a 4096 x 256 table whose lookups would miss the cache. Slot = key << 12 | code, 0 free.
    uint32_t dict[DICT_SLOTS];
    uint8_t symbolOf[DICT_CODES];  // last symbol of each code's string
    // Runs of one symbol: for each code, the length of its string if that string is one
    // symbol repeated (0 otherwise), and per symbol the codes of its run strings by length.
    // They let a long run of equal indices jump straight to the longest known run code.
    uint16_t runLength[DICT_CODES];
    uint16_t* runCode;     // [symbol * 4096 + length]
    uint16_t runMax[256];  // longest run string of each symbol in the dictionary
    // Nearest-colour cache shared by all threads, valid for one image: a slot holds
    // generation << 32 | entry << 24 | colour. Its slots are read and written as atomic
    // words, so that threads may fill it at the same time: any slot written holds a colour
    // with its true entry, whoever wrote it.
    uint64_t* cache;
    uint32_t cacheGeneration;
    // Cells of the calling thread (0) and of each helper (1 ..), and the number that tells
    // this image's cells from older ones.
    GifMapper* mappers[GIF_MAX_WORKERS];
    uint32_t cellImage;
    GifHelpers* helpers;  // null: everything runs on the calling thread
    int32_t helpersHeld;  // 1: large images too run on the calling thread (HoldGifHelpers)
    // Which lastImage pixels carry an index other than 0 after the latest image: the
    // `indexedSize` first pixels after a first image, else the `indexedCount` first
    // positions of `changed` (whatever the size of the image that follows).
    int32_t indexedAll;
    int32_t indexedCount;
    int32_t indexedSize;  // pixels of that image
};

namespace gif {

// A job is a function run for tasks 0 .. count - 1, on the calling thread (worker 0) and
// the helpers (workers 1 ..). What a task computes never depends on the thread that runs
// it, so the bytes are the same with any number of helpers.
using JobTask = void (*)(void* context, int task, int worker);
constexpr int MAX_JOB_TASKS = 0xFFFF;  // a job's task count has 16 bits of the claim word

// Runs every task of a job and returns once all have finished (on the caller alone when
// the workspace has no helpers or the job one task).
void RunJob(GifWorkspace& ws, int count, JobTask run, void* context);
// A job in two halves, for a caller with work of its own meanwhile (needs helpers):
// StartJob hands the tasks out; RunCallerTask runs one more of them on the caller, false
// when none is left; FinishJob joins in and returns once every task has finished.
void StartJob(GifWorkspace& ws, int count, JobTask run, void* context);
bool RunCallerTask(GifWorkspace& ws);
void FinishJob(GifWorkspace& ws);

// From this many pixels in the list, an image wakes the helpers; fewer are done sooner on
// the calling thread alone than the helpers would wake.
constexpr int SHARED_IMAGE_MIN = 32768;

// Whether a step over `count` pixels is shared with the helpers.
inline bool SharesLargeImage(const GifWorkspace& ws, int count)
{
    return ws.helpers && !ws.helpersHeld && count >= SHARED_IMAGE_MIN;
}

}  // namespace gif
