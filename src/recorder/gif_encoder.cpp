// gif_encoder.cpp — the GIF writer: file header and trailer, changed-pixel compaction,
// the median-split palette tree and its search, LZW coding into 255-byte sub-blocks, and
// the helper threads that share those steps on large images without changing a byte.
#include "recorder/gif_encoder.h"

#include <atomic>              // task claims of the helper threads
#include <bit>                 // std::endian
#include <chrono>              // how long an idle helper spins
#include <condition_variable>  // idle helpers sleep on it
#include <cstdlib>             // calloc, malloc, aligned_alloc, free, abs, getenv
#include <cstring>             // memcpy, memset
#include <mutex>
#include <new>                 // std::nothrow
#include <thread>              // hardware_concurrency

#include <pthread.h>           // the helpers themselves

#if defined(__SSE2__)
#include <emmintrin.h>  // _mm_* compare of four pixels at a time
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>  // _mm512_* partition of 16 pixels at a time, when the processor has it
#endif

static_assert(std::endian::native == std::endian::little,
              "pixels are read as little-endian words: R in the low byte");

//----------------------------------------------------------------------------------
// Workspace
//----------------------------------------------------------------------------------
namespace {

constexpr int DICT_CODES = 4096;
constexpr int DICT_BITS = 14;                     // 16384 slots for at most 3838 codes: short probes
constexpr int DICT_SLOTS = 1 << DICT_BITS;
constexpr int CACHE_BITS = 16;                    // colour cache: 65536 slots
constexpr int CACHE_SIZE = 1 << CACHE_BITS;
// Largest image block: colour table and headers, then at most one 12-bit code per pixel
// plus the clear codes (one per 3838 codes) and the closing three, plus one length byte
// per 255 data bytes. Two bytes per pixel is a comfortable bound.
constexpr size_t OUT_CAPACITY = size_t(GIF_MAX_PIXELS) * 2 + 4096;
constexpr int GIF_MAX_HELPERS = 3;                // helper threads of one workspace
constexpr int GIF_MAX_WORKERS = GIF_MAX_HELPERS + 1;  // with the calling thread

}  // namespace

// The colour cube cut into 8 x 8 x 8 cells of 32 values per channel. For one palette, a
// cell lists every entry that can be the nearest to some colour inside it: those whose
// least distance to the cell is at most the smallest greatest distance of any entry.
constexpr int CELL_CAP = 64;  // more candidates: the cell scans all entries
constexpr int CELL_MIN_COLOURS = 16384;  // pixels to map from which the cells pay
struct GifCells {
    alignas(64) int16_t r[512][CELL_CAP];
    alignas(64) int16_t g[512][CELL_CAP];
    alignas(64) int16_t b[512][CELL_CAP];
    uint8_t entry[512][CELL_CAP];
    int32_t count[512];     // candidates, or CELL_CAP + 1 for a cell that scans all entries
    uint32_t image[512];    // cellImage when the cell was filled
};

// The cube's cells of one thread that maps colours, for the image whose number is in the
// workspace's `cellImage`.
struct GifMapper {
    GifCells cells;
};

// The helper threads of one workspace (see "Helper threads" below).
struct GifHelpers;

struct GifWorkspace {
    uint32_t* list;           // compacted R, G, B of the pixels that feed the palette
    uint32_t* queue;          // partition scratch, as long as the list
    int32_t* changed;         // positions of those pixels in the image
    uint8_t* indices;         // palette indices in coding order (bottom row first)
    uint8_t* out;             // one image block, written with one fwrite
    uint8_t* lzw;             // LZW bytes before they are cut into sub-blocks
    // LZW dictionary as a small open-addressing hash of (code << 8 | symbol) -> code:
    // 64 KiB that stay near the core and are cleared at every reset, instead of
    // a 4096 x 256 table whose lookups would miss the cache. Slot = key << 12 | code, 0 free.
    uint32_t dict[DICT_SLOTS];
    uint8_t symbolOf[DICT_CODES];  // last symbol of each code's string
    // Runs of one symbol: for each code, the length of its string if that string is one
    // symbol repeated (0 otherwise), and per symbol the codes of its run strings by length.
    // They let a long run of equal indices jump straight to the longest known run code.
    uint16_t runLength[DICT_CODES];
    uint16_t* runCode;        // [symbol * 4096 + length]
    uint16_t runMax[256];     // longest run string of each symbol in the dictionary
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
    GifHelpers* helpers;      // null: everything runs on the calling thread
    int32_t helpersHeld;      // 1: large images too run on the calling thread (HoldGifHelpers)
    // Which lastImage pixels carry an index other than 0 after the latest image: all of
    // them after a first image, else the `indexedCount` first positions of `changed`.
    int32_t indexedAll;
    int32_t indexedCount;
    int32_t indexedSize;  // pixels of that image
};

//----------------------------------------------------------------------------------
// Helper threads
//----------------------------------------------------------------------------------
// Large images share their palette building and mapping between the calling thread and a
// few helpers, started with the workspace and stopped with it. A job is a function run for
// tasks 0 .. count - 1: the helpers and the caller claim tasks from one counter, and the
// caller returns once every task has finished. What a task computes never depends on the
// thread that runs it, so the bytes are the same with any number of helpers.
namespace {

struct GifJob {
    void (*run)(void* context, int task, int worker) = nullptr;  // worker 0: the caller
    void* context = nullptr;
};

// Job number, task count and next task in one word, so that a helper sees which job a
// task belongs to: a late helper can never claim a task of a job that has ended.
constexpr int CLAIM_JOB_SHIFT = 32;
constexpr int CLAIM_COUNT_SHIFT = 16;
constexpr uint64_t CLAIM_TASK_MASK = 0xFFFF;

// Helpers stay awake this long after a job, since an image runs several in a row.
constexpr auto HELPER_SPIN = std::chrono::microseconds(200);

std::atomic<int> helperSetting{-1};  // SetGifHelperThreads; -1: the default

int DefaultHelpers() {
    if (const char* env = getenv("KORVANE_GIF_HELPERS")) {
        int n = atoi(env);
        return n < 0 ? 0 : (n > GIF_MAX_HELPERS ? GIF_MAX_HELPERS : n);
    }
    unsigned threads = std::thread::hardware_concurrency();
    int n = threads > 1 ? int(threads) - 1 : 0;
    return n > GIF_MAX_HELPERS ? GIF_MAX_HELPERS : n;
}

inline void CpuRelax() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

}  // namespace

struct HelperStart {
    GifHelpers* helpers;
    int worker;
};

struct GifHelpers {
    std::mutex mutex;
    std::condition_variable wake;   // a new job or the stop
    pthread_t threads[GIF_MAX_HELPERS];
    HelperStart starts[GIF_MAX_HELPERS];
    int started = 0;
    bool stop = false;              // under the mutex
    std::atomic<uint64_t> claim{0};
    std::atomic<int> unfinished{0}; // tasks of the current job not yet finished
    GifJob job;                     // written by the caller only while no task is open
    uint32_t jobNumber = 0;
    uint64_t callerWord = 0;        // the caller's view of the claim counter
};

namespace {

// Claims one task of the job that `word` announced and runs it; returns false when none is
// left. `word` follows the claim counter.
bool RunOneTask(GifHelpers& h, uint64_t& word, int worker) {
    for (;;) {
        uint32_t count = uint32_t((word >> CLAIM_COUNT_SHIFT) & CLAIM_TASK_MASK);
        uint32_t task = uint32_t(word & CLAIM_TASK_MASK);
        if (task >= count) return false;
        if (!h.claim.compare_exchange_weak(word, word + 1, std::memory_order_acquire, std::memory_order_relaxed))
            continue;  // `word` now holds the current value
        h.job.run(h.job.context, int(task), worker);
        h.unfinished.fetch_sub(1, std::memory_order_release);
        word = h.claim.load(std::memory_order_acquire);
        return true;
    }
}

void WorkOn(GifHelpers& h, uint64_t word, int worker) {
    while (RunOneTask(h, word, worker)) {
    }
}

void HelperLoop(GifHelpers* h, int worker) {
    uint32_t seen = 0;
    for (;;) {
        uint64_t word = h->claim.load(std::memory_order_acquire);
        if (uint32_t(word >> CLAIM_JOB_SHIFT) == seen) {
            // Nothing new: spin a little while, then sleep until the next job.
            auto until = std::chrono::steady_clock::now() + HELPER_SPIN;
            bool fresh = false;
            while (!fresh && std::chrono::steady_clock::now() < until) {
                for (int k = 0; k < 64 && !fresh; k++) {
                    CpuRelax();
                    fresh = uint32_t(h->claim.load(std::memory_order_relaxed) >> CLAIM_JOB_SHIFT) != seen;
                }
            }
            if (!fresh) {
                std::unique_lock<std::mutex> lock(h->mutex);
                h->wake.wait(lock, [&] {
                    return h->stop || uint32_t(h->claim.load(std::memory_order_relaxed) >> CLAIM_JOB_SHIFT) != seen;
                });
                if (h->stop) return;
            }
            continue;
        }
        seen = uint32_t(word >> CLAIM_JOB_SHIFT);
        WorkOn(*h, word, worker);
    }
}

void* HelperMain(void* start) {
    HelperStart* s = static_cast<HelperStart*>(start);
    HelperLoop(s->helpers, s->worker);
    return nullptr;
}

// Hands tasks 0 .. count - 1 of `run` to the helpers; the caller joins in with
// RunOneTask(*ws.helpers, ws.helpers->callerWord, 0) or FinishJob. Needs helpers.
void StartJob(GifWorkspace& ws, int count, void (*run)(void*, int, int), void* context) {
    GifHelpers* h = ws.helpers;
    h->job = GifJob{run, context};
    h->jobNumber++;
    if (h->jobNumber == 0) h->jobNumber = 1;  // 0 is what a helper has seen at its start
    h->unfinished.store(count, std::memory_order_relaxed);
    uint64_t word = uint64_t(h->jobNumber) << CLAIM_JOB_SHIFT | uint64_t(count) << CLAIM_COUNT_SHIFT;
    h->callerWord = word;
    h->claim.store(word, std::memory_order_release);
    {
        // Taking the lock orders the store before any helper's check in its wait.
        std::lock_guard<std::mutex> lock(h->mutex);
    }
    h->wake.notify_all();
}

// Works on the job's tasks left and returns once every task has finished.
void FinishJob(GifWorkspace& ws) {
    GifHelpers* h = ws.helpers;
    WorkOn(*h, h->callerWord, 0);
    while (h->unfinished.load(std::memory_order_acquire) > 0) CpuRelax();
}

// Runs tasks 0 .. count - 1 of `run` on the caller (worker 0) and the helpers, if any.
void RunJob(GifWorkspace& ws, int count, void (*run)(void*, int, int), void* context) {
    if (!ws.helpers || count <= 1) {
        for (int t = 0; t < count; t++) run(context, t, 0);
        return;
    }
    StartJob(ws, count, run, context);
    FinishJob(ws);
}

// Memory for one thread's mapping, every page touched now rather than in an image.
GifMapper* NewMapper() {
    GifMapper* m = static_cast<GifMapper*>(aligned_alloc(64, sizeof(GifMapper)));
    if (m) memset(m, 0, sizeof(GifMapper));
    return m;
}

void StartHelpers(GifWorkspace& ws) {
    int wanted = helperSetting.load();
    if (wanted < 0) wanted = DefaultHelpers();
    if (wanted > GIF_MAX_HELPERS) wanted = GIF_MAX_HELPERS;
    if (wanted <= 0) return;
    GifHelpers* h = new (std::nothrow) GifHelpers;
    if (!h) return;
    for (int k = 0; k < wanted; k++) {
        GifMapper* m = NewMapper();
        if (!m) break;
        // (pthread_create rather than std::thread: without exceptions a failure to start
        // would end the game instead of leaving the work to the calling thread.)
        h->starts[k] = HelperStart{h, k + 1};
        if (pthread_create(&h->threads[k], nullptr, HelperMain, &h->starts[k]) != 0) {
            free(m);
            break;
        }
        ws.mappers[k + 1] = m;
        h->started++;
    }
    if (h->started == 0) {
        delete h;
        return;
    }
    ws.helpers = h;
}

void StopHelpers(GifWorkspace& ws) {
    GifHelpers* h = ws.helpers;
    if (!h) return;
    {
        std::lock_guard<std::mutex> lock(h->mutex);
        h->stop = true;
    }
    h->wake.notify_all();
    for (int k = 0; k < h->started; k++) pthread_join(h->threads[k], nullptr);
    delete h;
    ws.helpers = nullptr;
}

}  // namespace

