// gif_encoder.cpp — the GIF writer's files and images: the file header and trailer, and for
// every image the changed-pixel compaction against lastImage, the palette, the mapping of
// each pixel into lastImage and into coding order, and the image block; large images share
// these steps with the workspace's helper threads without changing a byte.
#include "recorder/gif_encoder.h"

#include <unistd.h>  // ftruncate: a failed file cut back to its last whole image

#include <algorithm>  // std::partial_sort: the most frequent colours
#include <atomic>     // tasks finished, for the coder
#include <bit>        // std::endian
#include <cerrno>     // errno, EIO
#include <cstdint>    // SIZE_MAX
#include <cstdlib>    // malloc, free
#include <cstring>    // memcpy, memset

#include "recorder/gif_colour_map.h"    // MappingPalette, CachedNearest
#include "recorder/gif_cpu.h"           // CpuRelax, the compare of four pixels at a time
#include "recorder/gif_lzw.h"           // WriteImageBlock
#include "recorder/gif_palette_tree.h"  // BuildImageTree
#include "recorder/gif_reorder.h"       // ReorderGlobalTableOfFile
#include "recorder/gif_workspace.h"     // GifWorkspace and its jobs

static_assert(std::endian::native == std::endian::little,
              "pixels are read as little-endian words: R in the low byte");

using gif::CachedNearest;
using gif::CacheUse;
using gif::CpuRelax;
using gif::MappingPalette;
using gif::RunCallerTask;
using gif::RunJob;
using gif::SharesLargeImage;
using gif::SymbolFeed;

//----------------------------------------------------------------------------------
// Files
//----------------------------------------------------------------------------------
namespace {

constexpr uint8_t FILE_HEADER[GIF_HEADER_SIZE] = {
    'G',  'I',  'F', '8', '9', 'a', 0x80, 0x02,  // 640
    0xE0, 0x01,                                  // 480
    0xF0,                                        // global table, 8-bit resolution, 2 entries
    0,    0,                                     // background index, aspect ratio
    0,    0,    0,   0,   0,   0,                // the two global entries
    0x21, 0xFF, 11,                              // application extension
    'N',  'E',  'T', 'S', 'C', 'A', 'P',  'E',
    '2',  '.',  '0', 3,   1,   0,   0,  // looping sub-block: repeat for ever
    0,
};

// A compact file's header: the same with a global table of 256 entries (8-bit resolution)
// in place of the two, black until images use them.
constexpr int GLOBAL_TABLE_AT = 13;  // file offset of the global table
constexpr int COMPACT_HEADER_SIZE = GIF_HEADER_SIZE - 6 + 768;
// Bytes a new global entry must save in the image that takes it (a figure from the
// benchmark's sequences: fewer fills the table with passing colours, more leaves it empty).
constexpr int GLOBAL_ENTRY_BYTES = 4;

}  // namespace

// The global table of a compact file: the colours in the order images first used them
// (entry 0 transparent black), and a spare image block to weigh it against a local table.
struct GifGlobalColours {
    uint32_t slot[1024];  // open-addressed hash of R, G, B << 8 | entry, 0 free
    uint8_t table[256 * 3];
    int entries;     // entries in use, entry 0 included
    uint8_t* spare;  // OUT_CAPACITY bytes
    uint8_t* own;    // OUT_CAPACITY bytes: the same image with a table of the entries it shows
};

namespace {

inline uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

inline void Store32(uint8_t* p, uint32_t v)
{
    memcpy(p, &v, 4);
}

inline uint32_t EntryPixel(const PaletteTree& tree, int e)
{
    return GifPackRgb(tree.r[e], tree.g[e], tree.b[e]) | (uint32_t(e) << 24);
}

// Walks pixels from .. to - 1; each whose R, G, B differ from lastImage goes to `list`
// (and its position to `changed`) when WRITE is set. Returns the count.
template <bool WRITE>
int CompactRange(uint32_t* list, int32_t* changed, const uint8_t* pixels, const uint8_t* last,
                 int from, int to)
{
    int count = 0;
    int i = from;
#if defined(__SSE2__)
    const __m128i rgbMask = _mm_set1_epi32(0x00FFFFFF);
    for (; i + 8 <= to; i += 8) {
        const __m128i* pa = reinterpret_cast<const __m128i*>(pixels + size_t(i) * 4);
        const __m128i* pb = reinterpret_cast<const __m128i*>(last + size_t(i) * 4);
        __m128i d0 =
            _mm_and_si128(_mm_xor_si128(_mm_loadu_si128(pa), _mm_loadu_si128(pb)), rgbMask);
        __m128i d1 =
            _mm_and_si128(_mm_xor_si128(_mm_loadu_si128(pa + 1), _mm_loadu_si128(pb + 1)), rgbMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(d0, d1), _mm_setzero_si128())) == 0xFFFF)
            continue;
        if (!WRITE) {
            __m128i same0 = _mm_cmpeq_epi32(d0, _mm_setzero_si128());
            __m128i same1 = _mm_cmpeq_epi32(d1, _mm_setzero_si128());
            int same = _mm_movemask_ps(_mm_castsi128_ps(same0)) |
                       _mm_movemask_ps(_mm_castsi128_ps(same1)) << 4;
            count += 8 - __builtin_popcount(unsigned(same));
            continue;
        }
        for (int k = i; k < i + 8; k++) {
            uint32_t a = Load32(pixels + size_t(k) * 4) & 0x00FFFFFF;
            if (a == (Load32(last + size_t(k) * 4) & 0x00FFFFFF)) continue;
            list[count] = a;
            changed[count] = k;
            count++;
        }
    }
#endif
    for (; i < to; i++) {
        uint32_t a = Load32(pixels + size_t(i) * 4) & 0x00FFFFFF;
        if (a == (Load32(last + size_t(i) * 4) & 0x00FFFFFF)) continue;
        if (WRITE) {
            list[count] = a;
            changed[count] = i;
        }
        count++;
    }
    return count;
}

}  // namespace