void SetGifHelperThreads(int32_t helpers) { helperSetting.store(helpers < 0 ? -1 : helpers); }

int32_t GifHelperThreads(const GifWorkspace* ws) { return ws && ws->helpers ? ws->helpers->started : 0; }

void HoldGifHelpers(GifWorkspace* ws, int32_t hold) {
    if (ws) ws->helpersHeld = hold ? 1 : 0;
}

GifWorkspace* NewGifWorkspace() {
    GifWorkspace* ws = static_cast<GifWorkspace*>(malloc(sizeof(GifWorkspace)));
    if (!ws) return nullptr;
    memset(ws, 0, sizeof(GifWorkspace));  // also touches its pages now, not in the first image
    ws->list = static_cast<uint32_t*>(malloc(sizeof(uint32_t) * GIF_MAX_PIXELS));
    ws->queue = static_cast<uint32_t*>(malloc(sizeof(uint32_t) * GIF_MAX_PIXELS));
    ws->changed = static_cast<int32_t*>(malloc(sizeof(int32_t) * GIF_MAX_PIXELS));
    ws->indices = static_cast<uint8_t*>(malloc(GIF_MAX_PIXELS));
    ws->out = static_cast<uint8_t*>(malloc(OUT_CAPACITY));
    ws->lzw = static_cast<uint8_t*>(malloc(OUT_CAPACITY));
    ws->runCode = static_cast<uint16_t*>(calloc(size_t(256) * DICT_CODES, sizeof(uint16_t)));
    ws->cache = static_cast<uint64_t*>(malloc(sizeof(uint64_t) * CACHE_SIZE));
    ws->mappers[0] = NewMapper();
    if (!ws->cache || !ws->mappers[0] || !ws->list || !ws->queue || !ws->changed || !ws->indices || !ws->out || !ws->lzw ||
        !ws->runCode) {
        FreeGifWorkspace(ws);
        return nullptr;
    }
    // Touch every page now, when the recording starts, so that the first image does not
    // pay for the page faults.
    memset(ws->list, 0, sizeof(uint32_t) * GIF_MAX_PIXELS);
    memset(ws->queue, 0, sizeof(uint32_t) * GIF_MAX_PIXELS);
    memset(ws->changed, 0, sizeof(int32_t) * GIF_MAX_PIXELS);
    memset(ws->indices, 0, GIF_MAX_PIXELS);
    memset(ws->out, 0, OUT_CAPACITY);
    memset(ws->lzw, 0, OUT_CAPACITY);
    memset(ws->runCode, 0, sizeof(uint16_t) * 256 * DICT_CODES);
    memset(ws->cache, 0, sizeof(uint64_t) * CACHE_SIZE);
    StartHelpers(*ws);
    return ws;
}

void FreeGifWorkspace(GifWorkspace* ws) {
    if (!ws) return;
    StopHelpers(*ws);
    free(ws->list);
    free(ws->queue);
    free(ws->changed);
    free(ws->indices);
    free(ws->out);
    free(ws->lzw);
    free(ws->runCode);
    free(ws->cache);
    for (GifMapper* m : ws->mappers) free(m);
    free(ws);
}

//----------------------------------------------------------------------------------
// Palette tree
//----------------------------------------------------------------------------------
namespace {

inline int ChannelOf(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }

// Partition (from .. to - 1, channel at bit SHIFT, pivot value): moves the pixels whose
// channel is below the pivot to the front, and every second pixel equal to it (the
// second, fourth, ...), keeping ties balanced; returns the first position after them.
//
// The pixels not moved form a block [store, i); moving pixel i exchanges it with the
// block's first pixel, which so goes to the block's end: the block is a queue whose front
// goes to the back at every move. The fast form keeps that queue in `scratch` and works on
// 16 pixels at a time; the plain form does the exchanges in place without branches.
template <int SHIFT>
int PartitionPlain(uint32_t* p, int from, int to, int pivot) {
    int store = from;
    uint32_t toggle = 0;
    for (int i = from; i < to; i++) {
        uint32_t a = p[i];
        int v = int((a >> SHIFT) & 0xFF);
        uint32_t below = v < pivot;
        uint32_t equal = v == pivot;
        uint32_t take = below | (equal & toggle);
        toggle ^= equal;
        uint32_t b = p[store];
        p[i] = take ? b : a;
        p[take ? store : i] = a;
        store += int(take);
    }
    return store;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define GIF_HAVE_AVX512 1

// Inclusive prefix parity of a 64-bit mask: bit k = parity of bits 0..k.
inline uint64_t PrefixParity64(uint64_t m) {
    m ^= m << 1;
    m ^= m << 2;
    m ^= m << 4;
    m ^= m << 8;
    m ^= m << 16;
    m ^= m << 32;
    return m;
}

// GCC 12 warns about the intrinsics' own undefined-vector helper.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// The channel bytes of 16 pixels as 32-bit lanes.
template <int SHIFT>
__attribute__((target("avx512f,avx512vl"))) inline __m512i ChannelLanes(__m512i a) {
    return _mm512_and_si512(_mm512_srli_epi32(a, SHIFT), _mm512_set1_epi32(0xFF));
}

// Which of 16 pixels the partition takes: those below the pivot, and the equal ones whose
// count of equal pixels before them (with the toggle as bit 0 of `toggle`, all bits alike)
// is odd. Flips `toggle` by the parity of the equal ones.
template <int SHIFT>
__attribute__((target("avx512f,avx512vl,popcnt"))) inline uint32_t TakeMask16(__m512i a, __m512i vpivot,
                                                                             uint64_t& toggle) {
    __m512i v = ChannelLanes<SHIFT>(a);
    uint64_t below = _mm512_cmplt_epi32_mask(v, vpivot);
    uint64_t equal = _mm512_cmpeq_epi32_mask(v, vpivot);
    uint64_t parity = PrefixParity64(equal);
    uint32_t take = uint32_t((below | (equal & ((parity << 1) ^ toggle))) & 0xFFFF);
    toggle ^= ((parity >> 15) & 1) ? ~0ull : 0;
    return take;
}

// One block of 16 pixels with its take mask: the taken ones go to p + store in order; the
// queue's fronts go to its back, one per taken pixel, the others after them in place.
// (Register forms of compress and expand: the memory forms are far slower. The full-width
// store at p + store writes past the moved pixels only over positions up to the block's
// end, which are loaded already or belong to the queue now.)
__attribute__((target("avx512f,avx512vl,popcnt"))) inline void MoveBlock16(uint32_t* p, uint32_t* queue, __m512i a,
                                                                          uint32_t take, int& store, int& head,
                                                                          int& tail) {
    __m512i fronts = _mm512_loadu_si512(queue + head);
    // Keeps the load apart from the expand: GCC would fold it into the slow memory form.
    __asm__("" : "+v"(fronts));
    __mmask16 k = __mmask16(take);
    _mm512_storeu_si512(p + store, _mm512_maskz_compress_epi32(k, a));
    _mm512_storeu_si512(queue + tail, _mm512_mask_blend_epi32(k, a, _mm512_maskz_expand_epi32(k, fronts)));
    int moved = __builtin_popcount(take);
    tail += 16;
    head += moved;
    store += moved;
}

template <int SHIFT>
__attribute__((target("avx512f,avx512vl,popcnt"))) int PartitionWide(uint32_t* p, int from, int to, int pivot,
                                                                      uint32_t* queue) {
    const __m512i vpivot = _mm512_set1_epi32(pivot);
    int i = from;
    uint64_t toggle = 0;  // all ones while the toggle is set
    // Leading moved pixels exchange with themselves while the block is empty: skip whole
    // groups of 16 taken ones, then find the first one not taken.
    while (i + 16 <= to) {
        uint64_t before = toggle;
        uint32_t take = TakeMask16<SHIFT>(_mm512_loadu_si512(p + i), vpivot, toggle);
        if (take == 0xFFFF) {
            i += 16;
            continue;
        }
        toggle = before;
        break;
    }
    for (; i < to; i++) {
        int v = int((p[i] >> SHIFT) & 0xFF);
        uint32_t take = v < pivot || (v == pivot && (toggle & 1));
        if (v == pivot) toggle = ~toggle;
        if (!take) break;
    }
    int store = i;
    int head = 0, tail = 0;
    if (i < to) queue[tail++] = p[i++];

    while (i < to) {
        if (i + 64 <= to && tail - head >= 64) {
            // 64 pixels: the four masks together, so the toggle's prefix is worked out once.
            __m512i a0 = _mm512_loadu_si512(p + i);
            __m512i a1 = _mm512_loadu_si512(p + i + 16);
            __m512i a2 = _mm512_loadu_si512(p + i + 32);
            __m512i a3 = _mm512_loadu_si512(p + i + 48);
            __m512i v0 = ChannelLanes<SHIFT>(a0), v1 = ChannelLanes<SHIFT>(a1);
            __m512i v2 = ChannelLanes<SHIFT>(a2), v3 = ChannelLanes<SHIFT>(a3);
            uint64_t below = uint64_t(_mm512_cmplt_epi32_mask(v0, vpivot)) |
                             uint64_t(_mm512_cmplt_epi32_mask(v1, vpivot)) << 16 |
                             uint64_t(_mm512_cmplt_epi32_mask(v2, vpivot)) << 32 |
                             uint64_t(_mm512_cmplt_epi32_mask(v3, vpivot)) << 48;
            uint64_t equal = uint64_t(_mm512_cmpeq_epi32_mask(v0, vpivot)) |
                             uint64_t(_mm512_cmpeq_epi32_mask(v1, vpivot)) << 16 |
                             uint64_t(_mm512_cmpeq_epi32_mask(v2, vpivot)) << 32 |
                             uint64_t(_mm512_cmpeq_epi32_mask(v3, vpivot)) << 48;
            uint64_t parity = PrefixParity64(equal);
            uint64_t take = below | (equal & ((parity << 1) ^ toggle));
            toggle ^= (parity >> 63) ? ~0ull : 0;
            MoveBlock16(p, queue, a0, uint32_t(take & 0xFFFF), store, head, tail);
            MoveBlock16(p, queue, a1, uint32_t((take >> 16) & 0xFFFF), store, head, tail);
            MoveBlock16(p, queue, a2, uint32_t((take >> 32) & 0xFFFF), store, head, tail);
            MoveBlock16(p, queue, a3, uint32_t(take >> 48), store, head, tail);
            i += 64;
            continue;
        }
        if (i + 16 <= to && tail - head >= 16) {
            __m512i a = _mm512_loadu_si512(p + i);
            MoveBlock16(p, queue, a, TakeMask16<SHIFT>(a, vpivot, toggle), store, head, tail);
            i += 16;
            continue;
        }
        uint32_t a = p[i];
        int v = int((a >> SHIFT) & 0xFF);
        uint32_t take = v < pivot || (v == pivot && (toggle & 1));
        if (v == pivot) toggle = ~toggle;
        if (take) {
            p[store++] = a;
            queue[tail++] = queue[head++];
        } else {
            queue[tail++] = a;
        }
        i++;
    }
    memcpy(p + store, queue + head, sizeof(uint32_t) * size_t(tail - head));
    return store;
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

bool HaveAvx512() {
    static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
    return have;
}
#endif

// Scratch for the queue of the wide partition, set for the duration of one tree build.
struct PartitionScratch {
    uint32_t* queue;
};

int Partition(uint32_t* p, int from, int to, int shift, int pivot, const PartitionScratch& scratch) {
#if defined(GIF_HAVE_AVX512)
    if (scratch.queue && to - from >= 64 && HaveAvx512()) {
        if (shift == 0) return PartitionWide<0>(p, from, to, pivot, scratch.queue);
        if (shift == 8) return PartitionWide<8>(p, from, to, pivot, scratch.queue);
        return PartitionWide<16>(p, from, to, pivot, scratch.queue);
    }
#endif
    if (shift == 0) return PartitionPlain<0>(p, from, to, pivot);
    if (shift == 8) return PartitionPlain<8>(p, from, to, pivot);
    return PartitionPlain<16>(p, from, to, pivot);
}

// Reorders left .. right - 1 so that position `target` holds the value a full sort of the
// channel would put there.
void QuickSelect(uint32_t* p, int left, int right, int shift, int target, const PartitionScratch& scratch) {
    while (left < right - 1) {
        int pivot = ChannelOf(p[target], shift);
        uint32_t t = p[target];
        p[target] = p[right - 1];
        p[right - 1] = t;
        int store = Partition(p, left, right - 1, shift, pivot, scratch);
        t = p[store];
        p[store] = p[right - 1];
        p[right - 1] = t;
        if (store > target) {
            right = store;
        } else if (store < target) {
            left = store + 1;
        } else {
            break;
        }
    }
}

#if defined(GIF_HAVE_AVX512)
// The byte and word forms of the 512-bit instructions (the palette bounds, the scans of all
// entries and the cells).
bool HaveAvx512Bw() {
    static const bool have = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512f");
    return have;
}

// Bytewise minimum and maximum of 16 pixels at a time (two pairs of accumulators), folded
// into the low word; the rest of the list is left to the caller.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
__attribute__((target("avx512bw,avx512f"))) int ChannelBoundsWide(const uint32_t* p, int count, uint32_t& mn,
                                                                  uint32_t& mx) {
    __m512i min0 = _mm512_set1_epi32(-1), min1 = min0;
    __m512i max0 = _mm512_setzero_si512(), max1 = max0;
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        __m512i a = _mm512_loadu_si512(p + i);
        __m512i b = _mm512_loadu_si512(p + i + 16);
        min0 = _mm512_min_epu8(min0, a);
        max0 = _mm512_max_epu8(max0, a);
        min1 = _mm512_min_epu8(min1, b);
        max1 = _mm512_max_epu8(max1, b);
    }
    min0 = _mm512_min_epu8(min0, min1);
    max0 = _mm512_max_epu8(max0, max1);
    __m256i mn256 = _mm256_min_epu8(_mm512_castsi512_si256(min0), _mm512_extracti64x4_epi64(min0, 1));
    __m256i mx256 = _mm256_max_epu8(_mm512_castsi512_si256(max0), _mm512_extracti64x4_epi64(max0, 1));
    __m128i vmin = _mm_min_epu8(_mm256_castsi256_si128(mn256), _mm256_extracti128_si256(mn256, 1));
    __m128i vmax = _mm_max_epu8(_mm256_castsi256_si128(mx256), _mm256_extracti128_si256(mx256, 1));
    vmin = _mm_min_epu8(vmin, _mm_srli_si128(vmin, 8));
    vmin = _mm_min_epu8(vmin, _mm_srli_si128(vmin, 4));
    vmax = _mm_max_epu8(vmax, _mm_srli_si128(vmax, 8));
    vmax = _mm_max_epu8(vmax, _mm_srli_si128(vmax, 4));
    mn = uint32_t(_mm_cvtsi128_si32(vmin));
    mx = uint32_t(_mm_cvtsi128_si32(vmax));
    return i;
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

// Minimum and maximum of each channel over a list: bytes 0..2 of the results.
void ChannelBounds(const uint32_t* p, int count, uint32_t& lo, uint32_t& hi) {
    int i = 0;
#if defined(__SSE2__)
    __m128i vmin = _mm_set1_epi8(char(0xFF));
    __m128i vmax = _mm_setzero_si128();
#if defined(GIF_HAVE_AVX512)
    if (count >= 64 && HaveAvx512Bw()) {
        uint32_t mn, mx;
        i = ChannelBoundsWide(p, count, mn, mx);
        vmin = _mm_set1_epi32(int(mn));  // every lane, for the fold below
        vmax = _mm_set1_epi32(int(mx));
    }
#endif
    for (; i + 4 <= count; i += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        vmin = _mm_min_epu8(vmin, v);
        vmax = _mm_max_epu8(vmax, v);
    }
    // Fold the four pixel lanes into lane 0.
    vmin = _mm_min_epu8(vmin, _mm_srli_si128(vmin, 8));
    vmin = _mm_min_epu8(vmin, _mm_srli_si128(vmin, 4));
    vmax = _mm_max_epu8(vmax, _mm_srli_si128(vmax, 8));
    vmax = _mm_max_epu8(vmax, _mm_srli_si128(vmax, 4));
    uint32_t mn = uint32_t(_mm_cvtsi128_si32(vmin));
    uint32_t mx = uint32_t(_mm_cvtsi128_si32(vmax));
    int minR = mn & 0xFF, minG = (mn >> 8) & 0xFF, minB = (mn >> 16) & 0xFF;
    int maxR = mx & 0xFF, maxG = (mx >> 8) & 0xFF, maxB = (mx >> 16) & 0xFF;
#else
    int minR = 255, minG = 255, minB = 255, maxR = 0, maxG = 0, maxB = 0;
#endif
    for (; i < count; i++) {
        int r = ChannelOf(p[i], 0), g = ChannelOf(p[i], 8), b = ChannelOf(p[i], 16);
        minR = r < minR ? r : minR;
        minG = g < minG ? g : minG;
        minB = b < minB ? b : minB;
        maxR = r > maxR ? r : maxR;
        maxG = g > maxG ? g : maxG;
        maxB = b > maxB ? b : maxB;
    }
    lo = GifPackRgb(uint32_t(minR), uint32_t(minG), uint32_t(minB));
    hi = GifPackRgb(uint32_t(maxR), uint32_t(maxG), uint32_t(maxB));
}

}  // namespace

namespace {

// One node of the build: a leaf gets the rounded average colour of its pixels; an inner
// node gets its split and reorders its pixels so that its left child's share comes first.
// Returns the size of that share (0 for a leaf).
int SplitNode(PaletteTree& tree, uint32_t* pixels, int32_t count, int32_t node, int32_t level,
              const PartitionScratch& scratch) {
    if (node >= 256) {
        uint64_t sumR = 0, sumG = 0, sumB = 0;
        for (int i = 0; i < count; i++) {
            uint32_t p = pixels[i];
            sumR += p & 0xFF;
            sumG += (p >> 8) & 0xFF;
            sumB += (p >> 16) & 0xFF;
        }
        int entry = node - 256;
        uint64_t half = uint64_t(count) / 2;
        tree.r[entry] = uint8_t((sumR + half) / uint64_t(count));
        tree.g[entry] = uint8_t((sumG + half) / uint64_t(count));
        tree.b[entry] = uint8_t((sumB + half) / uint64_t(count));
        return 0;
    }

    uint32_t lo, hi;
    ChannelBounds(pixels, count, lo, hi);
    int rangeR = ChannelOf(hi, 0) - ChannelOf(lo, 0);
    int rangeG = ChannelOf(hi, 8) - ChannelOf(lo, 8);
    int rangeB = ChannelOf(hi, 16) - ChannelOf(lo, 16);
    int channel = 1;
    if (rangeB > rangeG) channel = 2;
    if (rangeR > rangeB && rangeR > rangeG) channel = 0;

    int mid = 0;
    int split = 0;
    if (node != 128) {
        // Node 128 always splits at 0 (all its pixels go to entry 1, none to the
        // transparent entry 0), so the selection is not needed there: its left side is
        // empty whatever the order of the list.
        int shift = channel * 8;
        int minimum = ChannelOf(lo, shift);
        int maximum = ChannelOf(hi, shift);

        mid = count / 2;
        QuickSelect(pixels, 0, count, shift, mid, scratch);
        split = ChannelOf(pixels[mid], shift);

        if (abs(2 * split - minimum - maximum) > (1536 >> level)) {
            // Too unbalanced: split the value range in the middle instead; the last pixel
            // stays in the upper part.
            split = minimum + (maximum - minimum) / 2;
            mid = Partition(pixels, 0, count - 1, shift, split, scratch);
        }
    }

    tree.splitChannel[node] = uint8_t(channel);
    tree.splitValue[node] = uint8_t(split);
    return mid;
}

void BuildNode(PaletteTree& tree, uint32_t* pixels, int32_t count, int32_t node, int32_t level,
               const PartitionScratch& scratch) {
    if (count <= 0) return;
    int mid = SplitNode(tree, pixels, count, node, level, scratch);
    if (node >= 256) return;
    BuildNode(tree, pixels, mid, 2 * node, level + 1, scratch);
    BuildNode(tree, pixels + mid, count - mid, 2 * node + 1, level + 1, scratch);
}

}  // namespace

void BuildPaletteTree(PaletteTree& tree, uint32_t* pixels, int32_t count, int32_t node, int32_t level,
                      uint32_t* scratch) {
    BuildNode(tree, pixels, count, node, level, PartitionScratch{scratch});
}

void BuildPaletteTree(PaletteTree& tree, uint32_t* pixels, int32_t count, int32_t node, int32_t level) {
    uint32_t* scratch = count > 0 ? static_cast<uint32_t*>(malloc(sizeof(uint32_t) * size_t(count))) : nullptr;
    BuildNode(tree, pixels, count, node, level, PartitionScratch{scratch});
    free(scratch);
}

namespace {

void SearchNode(const PaletteTree& tree, int node, const int rgb[3], int& best, int& bestDiff) {
    if (node >= 256) {
        int entry = node - 256;
        if (entry == 0) return;
        int diff = abs(rgb[0] - tree.r[entry]) + abs(rgb[1] - tree.g[entry]) + abs(rgb[2] - tree.b[entry]);
        if (diff < bestDiff) {
            best = entry;
            bestDiff = diff;
        }
        return;
    }
    int c = rgb[tree.splitChannel[node] > 2 ? 0 : tree.splitChannel[node]];
    int s = tree.splitValue[node];
    if (s > c) {
        SearchNode(tree, 2 * node, rgb, best, bestDiff);
        if (bestDiff > s - c) SearchNode(tree, 2 * node + 1, rgb, best, bestDiff);
    } else {
        SearchNode(tree, 2 * node + 1, rgb, best, bestDiff);
        if (bestDiff > c - s) SearchNode(tree, 2 * node, rgb, best, bestDiff);
    }
}

}  // namespace

int32_t FindNearestColour(const PaletteTree& tree, int32_t r, int32_t g, int32_t b) {
    int rgb[3] = {r, g, b};
    int best = 1;
    int bestDiff = 1000000;
    SearchNode(tree, 1, rgb, best, bestDiff);
    return best;
}

void BuildPaletteBounds(const PaletteTree& tree, PaletteBounds& bounds) {
    for (int node = 255; node >= 1; node--) {
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        if (node >= 128) {
            for (int leaf = 2 * node; leaf <= 2 * node + 1; leaf++) {
                int e = leaf - 256;
                if (e == 0) continue;  // the transparent entry is never a candidate
                const int c[3] = {tree.r[e], tree.g[e], tree.b[e]};
                for (int k = 0; k < 3; k++) {
                    lo[k] = c[k] < lo[k] ? c[k] : lo[k];
                    hi[k] = c[k] > hi[k] ? c[k] : hi[k];
                }
            }
        } else {
            for (int child = 2 * node; child <= 2 * node + 1; child++) {
                for (int k = 0; k < 3; k++) {
                    lo[k] = bounds.lo[child][k] < lo[k] ? bounds.lo[child][k] : lo[k];
                    hi[k] = bounds.hi[child][k] > hi[k] ? bounds.hi[child][k] : hi[k];
                }
            }
        }
        for (int k = 0; k < 3; k++) {
            bounds.lo[node][k] = uint8_t(lo[k]);
            bounds.hi[node][k] = uint8_t(hi[k]);
        }
    }
}

namespace {

// Smallest distance any entry under `node` can have from the colour.
inline int BoundDistance(const PaletteBounds& bounds, int node, const int rgb[3]) {
    int d = 0;
    for (int k = 0; k < 3; k++) {
        int below = bounds.lo[node][k] - rgb[k];
        int above = rgb[k] - bounds.hi[node][k];
        d += below > 0 ? below : (above > 0 ? above : 0);
    }
    return d;
}

inline void VisitLeaf(const PaletteTree& tree, int entry, const int rgb[3], int& best, int& bestDiff) {
    if (entry == 0) return;
    int diff = abs(rgb[0] - tree.r[entry]) + abs(rgb[1] - tree.g[entry]) + abs(rgb[2] - tree.b[entry]);
    if (diff < bestDiff) {
        best = entry;
        bestDiff = diff;
    }
}

// The search of FindNearestColour in the same order, also skipping every subtree whose
// box of entries cannot hold an entry strictly closer than the best so far: such a subtree
// could never change the result, so the entry found is the same.
void SearchBounded(const PaletteTree& tree, const PaletteBounds& bounds, int node, const int rgb[3], int& best,
                   int& bestDiff) {
    int c = rgb[tree.splitChannel[node] > 2 ? 0 : tree.splitChannel[node]];
    int s = tree.splitValue[node];
    if (node >= 128) {
        int left = 2 * node - 256;
        if (s > c) {
            VisitLeaf(tree, left, rgb, best, bestDiff);
            if (bestDiff > s - c) VisitLeaf(tree, left + 1, rgb, best, bestDiff);
        } else {
            VisitLeaf(tree, left + 1, rgb, best, bestDiff);
            if (bestDiff > c - s) VisitLeaf(tree, left, rgb, best, bestDiff);
        }
        return;
    }
    int first = s > c ? 2 * node : 2 * node + 1;
    int plane = s > c ? s - c : c - s;
    if (BoundDistance(bounds, first, rgb) < bestDiff) SearchBounded(tree, bounds, first, rgb, best, bestDiff);
    int second = first ^ 1;
    if (bestDiff > plane && BoundDistance(bounds, second, rgb) < bestDiff)
        SearchBounded(tree, bounds, second, rgb, best, bestDiff);
}

}  // namespace

int32_t FindNearestColour(const PaletteTree& tree, const PaletteBounds& bounds, int32_t r, int32_t g, int32_t b) {
    int rgb[3] = {r, g, b};
    int best = 1;
    int bestDiff = 1000000;
    SearchBounded(tree, bounds, 1, rgb, best, bestDiff);
    return best;
}

namespace {

// Whether every split plane of the tree separates its two sides: the entries on the left of
// a node have at most its split value in its channel, those on the right at least. Then no
// entry beyond a plane is nearer than the plane, the search's pruning never drops a
// strictly closer entry, and its result is the nearest entry, ties going to the entry the
// search reaches first. (The transparent entry 0 takes no part.)
bool PlanesSeparate(const PaletteTree& tree, const PaletteBounds& bounds) {
    for (int node = 1; node < 256; node++) {
        int ch = tree.splitChannel[node];
        if (ch > 2) return false;
        int s = tree.splitValue[node];
        if (node >= 128) {
            int left = 2 * node - 256, right = left + 1;
            const uint8_t* ptr[3] = {tree.r, tree.g, tree.b};
            if (left != 0 && ptr[ch][left] > s) return false;
            if (ptr[ch][right] < s) return false;
        } else {
            if (bounds.hi[2 * node][ch] > s || bounds.lo[2 * node + 1][ch] < s) return false;
        }
    }
    return true;
}

// Whether the search reaches leaf entry a before entry b: decided at their lowest common
// node, where the side holding the colour's channel value goes first.
inline bool ReachedBefore(const PaletteTree& tree, int a, int b, const int rgb[3]) {
    unsigned la = unsigned(a) + 256, lb = unsigned(b) + 256;
    int k = 32 - __builtin_clz(la ^ lb);
    unsigned node = la >> k;
    int c = rgb[tree.splitChannel[node]];
    bool leftFirst = tree.splitValue[node] > c;
    bool aLeft = ((la >> (k - 1)) & 1) == 0;
    return aLeft == leftFirst;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define GIF_HAVE_AVX2 1

bool HaveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

// All 256 entries as 16-bit lanes; entry 0 far outside the colour cube so it never wins.
struct PaletteLanes {
    alignas(64) int16_t r[256];
    alignas(64) int16_t g[256];
    alignas(64) int16_t b[256];
};

void FillLanes(const PaletteTree& tree, PaletteLanes& lanes) {
    for (int e = 0; e < 256; e++) {
        lanes.r[e] = tree.r[e];
        lanes.g[e] = tree.g[e];
        lanes.b[e] = tree.b[e];
    }
    lanes.r[0] = lanes.g[0] = lanes.b[0] = 3000;
}

// Nearest entry by distance over all 255 entries, ties broken by the search order.
__attribute__((target("avx2,sse4.1"))) int NearestAll(const PaletteTree& tree, const PaletteLanes& lanes,
                                                     const int rgb[3]) {
    const __m256i vr = _mm256_set1_epi16(int16_t(rgb[0]));
    const __m256i vg = _mm256_set1_epi16(int16_t(rgb[1]));
    const __m256i vb = _mm256_set1_epi16(int16_t(rgb[2]));
    alignas(32) int16_t dist[256];
    __m256i lowest = _mm256_set1_epi16(32767);
    for (int j = 0; j < 256; j += 16) {
        __m256i d = _mm256_abs_epi16(
            _mm256_sub_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.r + j)), vr));
        d = _mm256_add_epi16(d, _mm256_abs_epi16(_mm256_sub_epi16(
                                    _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.g + j)), vg)));
        d = _mm256_add_epi16(d, _mm256_abs_epi16(_mm256_sub_epi16(
                                    _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.b + j)), vb)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(dist + j), d);
        lowest = _mm256_min_epi16(lowest, d);
    }
    __m128i m = _mm_min_epu16(_mm256_castsi256_si128(lowest), _mm256_extracti128_si256(lowest, 1));
    int minimum = _mm_cvtsi128_si32(_mm_minpos_epu16(m)) & 0xFFFF;
    const __m256i vmin = _mm256_set1_epi16(int16_t(minimum));
    int best = -1;
    for (int j = 0; j < 256; j += 32) {
        __m256i e0 = _mm256_cmpeq_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(dist + j)), vmin);
        __m256i e1 = _mm256_cmpeq_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(dist + j + 16)), vmin);
        __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi16(e0, e1), 0xD8);
        uint32_t mask = uint32_t(_mm256_movemask_epi8(packed));
        while (mask) {
            int e = j + __builtin_ctz(mask);
            mask &= mask - 1;
            if (best < 0 || ReachedBefore(tree, e, best, rgb)) best = e;
        }
    }
    return best;
}