int32_t StartGifFile(GifRecorder& recorder, FILE* file)
{
    if (!file) return 0;
    uint8_t* image = static_cast<uint8_t*>(malloc(size_t(GIF_MAX_PIXELS) * 4));
    GifWorkspace* ws = NewGifWorkspace();
    if (!image || !ws) {
        free(image);
        FreeGifWorkspace(ws);
        return 0;
    }
    memset(image, 0, size_t(GIF_MAX_PIXELS) * 4);
    recorder.file = file;
    recorder.lastImage = image;
    recorder.workspace = ws;
    recorder.firstFrame = 1;
    recorder.lastDelayAt = -1;
    recorder.lastDelay = 0;
    recorder.imagesInFile = 0;
    __atomic_store_n(&recorder.writeFailed, 0, __ATOMIC_RELEASE);
    recorder.writeError = 0;
    recorder.wholeEnd = 0;
    recorder.global = nullptr;
    // A compact file gets its global table where the stream can go back to fill it in.
    const long start = recorder.compact ? ftell(file) : -1;
    if (start >= 0 && fseek(file, start, SEEK_SET) == 0) {
        GifGlobalColours* global = static_cast<GifGlobalColours*>(malloc(sizeof(GifGlobalColours)));
        uint8_t* spare = static_cast<uint8_t*>(malloc(OUT_CAPACITY));
        uint8_t* own = static_cast<uint8_t*>(malloc(OUT_CAPACITY));
        if (global && spare && own) {
            memset(global, 0, sizeof(GifGlobalColours));
            global->entries = 1;
            global->spare = spare;
            global->own = own;
            recorder.global = global;
        } else {
            free(global);
            free(spare);
            free(own);
        }
    }
    if (recorder.global) {
        uint8_t header[COMPACT_HEADER_SIZE] = {};
        memcpy(header, FILE_HEADER, GLOBAL_TABLE_AT);
        header[10] = 0xF7;  // global table, 8-bit resolution, 256 entries
        memcpy(header + GLOBAL_TABLE_AT + 768, FILE_HEADER + GLOBAL_TABLE_AT + 6,
               GIF_HEADER_SIZE - GLOBAL_TABLE_AT - 6);
        fwrite(header, 1, sizeof(header), file);
    } else {
        fwrite(FILE_HEADER, 1, sizeof(FILE_HEADER), file);
    }
    NoteGifWrite(recorder);
    return 1;
}

int32_t GifWriteFailed(const GifRecorder& recorder)
{
    return __atomic_load_n(&recorder.writeFailed, __ATOMIC_ACQUIRE);
}

void NoteGifWrite(GifRecorder& recorder)
{
    if (!recorder.file || GifWriteFailed(recorder)) return;
    // Flushed image by image, so that a failure is seen at the image that met it and
    // wholeEnd is what the disk really holds.
    if (fflush(recorder.file) != 0 || ferror(recorder.file)) {
        recorder.writeError = errno != 0 ? errno : EIO;
        __atomic_store_n(&recorder.writeFailed, 1, __ATOMIC_RELEASE);
        return;
    }
    const long at = ftell(recorder.file);
    if (at >= 0) recorder.wholeEnd = at;
}

void EndGifFile(GifRecorder& recorder)
{
    // A compact file written whole, whose name is known, gets its global table in the
    // order of use once it is closed.
    const int reorder = recorder.file != nullptr && recorder.compact && recorder.global &&
                        recorder.fileName[0] != '\0';
    if (recorder.file) {
        if (!GifWriteFailed(recorder)) {
            fputc(0x3B, recorder.file);
            NoteGifWrite(recorder);
        }
        if (GifWriteFailed(recorder)) {
            // Back to the last whole image, then the trailer: freed room takes one byte.
            clearerr(recorder.file);
            const int fd = fileno(recorder.file);
            if (fd >= 0 && ftruncate(fd, recorder.wholeEnd) == 0 &&
                fseek(recorder.file, recorder.wholeEnd, SEEK_SET) == 0) {
                fputc(0x3B, recorder.file);
            }
        }
        const int closed = fclose(recorder.file) == 0;
        recorder.file = nullptr;
        if (reorder && closed && !GifWriteFailed(recorder))
            ReorderGlobalTableOfFile(recorder.fileName);
    }
    free(recorder.lastImage);
    recorder.lastImage = nullptr;
    free(recorder.lastSource);
    recorder.lastSource = nullptr;
    if (recorder.global) {
        free(recorder.global->spare);
        free(recorder.global->own);
    }
    free(recorder.global);
    recorder.global = nullptr;
    recorder.lastDelayAt = -1;
    FreeGifWorkspace(recorder.workspace);
    recorder.workspace = nullptr;
}