// The same scan 32 entries at a time. (GCC 12 warns about the intrinsics' own
// undefined-vector helper.)
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
__attribute__((target("avx512bw,avx512f"))) int NearestAllWide(const PaletteTree& tree, const PaletteLanes& lanes,
                                                               const int rgb[3]) {
    const __m512i vr = _mm512_set1_epi16(int16_t(rgb[0]));
    const __m512i vg = _mm512_set1_epi16(int16_t(rgb[1]));
    const __m512i vb = _mm512_set1_epi16(int16_t(rgb[2]));
    __m512i dist[8];
    __m512i lowest = _mm512_set1_epi16(32767);
    for (int j = 0; j < 8; j++) {
        __m512i d = _mm512_abs_epi16(_mm512_sub_epi16(_mm512_load_si512(lanes.r + j * 32), vr));
        d = _mm512_add_epi16(d, _mm512_abs_epi16(_mm512_sub_epi16(_mm512_load_si512(lanes.g + j * 32), vg)));
        d = _mm512_add_epi16(d, _mm512_abs_epi16(_mm512_sub_epi16(_mm512_load_si512(lanes.b + j * 32), vb)));
        dist[j] = d;
        lowest = _mm512_min_epu16(lowest, d);
    }
    __m256i m256 = _mm256_min_epu16(_mm512_castsi512_si256(lowest), _mm512_extracti64x4_epi64(lowest, 1));
    __m128i m = _mm_min_epu16(_mm256_castsi256_si128(m256), _mm256_extracti128_si256(m256, 1));
    int minimum = _mm_cvtsi128_si32(_mm_minpos_epu16(m)) & 0xFFFF;
    const __m512i vmin = _mm512_set1_epi16(int16_t(minimum));
    int best = -1;
    for (int j = 0; j < 8; j++) {
        uint32_t mask = _mm512_cmpeq_epi16_mask(dist[j], vmin);
        while (mask) {
            int e = j * 32 + __builtin_ctz(mask);
            mask &= mask - 1;
            if (best < 0 || ReachedBefore(tree, e, best, rgb)) best = e;
        }
    }
    return best;
}

// Fills the candidates of one cell for the palette in `lanes`: every entry whose least
// distance to the cell is at most the smallest greatest distance of any entry. Each entry
// nearest to some colour of the cell, ties included, is among them.
__attribute__((target("avx512bw,avx512f"))) void FillCell(GifCells& cells, const PaletteLanes& lanes, int cell) {
    const __m512i zero = _mm512_setzero_si512();
    __m512i lo[3], hi[3];
    for (int k = 0; k < 3; k++) {
        int from = ((cell >> (3 * k)) & 7) * 32;
        lo[k] = _mm512_set1_epi16(int16_t(from));
        hi[k] = _mm512_set1_epi16(int16_t(from + 31));
    }
    const int16_t* channel[3] = {lanes.r, lanes.g, lanes.b};
    __m512i least[8];
    __m512i bound = _mm512_set1_epi16(32767);
    for (int j = 0; j < 8; j++) {
        __m512i nearSum = zero, farSum = zero;
        for (int k = 0; k < 3; k++) {
            __m512i c = _mm512_load_si512(channel[k] + j * 32);
            __m512i below = _mm512_sub_epi16(lo[k], c);  // > 0: the entry lies below the cell
            __m512i above = _mm512_sub_epi16(c, hi[k]);  // > 0: above it
            nearSum = _mm512_add_epi16(nearSum, _mm512_max_epi16(zero, _mm512_max_epi16(below, above)));
            farSum = _mm512_add_epi16(farSum, _mm512_max_epi16(_mm512_sub_epi16(c, lo[k]), _mm512_sub_epi16(hi[k], c)));
        }
        least[j] = nearSum;
        bound = _mm512_min_epi16(bound, farSum);
    }
    __m256i b256 = _mm256_min_epi16(_mm512_castsi512_si256(bound), _mm512_extracti64x4_epi64(bound, 1));
    __m128i b128 = _mm_min_epi16(_mm256_castsi256_si128(b256), _mm256_extracti128_si256(b256, 1));
    b128 = _mm_min_epi16(b128, _mm_srli_si128(b128, 8));
    b128 = _mm_min_epi16(b128, _mm_srli_si128(b128, 4));
    b128 = _mm_min_epi16(b128, _mm_srli_si128(b128, 2));
    const __m512i vbound = _mm512_set1_epi16(int16_t(_mm_cvtsi128_si32(b128)));
    int n = 0;
    for (int j = 0; j < 8; j++) {
        uint32_t mask = _mm512_cmple_epi16_mask(least[j], vbound);
        n += __builtin_popcount(mask);
    }
    if (n > CELL_CAP) {
        cells.count[cell] = CELL_CAP + 1;
        return;
    }
    n = 0;
    for (int j = 0; j < 8; j++) {
        uint32_t mask = _mm512_cmple_epi16_mask(least[j], vbound);
        while (mask) {
            int e = j * 32 + __builtin_ctz(mask);
            mask &= mask - 1;
            cells.r[cell][n] = lanes.r[e];
            cells.g[cell][n] = lanes.g[e];
            cells.b[cell][n] = lanes.b[e];
            cells.entry[cell][n] = uint8_t(e);
            n++;
        }
    }
    cells.count[cell] = n;
    for (int k = n; k < CELL_CAP; k++) {
        cells.r[cell][k] = cells.g[cell][k] = cells.b[cell][k] = 3000;  // never the nearest
        cells.entry[cell][k] = 0;
    }
}

// NearestAllWide's entry through the candidates of the colour's cell.
__attribute__((target("avx512bw,avx512f"))) int CellNearest(GifCells& cells, uint32_t image, const PaletteTree& tree,
                                                            const PaletteLanes& lanes, const int rgb[3]) {
    int cell = (rgb[0] >> 5) | ((rgb[1] >> 5) << 3) | ((rgb[2] >> 5) << 6);
    if (cells.image[cell] != image) {
        FillCell(cells, lanes, cell);
        cells.image[cell] = image;
    }
    if (cells.count[cell] > CELL_CAP) return NearestAllWide(tree, lanes, rgb);
    const __m512i vr = _mm512_set1_epi16(int16_t(rgb[0]));
    const __m512i vg = _mm512_set1_epi16(int16_t(rgb[1]));
    const __m512i vb = _mm512_set1_epi16(int16_t(rgb[2]));
    __m512i d0 = _mm512_abs_epi16(_mm512_sub_epi16(_mm512_load_si512(cells.r[cell]), vr));
    d0 = _mm512_add_epi16(d0, _mm512_abs_epi16(_mm512_sub_epi16(_mm512_load_si512(cells.g[cell]), vg)));
    d0 = _mm512_add_epi16(d0, _mm512_abs_epi16(_mm512_sub_epi16(_mm512_load_si512(cells.b[cell]), vb)));
    if (cells.count[cell] <= 32) {
        // The usual cell: its candidates fit in one vector (the rest are padding).
        __m256i m256 = _mm256_min_epu16(_mm512_castsi512_si256(d0), _mm512_extracti64x4_epi64(d0, 1));
        __m128i m = _mm_min_epu16(_mm256_castsi256_si128(m256), _mm256_extracti128_si256(m256, 1));
        const __m512i vmin = _mm512_set1_epi16(int16_t(_mm_cvtsi128_si32(_mm_minpos_epu16(m)) & 0xFFFF));
        uint32_t mask = _mm512_cmpeq_epi16_mask(d0, vmin);
        int best = cells.entry[cell][__builtin_ctz(mask)];
        mask &= mask - 1;
        while (mask) {
            int e = cells.entry[cell][__builtin_ctz(mask)];
            mask &= mask - 1;
            if (ReachedBefore(tree, e, best, rgb)) best = e;
        }
        return best;
    }
    __m512i d1 = _mm512_abs_epi16(_mm512_sub_epi16(_mm512_load_si512(cells.r[cell] + 32), vr));
    d1 = _mm512_add_epi16(d1, _mm512_abs_epi16(_mm512_sub_epi16(_mm512_load_si512(cells.g[cell] + 32), vg)));
    d1 = _mm512_add_epi16(d1, _mm512_abs_epi16(_mm512_sub_epi16(_mm512_load_si512(cells.b[cell] + 32), vb)));
    __m512i lowest = _mm512_min_epu16(d0, d1);
    __m256i m256 = _mm256_min_epu16(_mm512_castsi512_si256(lowest), _mm512_extracti64x4_epi64(lowest, 1));
    __m128i m = _mm_min_epu16(_mm256_castsi256_si128(m256), _mm256_extracti128_si256(m256, 1));
    const __m512i vmin = _mm512_set1_epi16(int16_t(_mm_cvtsi128_si32(_mm_minpos_epu16(m)) & 0xFFFF));
    uint64_t mask = uint64_t(_mm512_cmpeq_epi16_mask(d0, vmin)) | uint64_t(_mm512_cmpeq_epi16_mask(d1, vmin)) << 32;
    int best = -1;
    while (mask) {
        int e = cells.entry[cell][__builtin_ctzll(mask)];
        mask &= mask - 1;
        if (best < 0 || ReachedBefore(tree, e, best, rgb)) best = e;
    }
    return best;
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

}  // namespace