//----------------------------------------------------------------------------------
// Images: changed pixels, palette, mapping and the image block; the steps of a large
// image are shared with the helper threads
//----------------------------------------------------------------------------------
namespace {

// Changed pixels: after an image with many of them, the next one likely has many too.
// Then every part of the image counts its changed pixels, and writes them at the place
// that the counts of the parts before it give: the list a single pass makes.
constexpr int COMPACT_TASK_PIXELS = 16384;
constexpr int COMPACT_MAX_TASKS = (GIF_MAX_PIXELS + COMPACT_TASK_PIXELS - 1) / COMPACT_TASK_PIXELS;
static_assert(COMPACT_MAX_TASKS <= gif::MAX_JOB_TASKS);

struct SharedCompaction {
    GifWorkspace& ws;
    const uint8_t* pixels;
    uint8_t* last;
    const uint8_t* reference;  // what the pixels are compared with: lastImage or lastSource
    int n;
    int counts[COMPACT_MAX_TASKS] = {};  // changed pixels per part, then where each part starts
};

// lastImage's indices of the previous image back to 0, part by part of its changed list.
void ClearIndicesTask(void* context, int task, int)
{
    SharedCompaction& c = *static_cast<SharedCompaction*>(context);
    int from = task * COMPACT_TASK_PIXELS;
    int to = from + COMPACT_TASK_PIXELS < c.ws.indexedCount ? from + COMPACT_TASK_PIXELS
                                                            : c.ws.indexedCount;
    for (int k = from; k < to; k++) c.last[size_t(c.ws.changed[k]) * 4 + 3] = 0;
}

void CountChangedTask(void* context, int task, int)
{
    SharedCompaction& c = *static_cast<SharedCompaction*>(context);
    int from = task * COMPACT_TASK_PIXELS;
    int to = from + COMPACT_TASK_PIXELS < c.n ? from + COMPACT_TASK_PIXELS : c.n;
    c.counts[task] = CompactRange<false>(nullptr, nullptr, c.pixels, c.reference, from, to);
}

void WriteChangedTask(void* context, int task, int)
{
    SharedCompaction& c = *static_cast<SharedCompaction*>(context);
    int from = task * COMPACT_TASK_PIXELS;
    int to = from + COMPACT_TASK_PIXELS < c.n ? from + COMPACT_TASK_PIXELS : c.n;
    int at = c.counts[task];
    CompactRange<true>(c.ws.list + at, c.ws.changed + at, c.pixels, c.reference, from, to);
}

// The indices of the previous image cleared, then the pixels that differ from `reference`
// (lastImage, or the previous source image of a compact file) compacted into the list
// (the steps before the palette of a later image); returns their count.
int CompactLaterImage(GifWorkspace& ws, const uint8_t* pixels, uint8_t* last,
                      const uint8_t* reference, int n)
{
    // Only the pixels mapped by the previous image have an index other than 0 in lastImage.
    bool shared = SharesLargeImage(ws, ws.indexedCount);
    if (!shared) {
        if (ws.indexedAll) {
            for (int i = 0; i < ws.indexedSize; i++) last[size_t(i) * 4 + 3] = 0;
        } else {
            for (int k = 0; k < ws.indexedCount; k++) last[size_t(ws.changed[k]) * 4 + 3] = 0;
        }
        return CompactRange<true>(ws.list, ws.changed, pixels, reference, 0, n);
    }
    SharedCompaction c{ws, pixels, last, reference, n};
    if (ws.indexedAll) {
        // After a first image: every pixel of it, as a changed list.
        for (int i = 0; i < ws.indexedSize; i++) ws.changed[i] = i;
        ws.indexedCount = ws.indexedSize;
    }
    RunJob(ws, (ws.indexedCount + COMPACT_TASK_PIXELS - 1) / COMPACT_TASK_PIXELS, ClearIndicesTask,
           &c);
    int tasks = (n + COMPACT_TASK_PIXELS - 1) / COMPACT_TASK_PIXELS;
    RunJob(ws, tasks, CountChangedTask, &c);
    int count = 0;
    for (int t = 0; t < tasks; t++) {
        int part = c.counts[t];
        c.counts[t] = count;
        count += part;
    }
    RunJob(ws, tasks, WriteChangedTask, &c);
    return count;
}

// Mapping: every pixel's entry is a function of its colour and the tree alone, so rows or
// parts of the changed list can be mapped by any thread, each with its own cache. Tasks
// go in coding order (the top row of the picture first).
constexpr int MAP_TASK_ROWS = 16;      // first image: rows per task
constexpr int MAP_TASK_PIXELS = 8192;  // later images: changed pixels per task
constexpr int MAP_MAX_TASKS = 64;      // (GIF_MAX_PIXELS / MAP_TASK_PIXELS, rounded up, is 38)
static_assert(MAP_MAX_TASKS <= gif::MAX_JOB_TASKS);

struct ImageMapping {
    GifWorkspace& ws;
    const MappingPalette& palette;
    const uint8_t* pixels;
    uint8_t* last;
    int width, height, count;
    int previous;
    uint32_t entryPixel[256] = {};  // R, G, B and index of every entry as lastImage receives it
    CacheUse use[GIF_MAX_WORKERS] = {};
    std::atomic<uint8_t> done[MAP_MAX_TASKS] = {};  // tasks finished, for the coder
    int doneTasks = 0;                              // leading tasks the coder has seen finished
};

// Read-back rows from .. to - 1 of a first image into lastImage and the coding order.
void MapRows(ImageMapping& m, int worker, int from, int to)
{
    GifMapper& mapper = *m.ws.mappers[worker];
    CacheUse use = m.use[worker];  // a copy: the threads' counts share a cache line
    uint32_t lastRgb = 0xFFFFFFFFu;
    uint32_t lastPixel = 0;
    for (int y = from; y < to; y++) {
        const uint8_t* row = m.pixels + size_t(y) * size_t(m.width) * 4;
        uint8_t* lastRow = m.last + size_t(y) * size_t(m.width) * 4;
        uint8_t* coded = m.ws.indices + size_t(m.height - 1 - y) * size_t(m.width);
        for (int x = 0; x < m.width; x++) {
            uint32_t rgb = Load32(row + x * 4) & 0x00FFFFFF;
            if (rgb != lastRgb) {
                lastPixel = m.entryPixel[CachedNearest(m.ws.cache, mapper, m.ws.cellImage,
                                                       m.palette, rgb, use)];
                lastRgb = rgb;
            }
            Store32(lastRow + x * 4, lastPixel);
            coded[x] = uint8_t(lastPixel >> 24);
        }
    }
    m.use[worker] = use;
}

// Changed pixels from .. to - 1 (positions in ws.changed) of a later image.
void MapChanged(ImageMapping& m, int worker, int from, int to)
{
    if (from >= to) return;
    GifMapper& mapper = *m.ws.mappers[worker];
    CacheUse use = m.use[worker];  // a copy: the threads' counts share a cache line
    const int32_t* changed = m.ws.changed;
    uint32_t lastRgb = 0xFFFFFFFFu;
    uint32_t lastPixel = 0;
    int y = changed[from] / m.width;  // row of the current position; positions only grow
    int rowEnd = (y + 1) * m.width;
    for (int k = from; k < to; k++) {
        int i = changed[k];
        while (i >= rowEnd) {
            y++;
            rowEnd += m.width;
        }
        uint32_t rgb = Load32(m.pixels + size_t(i) * 4) & 0x00FFFFFF;
        if (rgb != lastRgb) {
            lastPixel = m.entryPixel[CachedNearest(m.ws.cache, mapper, m.ws.cellImage, m.palette,
                                                   rgb, use)];
            lastRgb = rgb;
        }
        Store32(m.last + size_t(i) * 4, lastPixel);
        m.ws.indices[i + (m.height - 1 - 2 * y) * m.width] = uint8_t(lastPixel >> 24);
    }
    m.use[worker] = use;
}

int MappingTasks(const ImageMapping& m)
{
    return m.previous ? (m.count + MAP_TASK_PIXELS - 1) / MAP_TASK_PIXELS
                      : (m.height + MAP_TASK_ROWS - 1) / MAP_TASK_ROWS;
}

// Task t: the t-th part in coding order, i.e. counted from the end of the read-back image.
void MappingTask(void* context, int task, int worker)
{
    ImageMapping& m = *static_cast<ImageMapping*>(context);
    if (m.previous) {
        int to = m.count - task * MAP_TASK_PIXELS;
        MapChanged(m, worker, to - MAP_TASK_PIXELS > 0 ? to - MAP_TASK_PIXELS : 0, to);
    } else {
        int to = m.height - task * MAP_TASK_ROWS;
        MapRows(m, worker, to - MAP_TASK_ROWS > 0 ? to - MAP_TASK_ROWS : 0, to);
    }
    m.done[task].store(1, std::memory_order_release);
}

// Leading symbols in coding order that the first `tasks` mapping tasks complete: whole
// rows of the picture, since a row is the coarsest unit both orders share.
int ReadySymbols(const ImageMapping& m, int tasks)
{
    if (tasks >= MappingTasks(m)) return m.width * m.height;
    if (!m.previous) return tasks * MAP_TASK_ROWS * m.width;
    if (tasks == 0) return 0;
    // Every changed pixel from position changed[k] on is mapped: the rows above its row.
    int k = m.count - tasks * MAP_TASK_PIXELS;
    int y = m.ws.changed[k] / m.width;
    return (m.height - 1 - y) * m.width;
}

// The coder's feed while the helpers map: returns once symbol i is mapped, running
// mapping tasks itself rather than waiting when some are left.
int WaitForSymbols(void* context, int i)
{
    ImageMapping& m = *static_cast<ImageMapping*>(context);
    int tasks = MappingTasks(m);
    for (;;) {
        while (m.doneTasks < tasks && m.done[m.doneTasks].load(std::memory_order_acquire))
            m.doneTasks++;
        int ready = ReadySymbols(m, m.doneTasks);
        if (ready > i) return ready;
        if (!RunCallerTask(m.ws)) CpuRelax();
    }
}

// Maps the image and codes it into one image block. With helpers, they map while the
// calling thread codes the rows already mapped, joining in the mapping when it catches up.
void MapAndWriteImage(ImageMapping& m, FILE* file, int delay)
{
    if (SharesLargeImage(m.ws, m.count)) {
        SymbolFeed feed{WaitForSymbols, &m};
        gif::StartJob(m.ws, MappingTasks(m), MappingTask, &m);
        gif::WriteImageBlock(m.ws, file, 0, 0, m.width, m.height, delay, m.palette.tree, &feed);
        gif::FinishJob(m.ws);
        return;
    }
    if (m.previous) {
        MapChanged(m, 0, 0, m.count);
    } else {
        MapRows(m, 0, 0, m.height);
    }
    gif::WriteImageBlock(m.ws, file, 0, 0, m.width, m.height, delay, m.palette.tree, nullptr);
}

// The colours of a table as 4096 bits of a hash: a clear bit tells at once that a colour
// is not in it (most still pixels show a colour the image's table does not hold).
struct ColourFilter {
    uint64_t bits[64] = {};
    void Add(uint32_t rgb)
    {
        const uint32_t h = (rgb * 0x9E3779B1u) >> 20;
        bits[h >> 6] |= uint64_t(1) << (h & 63);
    }
    bool Maybe(uint32_t rgb) const
    {
        const uint32_t h = (rgb * 0x9E3779B1u) >> 20;
        return (bits[h >> 6] >> (h & 63)) & 1;
    }
};

// A compact image's second choice of every index of its rectangle (w x h at left, top, in
// coding order in ws.indices) into ws.either: where the index is 0 the pixel keeps what
// the file shows, and so does the entry `entryOf` gives for that colour (0: none in this
// image's table); elsewhere the index itself. lastImage holds what the file shows.
template <typename EntryOf>
void FillEither(GifWorkspace& ws, const uint8_t* last, int width, int height, int left, int top,
                int w, int h, const ColourFilter& filter, EntryOf entryOf)
{
    for (int r = 0; r < h; r++) {
        const uint8_t* row =
            last + (size_t(height - 1 - top - r) * size_t(width) + size_t(left)) * 4;
        const uint8_t* index = ws.indices + size_t(r) * size_t(w);
        uint8_t* either = ws.either + size_t(r) * size_t(w);
        uint32_t lastRgb = 0xFFFFFFFFu;
        uint8_t lastEntry = 0;
        for (int x = 0; x < w; x++) {
            if (index[x] != 0) {
                either[x] = index[x];
                continue;
            }
            const uint32_t rgb = Load32(row + size_t(x) * 4) & 0x00FFFFFF;
            if (rgb != lastRgb) {
                lastEntry = filter.Maybe(rgb) ? uint8_t(entryOf(rgb)) : 0;
                lastRgb = rgb;
            }
            either[x] = lastEntry;
        }
    }
}

// Entries of a colour table by their exact colour: an open-addressed hash of
// R, G, B << 8 | entry (entries 1 and up, so a used slot is never 0).
constexpr int TABLE_SLOTS = 1024;

inline uint32_t TableSlot(uint32_t rgb)
{
    return (rgb * 0x9E3779B1u) >> (32 - 10);
}
static_assert(TABLE_SLOTS == 1 << 10);

// The entry of `slots` holding exactly rgb, 0 if none.
inline int TableEntry(const uint32_t* slots, uint32_t rgb)
{
    uint32_t at = TableSlot(rgb);
    while (slots[at] != 0) {
        if ((slots[at] >> 8) == rgb) return int(slots[at] & 0xFF);
        at = (at + 1) & (TABLE_SLOTS - 1);
    }
    return 0;
}

// A compact file's image: mapped whole first (shared with the helpers when large), then
// only the rectangle around the changed pixels is coded, its rows gathered at the start of
// the coding order. An image without any is one transparent pixel.
void MapAndWriteRectangle(ImageMapping& m, FILE* file, int delay)
{
    if (SharesLargeImage(m.ws, m.count)) {
        gif::RunJob(m.ws, MappingTasks(m), MappingTask, &m);
    } else if (m.previous) {
        MapChanged(m, 0, 0, m.count);
    } else {
        MapRows(m, 0, 0, m.height);
    }
    int left = 0, top = 0, width = m.width, height = m.height;
    if (m.previous && m.count == 0) {
        width = height = 1;  // indices[0] is 0: transparent
    } else if (m.previous) {
        // Positions grow, so the first and the last changed pixel give the rows (read-back
        // rows: the picture's bottom row first).
        const int32_t* changed = m.ws.changed;
        const int lowRow = changed[0] / m.width;
        const int highRow = changed[m.count - 1] / m.width;
        int x0 = m.width, x1 = 0;
        for (int k = 0; k < m.count; k++) {
            const int x = changed[k] % m.width;
            x0 = x < x0 ? x : x0;
            x1 = x > x1 ? x : x1;
        }
        left = x0;
        top = m.height - 1 - highRow;
        width = x1 - x0 + 1;
        height = highRow - lowRow + 1;
        // Row r of the rectangle sits at coding row top + r; it moves forward or stays.
        for (int r = 0; r < height; r++)
            memmove(m.ws.indices + size_t(r) * size_t(width),
                    m.ws.indices + size_t(top + r) * size_t(m.width) + size_t(left), size_t(width));
    }
    const uint8_t* either = nullptr;
    if (m.previous && m.count > 0) {
        // The still pixels in the rectangle may also be sent as an entry of their colour.
        uint32_t slots[TABLE_SLOTS] = {};
        ColourFilter filter;
        const PaletteTree& tree = m.palette.tree;
        for (int e = 1; e < 256; e++) {
            const uint32_t rgb = GifPackRgb(tree.r[e], tree.g[e], tree.b[e]);
            uint32_t at = TableSlot(rgb);
            while (slots[at] != 0 && (slots[at] >> 8) != rgb) at = (at + 1) & (TABLE_SLOTS - 1);
            if (slots[at] == 0) slots[at] = rgb << 8 | uint32_t(e);
            filter.Add(rgb);
        }
        FillEither(m.ws, m.last, m.width, m.height, left, top, width, height, filter,
                   [&slots](uint32_t rgb) { return TableEntry(slots, rgb); });
        either = m.ws.either;
    }
    uint8_t table[256 * 3];
    for (int e = 0; e < 256; e++) {
        table[e * 3] = e ? m.palette.tree.r[e] : 0;
        table[e * 3 + 1] = e ? m.palette.tree.g[e] : 0;
        table[e * 3 + 2] = e ? m.palette.tree.b[e] : 0;
    }
    gif::WriteImageBlock(m.ws, file, left, top, width, height, delay, table, 256, GIF_DEPTH,
                         nullptr, 1, either);
}

// A compact image whose pixels to send hold at most 255 colours gets them exactly, in a
// colour table of just those (entry 0 stays transparent): the table in the order the
// colours come, looked up through a small open-addressed hash of R, G, B << 8 | entry.
constexpr int EXACT_SLOTS = TABLE_SLOTS;  // the hash of TableEntry, as the global table's

struct ExactColours {
    uint32_t slot[EXACT_SLOTS];
    uint8_t table[256 * 3];
    int entries;  // colours in the table, entry 0 included
    // The lookup of every colour sent: slot itself, or for an image of more colours than
    // entries (FindFrequentColours) a larger hash in the workspace's scratch.
    const uint32_t* lookup;
    uint32_t lookupShift, lookupMask;
};

inline uint32_t ExactSlot(uint32_t rgb)
{
    return TableSlot(rgb);
}

// The colours of list[0 .. count); 0 when more than 255.
int FindExactColours(ExactColours& c, const uint32_t* list, int count)
{
    c.lookup = c.slot;
    c.lookupShift = 32 - 10;
    c.lookupMask = EXACT_SLOTS - 1;
    memset(c.slot, 0, sizeof(c.slot));
    memset(c.table, 0, 3);
    c.entries = 1;
    uint32_t lastRgb = 0xFFFFFFFFu;
    for (int k = 0; k < count; k++) {
        const uint32_t rgb = list[k];
        if (rgb == lastRgb) continue;
        lastRgb = rgb;
        uint32_t at = ExactSlot(rgb);
        while (c.slot[at] != 0 && (c.slot[at] >> 8) != rgb) at = (at + 1) & (EXACT_SLOTS - 1);
        if (c.slot[at] != 0) continue;
        if (c.entries == 256) return 0;
        c.slot[at] = rgb << 8 | uint32_t(c.entries);
        c.table[c.entries * 3] = uint8_t(rgb);
        c.table[c.entries * 3 + 1] = uint8_t(rgb >> 8);
        c.table[c.entries * 3 + 2] = uint8_t(rgb >> 16);
        c.entries++;
    }
    return 1;
}

inline uint32_t ExactEntry(const ExactColours& c, uint32_t rgb)
{
    uint32_t at = (rgb * 0x9E3779B1u) >> c.lookupShift;
    while ((c.lookup[at] >> 8) != rgb) at = (at + 1) & c.lookupMask;
    return c.lookup[at] & 0xFF;
}

// The entry whose colour is exactly rgb, 0 if the table has none (a colour of the image
// may map to the nearest entry instead: FindFrequentColours).
inline int ExactEntryIfAny(const ExactColours& c, uint32_t rgb)
{
    uint32_t at = (rgb * 0x9E3779B1u) >> c.lookupShift;
    while (c.lookup[at] != 0) {
        if ((c.lookup[at] >> 8) == rgb) {
            const int e = int(c.lookup[at] & 0xFF);
            const uint8_t* t = c.table + e * 3;
            return GifPackRgb(t[0], t[1], t[2]) == rgb ? e : 0;
        }
        at = (at + 1) & c.lookupMask;
    }
    return 0;
}

// An image of more than 255 colours but at most FREQUENT_MAX_COLOURS (the first picture of
// a level, say): the 255 colours the most pixels have, exactly, and every other colour the
// nearest of them, so that the error falls on the few pixels of rare colours (edges,
// blends) rather than spread over the picture as a split of the colour cube spreads it.
// `scratch` holds 2 * FREQUENT_SLOTS words. 0 when the image has more colours.
constexpr int FREQUENT_SLOTS = 16384;  // a power of two
constexpr int FREQUENT_MAX_COLOURS = 4096;
static_assert(FREQUENT_SLOTS == 1 << 14);

int FindFrequentColours(ExactColours& c, uint32_t* scratch, const uint32_t* list, int count)
{
    uint32_t* keys = scratch;  // R, G, B << 8 | 1, 0 free; then R, G, B << 8 | entry
    uint32_t* counts = scratch + FREQUENT_SLOTS;
    memset(keys, 0, sizeof(uint32_t) * FREQUENT_SLOTS);
    int colours = 0;
    uint32_t lastRgb = 0xFFFFFFFFu, lastAt = 0;
    for (int k = 0; k < count; k++) {
        const uint32_t rgb = list[k];
        if (rgb != lastRgb) {
            uint32_t at = (rgb * 0x9E3779B1u) >> (32 - 14);
            while (keys[at] != 0 && (keys[at] >> 8) != rgb) at = (at + 1) & (FREQUENT_SLOTS - 1);
            if (keys[at] == 0) {
                if (++colours > FREQUENT_MAX_COLOURS) return 0;
                keys[at] = rgb << 8 | 1;
                counts[at] = 0;
            }
            lastRgb = rgb;
            lastAt = at;
        }
        counts[lastAt]++;
    }
    // The slots in use, the most pixels first (equal counts: the lower slot first, so the
    // choice is the same on every run).
    int32_t order[FREQUENT_MAX_COLOURS];
    int n = 0;
    for (int at = 0; at < FREQUENT_SLOTS; at++)
        if (keys[at] != 0) order[n++] = at;
    const int kept = n < 255 ? n : 255;
    std::partial_sort(order, order + kept, order + n, [counts](int32_t a, int32_t b) {
        return counts[a] != counts[b] ? counts[a] > counts[b] : a < b;
    });
    memset(c.table, 0, 3);
    c.entries = 1 + kept;
    for (int e = 1; e <= kept; e++) {
        const uint32_t rgb = keys[order[e - 1]] >> 8;
        c.table[e * 3] = uint8_t(rgb);
        c.table[e * 3 + 1] = uint8_t(rgb >> 8);
        c.table[e * 3 + 2] = uint8_t(rgb >> 16);
    }
    for (int k = 0; k < n; k++) {
        const uint32_t rgb = keys[order[k]] >> 8;
        uint32_t entry = uint32_t(k + 1);
        if (k >= kept) {
            // The nearest entry, by the sum of squared differences (the first of equals).
            const int r = int(rgb & 0xFF), g = int((rgb >> 8) & 0xFF), b = int(rgb >> 16);
            int best = 1 << 30;
            for (int e = 1; e <= kept; e++) {
                const int dr = r - c.table[e * 3], dg = g - c.table[e * 3 + 1],
                          db = b - c.table[e * 3 + 2];
                const int d = dr * dr + dg * dg + db * db;
                if (d < best) {
                    best = d;
                    entry = uint32_t(e);
                }
            }
        }
        keys[order[k]] = rgb << 8 | entry;
    }
    c.lookup = keys;
    c.lookupShift = 32 - 14;
    c.lookupMask = FREQUENT_SLOTS - 1;
    return 1;
}

// The global entry nearest a colour, by the sum of squared differences (the first of
// equals); 0 while the table is empty. However far it is: the image then weighs its
// bytes against a table of its own exact colours, and the file's distance from the source
// stays well below a single palette's (bench/compare_gif.py measures both).
int NearestGlobalEntry(const GifGlobalColours& global, uint32_t rgb)
{
    const int r = int(rgb & 0xFF), g = int((rgb >> 8) & 0xFF), b = int(rgb >> 16);
    int best = 1 << 30, entry = 0;
    for (int e = 1; e < global.entries; e++) {
        const int dr = r - global.table[e * 3], dg = g - global.table[e * 3 + 1],
                  db = b - global.table[e * 3 + 2];
        const int d = dr * dr + dg * dg + db * db;
        if (d < best) {
            best = d;
            entry = e;
        }
    }
    return entry;
}

// Writes a compact image in its exact colours, or in the global table's: the rectangle
// around the pixels sent (all of a first image), the others in it transparent; lastImage
// takes the colours shown. Returns 0 when it wrote nothing because the file already shows
// every pixel sent (each colour only near a global entry it already showed there).
int WriteExactRectangle(GifWorkspace& ws, FILE* file, GifGlobalColours* global,
                        const ExactColours& c, const uint8_t* pixels, uint8_t* last, int width,
                        int height, int count, int previous, int delay)
{
    int left = 0, top = 0, w = width, h = height;
    const int32_t* changed = ws.changed;
    if (previous) {
        // Positions grow: the first and the last give the rows (read-back rows, the
        // picture's bottom row first).
        const int lowRow = changed[0] / width;
        const int highRow = changed[count - 1] / width;
        int x0 = width, x1 = 0;
        for (int k = 0; k < count; k++) {
            const int x = changed[k] % width;
            x0 = x < x0 ? x : x0;
            x1 = x > x1 ? x : x1;
        }
        left = x0;
        top = height - 1 - highRow;
        w = x1 - x0 + 1;
        h = highRow - lowRow + 1;
    }
    // Where pixel k of the list sits in the rectangle's coding order.
    auto at = [&](int k) {
        const int i = previous ? changed[k] : k;
        const int y = i / width, x = i - y * width;
        return size_t(height - 1 - y - top) * size_t(w) + size_t(x - left);
    };
    // The indices in the exact table; what the file showed at each pixel sent goes to
    // ws.list (its source colours are read from `pixels` from here on).
    memset(ws.indices, 0, size_t(w) * size_t(h));
    uint32_t* before = ws.list;
    uint32_t lastRgb = 0xFFFFFFFFu, entry = 0, shownPixel = 0;
    for (int k = 0; k < count; k++) {
        const int i = previous ? changed[k] : k;
        const uint32_t rgb = Load32(pixels + size_t(i) * 4) & 0x00FFFFFF;
        if (rgb != lastRgb) {
            entry = ExactEntry(c, rgb);
            shownPixel =
                GifPackRgb(c.table[entry * 3], c.table[entry * 3 + 1], c.table[entry * 3 + 2]) |
                entry << 24;
            lastRgb = rgb;
        }
        before[k] = Load32(last + size_t(i) * 4) & 0x00FFFFFF;
        Store32(last + size_t(i) * 4, shownPixel);
        ws.indices[at(k)] = uint8_t(entry);
    }
    int bits = 1;
    while ((1 << bits) < c.entries) bits++;
    // The still pixels in the rectangle may also be sent as the entry of their colour.
    const uint8_t* either = previous ? ws.either : nullptr;
    auto fillLocalEither = [&]() {
        if (!either) return;
        ColourFilter filter;
        for (int e = 1; e < c.entries; e++)
            filter.Add(GifPackRgb(c.table[e * 3], c.table[e * 3 + 1], c.table[e * 3 + 2]));
        FillEither(ws, last, width, height, left, top, w, h, filter,
                   [&c](uint32_t rgb) { return ExactEntryIfAny(c, rgb); });
    };
    if (!global) {
        fillLocalEither();
        gif::WriteImageBlock(ws, file, left, top, w, h, delay, c.table, c.entries, bits, nullptr, 1,
                             either);
        return 1;
    }
    // The same indices in the global table, when it holds the colours or has room for them:
    // no table of its own, but codes as wide as the highest entry used. The smaller goes.
    uint8_t remap[256] = {};
    uint8_t nearest[256] = {};  // 1: the colour of entry e shown as a global entry near it
    int entries = global->entries, highest = 0, approximate = 0;
    for (int e = 1; e < c.entries; e++) {
        const uint32_t rgb = GifPackRgb(c.table[e * 3], c.table[e * 3 + 1], c.table[e * 3 + 2]);
        int g = TableEntry(global->slot, rgb);
        if (g == 0 && entries < 256) {
            g = entries++;
        } else if (g == 0) {
            // The table is full: the colour is shown as the entry nearest it.
            g = NearestGlobalEntry(*global, rgb);
            if (g == 0) {
                entries = 257;
                break;
            }
            nearest[e] = 1;
            approximate = 1;
        }
        remap[e] = uint8_t(g);
        highest = g > highest ? g : highest;
    }
    // The image in its exact colours, unless some are only near global entries: then a
    // table of them has never come out the smallest (weighed on the benchmark's sequences).
    size_t local = SIZE_MAX;
    if (!approximate || entries > 256) {
        fillLocalEither();
        local = gif::BuildImageBlock(ws, ws.out, left, top, w, h, delay, c.table, c.entries, bits,
                                     nullptr, 1, either);
    }
    if (entries > 256) {
        fwrite(ws.out, 1, local, file);
        return 1;
    }
    // The colour each global entry shows in this image (the new ones as they will be).
    uint32_t shownOf[256] = {};
    for (int g = 0; g < global->entries; g++)
        shownOf[g] =
            GifPackRgb(global->table[g * 3], global->table[g * 3 + 1], global->table[g * 3 + 2]);
    for (int e = 1; e < c.entries; e++)
        if (remap[e] >= global->entries)
            shownOf[remap[e]] = GifPackRgb(c.table[e * 3], c.table[e * 3 + 1], c.table[e * 3 + 2]);
    int globalBits = 1;
    while ((1 << globalBits) <= highest) globalBits++;
    size_t n = size_t(w) * size_t(h);
    // The indices as global entries, and so the second choices: a local entry that goes to
    // the global table as it is, else a global entry of the colour shown, if any.
    ColourFilter globalFilter;
    if (either)
        for (int g = 1; g < global->entries; g++) globalFilter.Add(shownOf[g]);
    for (int r = 0; r < h; r++) {
        const uint8_t* row =
            last + (size_t(height - 1 - top - r) * size_t(width) + size_t(left)) * 4;
        uint8_t* index = ws.indices + size_t(r) * size_t(w);
        uint8_t* second = ws.either + size_t(r) * size_t(w);
        uint32_t lastRgb = 0xFFFFFFFFu;
        uint8_t lastEntry = 0;
        for (int x = 0; x < w; x++) {
            const uint8_t e = index[x];
            index[x] = remap[e];
            if (!either) continue;
            // (A full table takes no new entry: the global table alone gives the choice.)
            const uint8_t s = approximate ? 0 : second[x];
            if (e != 0) {
                second[x] = remap[e];
                continue;
            }
            if (s != 0 && !nearest[s]) {
                second[x] = remap[s];
                continue;
            }
            const uint32_t rgb = Load32(row + size_t(x) * 4) & 0x00FFFFFF;
            if (rgb != lastRgb) {
                lastEntry = globalFilter.Maybe(rgb) ? uint8_t(TableEntry(global->slot, rgb)) : 0;
                lastRgb = rgb;
            }
            second[x] = lastEntry;
        }
    }
    // A pixel sent that shows as the file showed it already may go as transparent too.
    int moved = count;
    if (approximate) {
        moved = 0;
        for (int k = 0; k < count; k++) moved += shownOf[ws.indices[at(k)]] != before[k] ? 1 : 0;
        if (moved == 0) {
            // Nothing the file shows changes: the pixels keep what they showed.
            for (int k = 0; k < count; k++) {
                const int i = previous ? changed[k] : k;
                Store32(last + size_t(i) * 4, before[k]);
            }
            return 0;
        }
    }
    if (moved < count) {
        // Those go as either; the rectangle shrinks to the pixels whose picture changes
        // (coding rows r0..r1, columns c0..c1).
        int r0 = h, r1 = -1, c0 = w, c1 = -1;
        for (int k = 0; k < count; k++) {
            const size_t p = at(k);
            if (shownOf[ws.indices[p]] == before[k]) {
                if (either) ws.either[p] = 0;
                continue;
            }
            const int r = int(p / size_t(w)), col = int(p % size_t(w));
            r0 = r < r0 ? r : r0;
            r1 = r > r1 ? r : r1;
            c0 = col < c0 ? col : c0;
            c1 = col > c1 ? col : c1;
        }
        const int nw = c1 - c0 + 1, nh = r1 - r0 + 1;
        if (nw < w || nh < h) {
            for (int r = 0; r < nh; r++) {
                const size_t from = size_t(r0 + r) * size_t(w) + size_t(c0);
                memmove(ws.indices + size_t(r) * size_t(nw), ws.indices + from, size_t(nw));
                if (either)
                    memmove(ws.either + size_t(r) * size_t(nw), ws.either + from, size_t(nw));
            }
            left += c0;
            top += r0;
            w = nw;
            h = nh;
            n = size_t(w) * size_t(h);
        }
    }
    const size_t shared = gif::BuildImageBlock(ws, global->spare, left, top, w, h, delay, nullptr,
                                               0, globalBits, nullptr, 1, either);
    // With colours shown as global entries near them: those entries alone in a table of
    // the image's own may code shorter still, and take no global entry.
    size_t ownSize = 0;
    if (approximate) {
        uint8_t ownOf[256] = {};
        uint8_t ownTable[256 * 3] = {};
        int ownEntries = 1;
        for (size_t i = 0; i < n; i++) {
            const uint8_t g = ws.indices[i];
            if (g != 0 && ownOf[g] == 0) {
                ownOf[g] = uint8_t(ownEntries);
                const uint32_t rgb = shownOf[g];
                ownTable[ownEntries * 3] = uint8_t(rgb);
                ownTable[ownEntries * 3 + 1] = uint8_t(rgb >> 8);
                ownTable[ownEntries * 3 + 2] = uint8_t(rgb >> 16);
                ownEntries++;
            }
        }
        // A second choice: none, transparent, or a global entry whose colour the own table
        // may also hold (found once for each entry).
        uint8_t ownAlso[256] = {};
        if (either) {
            uint32_t slots[TABLE_SLOTS] = {};
            for (int e = 1; e < ownEntries; e++) {
                const uint32_t rgb =
                    GifPackRgb(ownTable[e * 3], ownTable[e * 3 + 1], ownTable[e * 3 + 2]);
                uint32_t s = TableSlot(rgb);
                while (slots[s] != 0) s = (s + 1) & (TABLE_SLOTS - 1);
                slots[s] = rgb << 8 | uint32_t(e);
            }
            for (int g = 1; g < 256; g++)
                ownAlso[g] = ownOf[g] != 0 ? ownOf[g] : uint8_t(TableEntry(slots, shownOf[g]));
        }
        for (size_t i = 0; i < n; i++) {
            const uint8_t g = ws.indices[i];
            ws.indices[i] = ownOf[g];
            if (either) ws.either[i] = ws.either[i] == g ? ownOf[g] : ownAlso[ws.either[i]];
        }
        int ownBits = 1;
        while ((1 << ownBits) < ownEntries) ownBits++;
        ownSize = gif::BuildImageBlock(ws, global->own, left, top, w, h, delay, ownTable,
                                       ownEntries, ownBits, nullptr, 1, either);
    }
    const size_t taken = size_t(GLOBAL_ENTRY_BYTES * (entries - global->entries));
    if (ownSize != 0 && ownSize <= local && ownSize <= shared + taken) {
        fwrite(global->own, 1, ownSize, file);
        for (int k = 0; k < count; k++) {
            const int i = previous ? changed[k] : k;
            const uint32_t e = last[size_t(i) * 4 + 3];
            if (nearest[e]) Store32(last + size_t(i) * 4, shownOf[remap[e]] | e << 24);
        }
        return 1;
    }
    // An entry taken now is one the images after it cannot have: it has to earn a few bytes.
    if (shared + taken >= local) {
        fwrite(ws.out, 1, local, file);
        return 1;
    }
    // What the picture shows where a colour was only near a global entry.
    if (approximate) {
        for (int k = 0; k < count; k++) {
            const int i = previous ? changed[k] : k;
            const uint32_t e = last[size_t(i) * 4 + 3];
            if (!nearest[e]) continue;
            Store32(last + size_t(i) * 4, shownOf[remap[e]] | e << 24);
        }
    }
    // The new entries, in the header first, then the image that uses them.
    const int first = global->entries;
    for (int e = 1; e < c.entries; e++) {
        if (remap[e] < first) continue;
        const uint32_t rgb = GifPackRgb(c.table[e * 3], c.table[e * 3 + 1], c.table[e * 3 + 2]);
        uint32_t s = TableSlot(rgb);
        while (global->slot[s] != 0) s = (s + 1) & (TABLE_SLOTS - 1);
        global->slot[s] = rgb << 8 | remap[e];
        memcpy(global->table + size_t(remap[e]) * 3, c.table + e * 3, 3);
    }
    global->entries = entries;
    if (entries > first) {
        const long end = ftell(file);
        if (end < 0 || fseek(file, GLOBAL_TABLE_AT + first * 3, SEEK_SET) != 0) {
            // Cannot go back after all: this file keeps its tables local from now on.
            global->entries = 256;
            fwrite(ws.out, 1, local, file);
            return 1;
        }
        fwrite(global->table + first * 3, 1, size_t(entries - first) * 3, file);
        fseek(file, end, SEEK_SET);
    }
    fwrite(global->spare, 1, shared, file);
    return 1;
}

// An image that changes nothing, for its delay: one transparent pixel.
void WriteOneTransparentPixel(GifWorkspace& ws, FILE* file, int delay)
{
    ws.indices[0] = 0;
    const uint8_t table[6] = {};
    gif::WriteImageBlock(ws, file, 0, 0, 1, 1, delay, table, 2, 1, nullptr, 1);
}

// Adds a delay to the last image written, in its graphic control extension, and goes
// back to the end of the file; 0 when the stream cannot seek (the image is then written).
int AddToLastDelay(GifRecorder& recorder, int32_t delay)
{
    if (recorder.lastDelayAt < 0 || recorder.lastDelay + delay > 0xFFFF) return 0;
    if (fseek(recorder.file, recorder.lastDelayAt, SEEK_SET) != 0) return 0;
    const int32_t total = recorder.lastDelay + delay;
    const uint8_t bytes[2] = {uint8_t(total & 0xFF), uint8_t(total >> 8)};
    fwrite(bytes, 1, 2, recorder.file);
    fseek(recorder.file, 0, SEEK_END);
    recorder.lastDelay = total;
    return 1;
}

// What WriteGifFrame and WriteCompactGifFrame share; compact = 1 for the latter.
int32_t WriteImage(GifRecorder& recorder, const uint8_t* pixels, int32_t width, int32_t height,
                   int32_t delay, int32_t depth, int32_t compact);

}  // namespace