//----------------------------------------------------------------------------------
// LZW coding
//----------------------------------------------------------------------------------
namespace {

// Codes packed least significant bit first.
struct BitWriter {
    uint8_t* out;
    size_t size;
    uint64_t bits;
    int count;
};

inline void PutCode(BitWriter& bw, uint32_t code, int width) {
    bw.bits |= uint64_t(code) << bw.count;
    bw.count += width;
    if (bw.count >= 32) {
        uint32_t word = uint32_t(bw.bits);
        memcpy(bw.out + bw.size, &word, 4);
        bw.size += 4;
        bw.bits >>= 32;
        bw.count -= 32;
    }
}

inline void FlushBits(BitWriter& bw) {
    while (bw.count > 0) {
        bw.out[bw.size++] = uint8_t(bw.bits);
        bw.bits >>= 8;
        bw.count -= 8;
    }
    bw.count = 0;
    bw.bits = 0;
}

// Number of equal symbols starting at `from` (at least 1).
inline int RunEnd(const uint8_t* s, int from, int n) {
    uint8_t v = s[from];
    uint64_t pattern = 0x0101010101010101ull * v;
    int j = from + 1;
    while (j + 8 <= n) {
        uint64_t w;
        memcpy(&w, s + j, 8);
        uint64_t diff = w ^ pattern;
        if (diff) return j + (std::countr_zero(diff) >> 3);
        j += 8;
    }
    while (j < n && s[j] == v) j++;
    return j;
}

}  // namespace

// Symbols that are still being written while the coder runs: wait(context, i) returns once
// symbol i is there, with the number of leading symbols ready (more than i).
struct SymbolFeed {
    int (*wait)(void* context, int i);
    void* context;
};

namespace {

// LZW of n symbols into raw bytes; returns their number. With a feed, the symbols are read
// only as far as it tells they are ready; the codes are the same.
size_t EncodeLzw(GifWorkspace& ws, const uint8_t* sym, int n, uint8_t* out, const SymbolFeed* feed) {
    BitWriter bw = {out, 0, 0, 0};
    uint32_t* dict = ws.dict;
    memset(dict, 0, sizeof(ws.dict));
    int width = 9;
    int last = GIF_LZW_END;

    auto resetRuns = [&ws]() {
        for (int s = 0; s < 256; s++) {
            ws.runMax[s] = 1;
            ws.runCode[s * DICT_CODES + 1] = uint16_t(s);
        }
    };
    // Single symbols are runs of length 1 of themselves.
    for (int s = 0; s < 256; s++) {
        ws.runLength[s] = 1;
        ws.symbolOf[s] = uint8_t(s);
    }
    ws.runLength[GIF_LZW_CLEAR] = 0;
    ws.runLength[GIF_LZW_END] = 0;
    resetRuns();

    PutCode(bw, GIF_LZW_CLEAR, width);
    if (n <= 0) {
        PutCode(bw, GIF_LZW_CLEAR, width);
        PutCode(bw, GIF_LZW_END, 9);
        FlushBits(bw);
        return bw.size;
    }

    int ready = feed ? feed->wait(feed->context, 0) : n;  // symbols that may be read
    int code = sym[0];
    int runEnd = 0;  // end of the run of equal symbols last measured (at most `ready`)
    int i = 1;
    while (i < n) {
        if (i >= ready) ready = feed->wait(feed->context, i);
        int v = sym[i];
        int length = ws.runLength[code];
        if (length > 0 && ws.symbolOf[code] == v) {
            // The string of `code` is `length` copies of v and v follows: walk the run
            // chain of v as far as the run ahead and the dictionary allow.
            if (runEnd <= i) runEnd = RunEnd(sym, i, ready);
            int reach = length + (runEnd - i);
            int known = ws.runMax[v];
            if (reach > known) reach = known;
            if (reach > length) {
                code = ws.runCode[v * DICT_CODES + reach];
                i += reach - length;
                continue;
            }
        }

        uint32_t key = uint32_t(code) << 8 | uint32_t(v);
        uint32_t slot = (key * 0x9E3779B1u) >> (32 - DICT_BITS);
        uint32_t entry;
        while ((entry = dict[slot]) != 0 && (entry >> 12) != key) slot = (slot + 1) & (DICT_SLOTS - 1);
        if (entry) {
            code = int(entry & 0xFFF);
            i++;
            continue;
        }

        PutCode(bw, uint32_t(code), width);
        last++;
        dict[slot] = key << 12 | uint32_t(last);
        ws.symbolOf[last] = uint8_t(v);
        if (length > 0 && ws.symbolOf[code] == v) {
            ws.runLength[last] = uint16_t(length + 1);
            ws.runCode[v * DICT_CODES + length + 1] = uint16_t(last);
            ws.runMax[v] = uint16_t(length + 1);
        } else {
            ws.runLength[last] = 0;
        }
        if (last >= (1 << width)) width++;
        if (last == GIF_LZW_LAST_CODE) {
            PutCode(bw, GIF_LZW_CLEAR, width);
            width = 9;
            last = GIF_LZW_END;
            memset(dict, 0, sizeof(ws.dict));
            resetRuns();
        }
        code = v;
        i++;
    }
    PutCode(bw, uint32_t(code), width);
    // Reading that last code, a decoder adds code last + 1 (unless it is the first code after
    // a clear) and widens its codes if that one needs another bit, so the closing clear goes
    // out at the width the decoder then reads. (Written at the old width, a strict decoder
    // reads the clear and part of the end code as one code beyond its table.)
    if (last > GIF_LZW_END && last + 1 >= (1 << width)) width++;
    PutCode(bw, GIF_LZW_CLEAR, width);
    PutCode(bw, GIF_LZW_END, 9);
    FlushBits(bw);
    return bw.size;
}

inline uint8_t* Put16(uint8_t* p, int value) {
    p[0] = uint8_t(value & 0xFF);
    p[1] = uint8_t((value >> 8) & 0xFF);
    return p + 2;
}

}  // namespace

namespace {

// One image block from the palette indices in coding order (ws.indices): already there,
// or with a feed, still being written while the coder reads them.
void WriteImageBlock(GifWorkspace& ws, FILE* file, int32_t left, int32_t top, int32_t width, int32_t height,
                     int32_t delay, const PaletteTree& tree, const SymbolFeed* feed) {
    uint8_t* p = ws.out;
    // Graphic control extension: leave the image in place, index 0 transparent.
    *p++ = 0x21;
    *p++ = 0xF9;
    *p++ = 4;
    *p++ = 0x05;
    p = Put16(p, delay);
    *p++ = 0;
    *p++ = 0;
    // Image descriptor with a local colour table of 2^depth entries.
    *p++ = 0x2C;
    p = Put16(p, left);
    p = Put16(p, top);
    p = Put16(p, width);
    p = Put16(p, height);
    *p++ = uint8_t(0x80 + tree.depth - 1);
    *p++ = 0;
    *p++ = 0;
    *p++ = 0;
    for (int e = 1; e < 256; e++) {
        *p++ = tree.r[e];
        *p++ = tree.g[e];
        *p++ = tree.b[e];
    }
    *p++ = uint8_t(tree.depth);

    int n = width * height;
    size_t length = EncodeLzw(ws, ws.indices, n, ws.lzw, feed);

    // Sub-blocks of at most 255 bytes, each after its length byte.
    for (size_t at = 0; at < length; at += 255) {
        size_t chunk = length - at < 255 ? length - at : 255;
        *p++ = uint8_t(chunk);
        memcpy(p, ws.lzw + at, chunk);
        p += chunk;
    }
    *p++ = 0;
    fwrite(ws.out, 1, size_t(p - ws.out), file);
}

}  // namespace

void WriteLzwImage(GifWorkspace& ws, FILE* file, const uint8_t* image, int32_t left, int32_t top,
                   int32_t width, int32_t height, int32_t delay, const PaletteTree& tree) {
    // Indices in coding order: the last row of the read-back image first.
    for (int y = 0; y < height; y++) {
        const uint8_t* row = image + size_t(height - 1 - y) * size_t(width) * 4;
        uint8_t* dst = ws.indices + size_t(y) * size_t(width);
        for (int x = 0; x < width; x++) dst[x] = row[x * 4 + 3];
    }
    WriteImageBlock(ws, file, left, top, width, height, delay, tree, nullptr);
}

//----------------------------------------------------------------------------------
// Files and images
//----------------------------------------------------------------------------------
namespace {

constexpr uint8_t FILE_HEADER[GIF_HEADER_SIZE] = {
    'G', 'I', 'F', '8', '9', 'a',
    0x80, 0x02,                      // 640
    0xE0, 0x01,                      // 480
    0xF0,                            // global table, 8-bit resolution, 2 entries
    0, 0,                            // background index, aspect ratio
    0, 0, 0, 0, 0, 0,                // the two global entries
    0x21, 0xFF, 11,                  // application extension
    'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
    3, 1, 0, 0,                      // looping sub-block: repeat for ever
    0,
};

inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

inline void Store32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }

// The palette of one image with what its searches need.
struct MappingPalette {
    const PaletteTree& tree;
    PaletteBounds bounds = {};
#if defined(GIF_HAVE_AVX2)
    PaletteLanes lanes = {};
#endif
    bool wide = false;       // 32-lane scan available
    bool separated = false;  // the search's result is the plain nearest entry (see PlanesSeparate)
    bool cells = false;      // the wide scan goes through the workspace's cells
};

// Boxes for the bounded search; with `scan` (many colours to map) and separating planes,
// the scan of all entries instead.
void PrepareMapping(MappingPalette& palette, bool scan) {
    BuildPaletteBounds(palette.tree, palette.bounds);
#if defined(GIF_HAVE_AVX2)
    if (scan && HaveAvx2() && PlanesSeparate(palette.tree, palette.bounds)) {
        FillLanes(palette.tree, palette.lanes);
        palette.separated = true;
        palette.wide = HaveAvx512Bw();
    }
#else
    (void)scan;
#endif
}

inline int MappedEntry(const MappingPalette& palette, const int c[3]) {
#if defined(GIF_HAVE_AVX2)
    if (palette.separated)
        return palette.wide ? NearestAllWide(palette.tree, palette.lanes, c) : NearestAll(palette.tree, palette.lanes, c);
#endif
    return FindNearestColour(palette.tree, palette.bounds, c[0], c[1], c[2]);
}

// Whether the colour cache still pays in this image: after CACHE_TRIAL lookups it is
// dropped if fewer than one in CACHE_MIN_HIT_SHARE of them hit (a noisy picture with
// hardly a colour twice), since a miss costs a cache line on top of the search. Each
// thread decides for itself.
constexpr int CACHE_TRIAL = 8192;
constexpr int CACHE_MIN_HIT_SHARE = 4;
struct CacheUse {
    uint64_t generation;  // ws.cacheGeneration << 32, kept here so stores cannot force reloads
    int on = 1;
    int lookups = 0;
    int hits = 0;
};

inline int UncachedNearest(GifMapper& mapper, uint32_t cellImage, const MappingPalette& palette, uint32_t rgb) {
    const int c[3] = {int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)};
#if defined(GIF_HAVE_AVX2)
    return palette.cells ? CellNearest(mapper.cells, cellImage, palette.tree, palette.lanes, c) : MappedEntry(palette, c);
#else
    (void)mapper;
    (void)cellImage;
    return MappedEntry(palette, c);
#endif
}

// Colour lookup through the shared cache in front of the tree search.
inline int CachedNearest(uint64_t* cache, GifMapper& mapper, uint32_t cellImage, const MappingPalette& palette,
                         uint32_t rgb, CacheUse& use) {
    if (!use.on) return UncachedNearest(mapper, cellImage, palette, rgb);
    uint32_t slot = (rgb * 0x9E3779B1u) >> (32 - CACHE_BITS);
    if (++use.lookups == CACHE_TRIAL && use.hits * CACHE_MIN_HIT_SHARE < CACHE_TRIAL) use.on = 0;
    std::atomic_ref<uint64_t> word(cache[slot]);
    uint64_t seen = word.load(std::memory_order_relaxed);
    if ((seen & ~uint64_t(0xFF000000)) == (use.generation | rgb)) {
        use.hits++;
        return int((seen >> 24) & 0xFF);
    }
    int e = UncachedNearest(mapper, cellImage, palette, rgb);
    word.store(use.generation | uint64_t(e) << 24 | rgb, std::memory_order_relaxed);
    return e;
}

inline uint32_t EntryPixel(const PaletteTree& tree, int e) {
    return GifPackRgb(tree.r[e], tree.g[e], tree.b[e]) | (uint32_t(e) << 24);
}