int32_t WriteGifFrame(GifRecorder& recorder, const uint8_t* pixels, int32_t width, int32_t height,
                      int32_t delay, int32_t depth)
{
    if (GifWriteFailed(recorder)) return 0;
    const int32_t written = WriteImage(recorder, pixels, width, height, delay, depth, 0);
    NoteGifWrite(recorder);
    return written && !GifWriteFailed(recorder) ? 1 : 0;
}

int32_t WriteCompactGifFrame(GifRecorder& recorder, const uint8_t* pixels, int32_t width,
                             int32_t height, int32_t delay, int32_t depth)
{
    if (GifWriteFailed(recorder)) return 0;
    if (!recorder.lastSource && recorder.file) {
        recorder.lastSource = static_cast<uint8_t*>(malloc(size_t(GIF_MAX_PIXELS) * 4));
        if (!recorder.lastSource) return 0;
    }
    const int32_t written = WriteImage(recorder, pixels, width, height, delay, depth, 1);
    NoteGifWrite(recorder);
    return written && !GifWriteFailed(recorder) ? 1 : 0;
}

namespace {

int32_t WriteImage(GifRecorder& recorder, const uint8_t* pixels, int32_t width, int32_t height,
                   int32_t delay, int32_t depth, int32_t compact)
{
    if (!recorder.file || !recorder.lastImage || !recorder.workspace || !pixels) return 0;
    if (width <= 0 || height <= 0 || width > GIF_WIDTH || height > GIF_HEIGHT) return 0;
    if (depth != GIF_DEPTH) return 0;
    GifWorkspace& ws = *recorder.workspace;
    // A compact file compares with the previous image as given (none yet: with lastImage).
    const uint8_t* source = compact ? recorder.lastSource : nullptr;
    uint8_t* last = recorder.lastImage;
    int n = width * height;

    int previous = recorder.firstFrame ? 0 : 1;
    recorder.firstFrame = 0;

    // 1. The pixels that feed the palette: all of a first image, else those that changed
    // (once lastImage has lost the previous image's indices).
    int count = n;
    if (previous) {
        count = CompactLaterImage(ws, pixels, last, source ? source : last, n);
    } else {
        for (int i = 0; i < n; i++) ws.list[i] = Load32(pixels + size_t(i) * 4) & 0x00FFFFFF;
    }
    ws.indexedAll = previous ? 0 : 1;
    ws.indexedCount = count;
    ws.indexedSize = n;
    // Nothing changed: the image before it stays on for this one's time too.
    if (compact && previous && count == 0 && AddToLastDelay(recorder, delay)) return 1;
    // The source as it is now, for the next image's comparison.
    if (source && previous) {
        for (int k = 0; k < count; k++) {
            const size_t at = size_t(ws.changed[k]) * 4;
            memcpy(recorder.lastSource + at, pixels + at, 4);
        }
    } else if (source) {
        memcpy(recorder.lastSource, pixels, size_t(n) * 4);
    }

    // A compact image with few colours to send: exactly those, in a table of their size.
    if (compact && count > 0) {
        ExactColours exact;  // FindExactColours sets what it reads
        const int fits = FindExactColours(exact, ws.list, count);
        if (fits || FindFrequentColours(exact, ws.queue, ws.list, count)) {
            const long at = ftell(recorder.file);
            // A table of the most frequent colours stays local: the global entries are
            // worth more to the small images after it.
            if (!WriteExactRectangle(ws, recorder.file, fits ? recorder.global : nullptr, exact,
                                     pixels, last, width, height, count, previous, delay)) {
                // The file shows this image already: the one before stays on for it.
                if (AddToLastDelay(recorder, delay)) return 1;
                WriteOneTransparentPixel(ws, recorder.file, delay);
            }
            recorder.imagesInFile++;
            recorder.lastDelayAt = at >= 0 ? at + 4 : -1;  // after 0x21, 0xF9, 4 and the flags
            recorder.lastDelay = delay;
            return 1;
        }
    }

    // 2. The palette tree. Unassigned nodes and entries are zero in every image.
    PaletteTree tree;
    tree.depth = depth;
    gif::BuildImageTree(ws, tree, count);
    tree.r[0] = tree.g[0] = tree.b[0] = 0;
    tree.splitChannel[128] = 0;
    tree.splitValue[128] = 0;

    // 3. Map into lastImage (what the file shows from now on) and into coding order for
    // the LZW coder, which writes the image block.
    // The scan of all entries costs about a quarter of a tree search; filling its lanes
    // costs about one search.
    MappingPalette palette{tree};
    gif::PrepareMapping(palette, count > 64);
    // Many colours to map: filling a cell costs about two scans of all entries and saves
    // three quarters of every later scan in it.
    palette.cells = palette.wide && count >= CELL_MIN_COLOURS;
    ws.cellImage++;
    if (ws.cellImage == 0) {
        for (GifMapper* m : ws.mappers)
            if (m) memset(m->cells.image, 0, sizeof(m->cells.image));
        ws.cellImage = 1;
    }
    ws.cacheGeneration++;
    if (ws.cacheGeneration == 0) {
        memset(ws.cache, 0, sizeof(uint64_t) * CACHE_SIZE);
        ws.cacheGeneration = 1;
    }
    ImageMapping mapping{ws, palette, pixels, last, width, height, count, previous};
    for (int e = 0; e < 256; e++) mapping.entryPixel[e] = EntryPixel(tree, e);
    for (CacheUse& use : mapping.use) use = CacheUse{uint64_t(ws.cacheGeneration) << 32};
    if (previous) memset(ws.indices, 0, size_t(n));  // unchanged pixels: transparent
    recorder.imagesInFile++;
    if (!compact) {
        MapAndWriteImage(mapping, recorder.file, delay);
        return 1;
    }
    const long at = ftell(recorder.file);
    recorder.lastDelayAt = at >= 0 ? at + 4 : -1;  // after 0x21, 0xF9, 4 and the flags
    recorder.lastDelay = delay;
    MapAndWriteRectangle(mapping, recorder.file, delay);
    return 1;
}

}  // namespace