// Walks pixels from .. to - 1; each whose R, G, B differ from lastImage goes to `list`
// (and its position to `changed`) when WRITE is set. Returns the count.
template <bool WRITE>
int CompactRange(uint32_t* list, int32_t* changed, const uint8_t* pixels, const uint8_t* last, int from, int to) {
    int count = 0;
    int i = from;
#if defined(__SSE2__)
    const __m128i rgbMask = _mm_set1_epi32(0x00FFFFFF);
    for (; i + 8 <= to; i += 8) {
        const __m128i* pa = reinterpret_cast<const __m128i*>(pixels + size_t(i) * 4);
        const __m128i* pb = reinterpret_cast<const __m128i*>(last + size_t(i) * 4);
        __m128i d0 = _mm_and_si128(_mm_xor_si128(_mm_loadu_si128(pa), _mm_loadu_si128(pb)), rgbMask);
        __m128i d1 = _mm_and_si128(_mm_xor_si128(_mm_loadu_si128(pa + 1), _mm_loadu_si128(pb + 1)), rgbMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(d0, d1), _mm_setzero_si128())) == 0xFFFF) continue;
        if (!WRITE) {
            __m128i same0 = _mm_cmpeq_epi32(d0, _mm_setzero_si128());
            __m128i same1 = _mm_cmpeq_epi32(d1, _mm_setzero_si128());
            int same = _mm_movemask_ps(_mm_castsi128_ps(same0)) | _mm_movemask_ps(_mm_castsi128_ps(same1)) << 4;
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

int32_t MapNearestColours(const PaletteTree& tree, const uint32_t* colours, int32_t count, uint8_t* entries,
                          int32_t scan) {
    MappingPalette palette{tree};
    PrepareMapping(palette, scan != 0);
    for (int k = 0; k < count; k++) {
        const int c[3] = {int(colours[k] & 0xFF), int((colours[k] >> 8) & 0xFF), int((colours[k] >> 16) & 0xFF)};
        entries[k] = uint8_t(MappedEntry(palette, c));
    }
    return palette.separated ? 1 : 0;
}

int32_t StartGifFile(GifRecorder& recorder, FILE* file) {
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
    fwrite(FILE_HEADER, 1, sizeof(FILE_HEADER), file);
    return 1;
}

void EndGifFile(GifRecorder& recorder) {
    if (recorder.file) {
        fputc(0x3B, recorder.file);
        fclose(recorder.file);
        recorder.file = nullptr;
    }
    free(recorder.lastImage);
    recorder.lastImage = nullptr;
    FreeGifWorkspace(recorder.workspace);
    recorder.workspace = nullptr;
}

//----------------------------------------------------------------------------------
// The steps of a large image, shared with the helper threads
//----------------------------------------------------------------------------------
namespace {

// From this many pixels in the list, an image wakes the helpers; fewer are done sooner on
// the calling thread alone than the helpers would wake.
constexpr int SHARED_IMAGE_MIN = 32768;

// Whether a step over `count` pixels is shared with the helpers.
inline bool SharesLargeImage(const GifWorkspace& ws, int count) {
    return ws.helpers && !ws.helpersHeld && count >= SHARED_IMAGE_MIN;
}

// Changed pixels: after an image with many of them, the next one likely has many too.
// Then every part of the image counts its changed pixels, and writes them at the place
// that the counts of the parts before it give: the list a single pass makes.
constexpr int COMPACT_TASK_PIXELS = 16384;
constexpr int COMPACT_MAX_TASKS = (GIF_MAX_PIXELS + COMPACT_TASK_PIXELS - 1) / COMPACT_TASK_PIXELS;
static_assert(COMPACT_MAX_TASKS <= int(CLAIM_TASK_MASK), "a job's task count has 16 bits");

struct SharedCompaction {
    GifWorkspace& ws;
    const uint8_t* pixels;
    uint8_t* last;
    int n;
    int counts[COMPACT_MAX_TASKS] = {};  // changed pixels per part, then where each part starts
};

// lastImage's indices of the previous image back to 0, part by part of its changed list.
void ClearIndicesTask(void* context, int task, int) {
    SharedCompaction& c = *static_cast<SharedCompaction*>(context);
    int from = task * COMPACT_TASK_PIXELS;
    int to = from + COMPACT_TASK_PIXELS < c.ws.indexedCount ? from + COMPACT_TASK_PIXELS : c.ws.indexedCount;
    for (int k = from; k < to; k++) c.last[size_t(c.ws.changed[k]) * 4 + 3] = 0;
}

void CountChangedTask(void* context, int task, int) {
    SharedCompaction& c = *static_cast<SharedCompaction*>(context);
    int from = task * COMPACT_TASK_PIXELS;
    int to = from + COMPACT_TASK_PIXELS < c.n ? from + COMPACT_TASK_PIXELS : c.n;
    c.counts[task] = CompactRange<false>(nullptr, nullptr, c.pixels, c.last, from, to);
}

void WriteChangedTask(void* context, int task, int) {
    SharedCompaction& c = *static_cast<SharedCompaction*>(context);
    int from = task * COMPACT_TASK_PIXELS;
    int to = from + COMPACT_TASK_PIXELS < c.n ? from + COMPACT_TASK_PIXELS : c.n;
    int at = c.counts[task];
    CompactRange<true>(c.ws.list + at, c.ws.changed + at, c.pixels, c.last, from, to);
}

// The indices of the previous image cleared, then its changed pixels compacted into the
// list (the steps before the palette of a later image); returns their count.
int CompactLaterImage(GifWorkspace& ws, const uint8_t* pixels, uint8_t* last, int n) {
    // Only the pixels mapped by the previous image have an index other than 0 in lastImage.
    bool shared = SharesLargeImage(ws, ws.indexedCount);
    if (!shared) {
        if (ws.indexedAll || ws.indexedSize != n) {
            for (int i = 0; i < GIF_MAX_PIXELS; i++) last[size_t(i) * 4 + 3] = 0;
        } else {
            for (int k = 0; k < ws.indexedCount; k++) last[size_t(ws.changed[k]) * 4 + 3] = 0;
        }
        return CompactRange<true>(ws.list, ws.changed, pixels, last, 0, n);
    }
    SharedCompaction c{ws, pixels, last, n};
    if (ws.indexedAll || ws.indexedSize != n) {
        // After a first image (or one of another size): every pixel, as a changed list.
        for (int i = 0; i < GIF_MAX_PIXELS; i++) ws.changed[i] = i;
        ws.indexedCount = GIF_MAX_PIXELS;
    }
    RunJob(ws, (ws.indexedCount + COMPACT_TASK_PIXELS - 1) / COMPACT_TASK_PIXELS, ClearIndicesTask, &c);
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

// Palette tree: once a node is split, its two children work on separate parts of the list
// (and of the partition scratch) and fill separate nodes, so they can be built by two
// threads with the same result. A thread splits a subtree's root, leaves the right child
// to whoever is free and goes on with the left one; subtrees below SHARED_SUBTREE_MIN
// pixels are built by the thread that reaches them.
constexpr int SHARED_SUBTREE_MIN = 8192;

struct Subtree {
    int from, count, node, level;
};

struct SharedTreeBuild {
    SharedTreeBuild(PaletteTree& t, uint32_t* l, uint32_t* q) : tree(t), list(l), queue(q) {}
    PaletteTree& tree;
    uint32_t* list;
    uint32_t* queue;
    std::mutex mutex;
    Subtree waiting[256] = {};  // at most one per inner node; under the mutex
    int waitingCount = 0;
    std::atomic<int> available{0};  // waitingCount, for a glance without the lock
    std::atomic<int> open{0};       // subtrees waiting or being built
};

void GrowSubtree(SharedTreeBuild& b, Subtree s) {
    while (s.count > 0) {
        PartitionScratch scratch{b.queue + s.from};
        if (s.count < SHARED_SUBTREE_MIN || s.node >= 256) {
            BuildNode(b.tree, b.list + s.from, s.count, s.node, s.level, scratch);
            return;
        }
        int mid = SplitNode(b.tree, b.list + s.from, s.count, s.node, s.level, scratch);
        Subtree right{s.from + mid, s.count - mid, 2 * s.node + 1, s.level + 1};
        if (right.count >= SHARED_SUBTREE_MIN) {
            b.open.fetch_add(1, std::memory_order_relaxed);
            std::lock_guard<std::mutex> lock(b.mutex);
            b.waiting[b.waitingCount++] = right;
            b.available.store(b.waitingCount, std::memory_order_relaxed);
        } else {
            BuildNode(b.tree, b.list + right.from, right.count, right.node, right.level,
                      PartitionScratch{b.queue + right.from});
        }
        s = Subtree{s.from, mid, 2 * s.node, s.level + 1};
    }
}

// Each thread's part: takes the largest waiting subtree until all are built.
void SharedTreeTask(void* context, int, int) {
    SharedTreeBuild& b = *static_cast<SharedTreeBuild*>(context);
    for (;;) {
        if (b.available.load(std::memory_order_relaxed) > 0) {
            Subtree s{};
            bool got = false;
            {
                std::lock_guard<std::mutex> lock(b.mutex);
                if (b.waitingCount > 0) {
                    int largest = 0;
                    for (int k = 1; k < b.waitingCount; k++)
                        if (b.waiting[k].count > b.waiting[largest].count) largest = k;
                    s = b.waiting[largest];
                    b.waiting[largest] = b.waiting[--b.waitingCount];
                    b.available.store(b.waitingCount, std::memory_order_relaxed);
                    got = true;
                }
            }
            if (got) {
                GrowSubtree(b, s);
                b.open.fetch_sub(1, std::memory_order_release);
                continue;
            }
        }
        if (b.open.load(std::memory_order_acquire) == 0) return;
        CpuRelax();
    }
}

// BuildPaletteTree from the root over the list, shared with the helpers when it is large.
void BuildImageTree(GifWorkspace& ws, PaletteTree& tree, int count) {
    if (!SharesLargeImage(ws, count)) {
        BuildPaletteTree(tree, ws.list, count, 1, 0, ws.queue);
        return;
    }
    SharedTreeBuild b{tree, ws.list, ws.queue};
    b.waiting[0] = Subtree{0, count, 1, 0};
    b.waitingCount = 1;
    b.available.store(1, std::memory_order_relaxed);
    b.open.store(1, std::memory_order_relaxed);
    RunJob(ws, ws.helpers->started + 1, SharedTreeTask, &b);
}

// Mapping: every pixel's entry is a function of its colour and the tree alone, so rows or
// parts of the changed list can be mapped by any thread, each with its own cache. Tasks
// go in coding order (the top row of the picture first).
constexpr int MAP_TASK_ROWS = 16;      // first image: rows per task
constexpr int MAP_TASK_PIXELS = 8192;  // later images: changed pixels per task
constexpr int MAP_MAX_TASKS = 64;      // (GIF_MAX_PIXELS / MAP_TASK_PIXELS, rounded up, is 38)
static_assert(MAP_MAX_TASKS <= int(CLAIM_TASK_MASK), "a job's task count has 16 bits");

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
    int doneTasks = 0;  // leading tasks the coder has seen finished
};

// Read-back rows from .. to - 1 of a first image into lastImage and the coding order.
void MapRows(ImageMapping& m, int worker, int from, int to) {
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
                lastPixel = m.entryPixel[CachedNearest(m.ws.cache, mapper, m.ws.cellImage, m.palette, rgb, use)];
                lastRgb = rgb;
            }
            Store32(lastRow + x * 4, lastPixel);
            coded[x] = uint8_t(lastPixel >> 24);
        }
    }
    m.use[worker] = use;
}

// Changed pixels from .. to - 1 (positions in ws.changed) of a later image.
void MapChanged(ImageMapping& m, int worker, int from, int to) {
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
            lastPixel = m.entryPixel[CachedNearest(m.ws.cache, mapper, m.ws.cellImage, m.palette, rgb, use)];
            lastRgb = rgb;
        }
        Store32(m.last + size_t(i) * 4, lastPixel);
        m.ws.indices[i + (m.height - 1 - 2 * y) * m.width] = uint8_t(lastPixel >> 24);
    }
    m.use[worker] = use;
}

int MappingTasks(const ImageMapping& m) {
    return m.previous ? (m.count + MAP_TASK_PIXELS - 1) / MAP_TASK_PIXELS
                      : (m.height + MAP_TASK_ROWS - 1) / MAP_TASK_ROWS;
}

// Task t: the t-th part in coding order, i.e. counted from the end of the read-back image.
void MappingTask(void* context, int task, int worker) {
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
int ReadySymbols(const ImageMapping& m, int tasks) {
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
int WaitForSymbols(void* context, int i) {
    ImageMapping& m = *static_cast<ImageMapping*>(context);
    GifHelpers& h = *m.ws.helpers;
    int tasks = MappingTasks(m);
    for (;;) {
        while (m.doneTasks < tasks && m.done[m.doneTasks].load(std::memory_order_acquire)) m.doneTasks++;
        int ready = ReadySymbols(m, m.doneTasks);
        if (ready > i) return ready;
        if (!RunOneTask(h, h.callerWord, 0)) CpuRelax();
    }
}

// Maps the image and codes it into one image block. With helpers, they map while the
// calling thread codes the rows already mapped, joining in the mapping when it catches up.
void MapAndWriteImage(ImageMapping& m, FILE* file, int delay) {
    if (SharesLargeImage(m.ws, m.count)) {
        SymbolFeed feed{WaitForSymbols, &m};
        StartJob(m.ws, MappingTasks(m), MappingTask, &m);
        WriteImageBlock(m.ws, file, 0, 0, m.width, m.height, delay, m.palette.tree, &feed);
        FinishJob(m.ws);
        return;
    }
    if (m.previous) {
        MapChanged(m, 0, 0, m.count);
    } else {
        MapRows(m, 0, 0, m.height);
    }
    WriteImageBlock(m.ws, file, 0, 0, m.width, m.height, delay, m.palette.tree, nullptr);
}

}  // namespace

int32_t WriteGifFrame(GifRecorder& recorder, const uint8_t* pixels, int32_t width, int32_t height,
                      int32_t delay, int32_t depth) {
    if (!recorder.file || !recorder.lastImage || !recorder.workspace || !pixels) return 0;
    if (width <= 0 || height <= 0 || width > GIF_WIDTH || height > GIF_HEIGHT) return 0;
    if (depth != GIF_DEPTH) return 0;
    GifWorkspace& ws = *recorder.workspace;
    uint8_t* last = recorder.lastImage;
    int n = width * height;

    int previous = recorder.firstFrame ? 0 : 1;
    recorder.firstFrame = 0;

    // 1. The pixels that feed the palette: all of a first image, else those that changed
    // (once lastImage has lost the previous image's indices).
    int count = n;
    if (previous) {
        count = CompactLaterImage(ws, pixels, last, n);
    } else {
        for (int i = 0; i < n; i++) ws.list[i] = Load32(pixels + size_t(i) * 4) & 0x00FFFFFF;
    }
    ws.indexedAll = previous ? 0 : 1;
    ws.indexedCount = count;
    ws.indexedSize = n;

    // 2. The palette tree. Unassigned nodes and entries are zero in every image.
    PaletteTree tree;
    tree.depth = depth;
    BuildImageTree(ws, tree, count);
    tree.r[0] = tree.g[0] = tree.b[0] = 0;
    tree.splitChannel[128] = 0;
    tree.splitValue[128] = 0;

    // 3. Map into lastImage (what the file shows from now on) and into coding order for
    // the LZW coder, which writes the image block.
    // The scan of all entries costs about a quarter of a tree search; filling its lanes
    // costs about one search.
    MappingPalette palette{tree};
    PrepareMapping(palette, count > 64);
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
    MapAndWriteImage(mapping, recorder.file, delay);
    return 1;
}
