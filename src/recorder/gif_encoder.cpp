// gif_encoder.cpp — the GIF writer: file header and trailer, changed-pixel compaction,
// the median-split palette tree and its search, LZW coding into 255-byte sub-blocks.
#include "recorder/gif_encoder.h"

#include <bit>      // std::endian
#include <cstdlib>  // calloc, malloc, aligned_alloc, free, abs
#include <cstring>  // memcpy, memset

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
    // Nearest-colour cache, valid for one image: tag = colour | generation << 24.
    uint32_t cacheTag[CACHE_SIZE];
    uint8_t cacheEntry[CACHE_SIZE];
    uint32_t cacheGeneration;
    // Nearest-entry candidates per cell of the colour cube (see CellNearest), valid for the
    // image whose number is in `cellImage`; built on first use.
    GifCells* cells;
    uint32_t cellImage;
    // Which lastImage pixels carry an index other than 0 after the latest image: all of
    // them after a first image, else the `indexedCount` first positions of `changed`.
    int32_t indexedAll;
    int32_t indexedCount;
    int32_t indexedSize;  // pixels of that image
};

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
    // Aligned for the 64-byte loads of its lanes.
    ws->cells = static_cast<GifCells*>(aligned_alloc(64, sizeof(GifCells)));
    if (ws->cells) memset(ws->cells, 0, sizeof(GifCells));
    if (!ws->cells || !ws->list || !ws->queue || !ws->changed || !ws->indices || !ws->out || !ws->lzw || !ws->runCode) {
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
    return ws;
}

void FreeGifWorkspace(GifWorkspace* ws) {
    if (!ws) return;
    free(ws->list);
    free(ws->queue);
    free(ws->changed);
    free(ws->indices);
    free(ws->out);
    free(ws->lzw);
    free(ws->runCode);
    free(ws->cells);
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
bool HaveAvx512Bytes() {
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
    if (count >= 64 && HaveAvx512Bytes()) {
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

void BuildNode(PaletteTree& tree, uint32_t* pixels, int32_t count, int32_t node, int32_t level,
               const PartitionScratch& scratch) {
    if (count <= 0) return;

    if (node >= 256) {
        // Leaf: the rounded average colour of its pixels.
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
        return;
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

bool HaveAvx512Bw() {
    static const bool have = __builtin_cpu_supports("avx512bw");
    return have;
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

// LZW of n symbols into raw bytes; returns their number.
size_t EncodeLzw(GifWorkspace& ws, const uint8_t* sym, int n, uint8_t* out) {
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

    int code = sym[0];
    int runEnd = 0;  // end of the run of equal symbols last measured
    int i = 1;
    while (i < n) {
        int v = sym[i];
        int length = ws.runLength[code];
        if (length > 0 && ws.symbolOf[code] == v) {
            // The string of `code` is `length` copies of v and v follows: walk the run
            // chain of v as far as the run ahead and the dictionary allow.
            if (runEnd <= i) runEnd = RunEnd(sym, i, n);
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

// One image block from palette indices already in coding order (ws.indices).
void WriteImageBlock(GifWorkspace& ws, FILE* file, int32_t left, int32_t top, int32_t width, int32_t height,
                     int32_t delay, const PaletteTree& tree) {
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
    size_t length = EncodeLzw(ws, ws.indices, n, ws.lzw);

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
    WriteImageBlock(ws, file, left, top, width, height, delay, tree);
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
// hardly a colour twice), since a miss costs a cache line on top of the search.
constexpr int CACHE_TRIAL = 8192;
constexpr int CACHE_MIN_HIT_SHARE = 4;
struct CacheUse {
    uint32_t generation;  // ws.cacheGeneration << 24, kept here so stores cannot force reloads
    int on = 1;
    int lookups = 0;
    int hits = 0;
};

inline int UncachedNearest(GifWorkspace& ws, const MappingPalette& palette, uint32_t rgb) {
    const int c[3] = {int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)};
#if defined(GIF_HAVE_AVX2)
    return palette.cells ? CellNearest(*ws.cells, ws.cellImage, palette.tree, palette.lanes, c) : MappedEntry(palette, c);
#else
    (void)ws;
    return MappedEntry(palette, c);
#endif
}

// Colour lookup through the per-image cache in front of the tree search.
inline int CachedNearest(GifWorkspace& ws, const MappingPalette& palette, uint32_t rgb, CacheUse& use) {
    if (!use.on) return UncachedNearest(ws, palette, rgb);
    uint32_t slot = (rgb * 0x9E3779B1u) >> (32 - CACHE_BITS);
    uint32_t tag = rgb | use.generation;
    if (++use.lookups == CACHE_TRIAL && use.hits * CACHE_MIN_HIT_SHARE < CACHE_TRIAL) use.on = 0;
    if (ws.cacheTag[slot] == tag) {
        use.hits++;
        return ws.cacheEntry[slot];
    }
    int e = UncachedNearest(ws, palette, rgb);
    ws.cacheTag[slot] = tag;
    ws.cacheEntry[slot] = uint8_t(e);
    return e;
}

inline uint32_t EntryPixel(const PaletteTree& tree, int e) {
    return GifPackRgb(tree.r[e], tree.g[e], tree.b[e]) | (uint32_t(e) << 24);
}

// Walks all pixels; each whose R, G, B differ from lastImage goes to the list (and its
// position to `changed`). Returns the count.
int CompactChanged(GifWorkspace& ws, const uint8_t* pixels, const uint8_t* last, int n) {
    int count = 0;
    int i = 0;
#if defined(__SSE2__)
    const __m128i rgbMask = _mm_set1_epi32(0x00FFFFFF);
    for (; i + 8 <= n; i += 8) {
        const __m128i* pa = reinterpret_cast<const __m128i*>(pixels + size_t(i) * 4);
        const __m128i* pb = reinterpret_cast<const __m128i*>(last + size_t(i) * 4);
        __m128i d0 = _mm_and_si128(_mm_xor_si128(_mm_loadu_si128(pa), _mm_loadu_si128(pb)), rgbMask);
        __m128i d1 = _mm_and_si128(_mm_xor_si128(_mm_loadu_si128(pa + 1), _mm_loadu_si128(pb + 1)), rgbMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(d0, d1), _mm_setzero_si128())) == 0xFFFF) continue;
        for (int k = i; k < i + 8; k++) {
            uint32_t a = Load32(pixels + size_t(k) * 4) & 0x00FFFFFF;
            if (a == (Load32(last + size_t(k) * 4) & 0x00FFFFFF)) continue;
            ws.list[count] = a;
            ws.changed[count] = k;
            count++;
        }
    }
#endif
    for (; i < n; i++) {
        uint32_t a = Load32(pixels + size_t(i) * 4) & 0x00FFFFFF;
        if (a == (Load32(last + size_t(i) * 4) & 0x00FFFFFF)) continue;
        ws.list[count] = a;
        ws.changed[count] = i;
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

    // Only the pixels mapped by the previous image have an index other than 0 in lastImage.
    if (previous) {
        if (ws.indexedAll || ws.indexedSize != n) {
            for (int i = 0; i < GIF_MAX_PIXELS; i++) last[size_t(i) * 4 + 3] = 0;
        } else {
            for (int k = 0; k < ws.indexedCount; k++) last[size_t(ws.changed[k]) * 4 + 3] = 0;
        }
    }

    int count = n;
    if (previous) {
        count = CompactChanged(ws, pixels, last, n);
    } else {
        for (int i = 0; i < n; i++) ws.list[i] = Load32(pixels + size_t(i) * 4) & 0x00FFFFFF;
    }
    ws.indexedAll = previous ? 0 : 1;
    ws.indexedCount = count;
    ws.indexedSize = n;

    // Unassigned nodes and entries are zero in every image.
    PaletteTree tree;
    tree.depth = depth;
    BuildPaletteTree(tree, ws.list, count, 1, 0, ws.queue);
    tree.r[0] = tree.g[0] = tree.b[0] = 0;
    tree.splitChannel[128] = 0;
    tree.splitValue[128] = 0;

    // Map into lastImage: what the file shows from now on.
    // The scan of all entries costs about a quarter of a tree search; filling its lanes
    // costs about one search.
    MappingPalette palette{tree};
    PrepareMapping(palette, count > 64);
    // Many colours to map: filling a cell costs about two scans of all entries and saves
    // three quarters of every later scan in it.
    palette.cells = palette.wide && count >= CELL_MIN_COLOURS;
    ws.cellImage++;
    if (ws.cellImage == 0) {
        memset(ws.cells->image, 0, sizeof(ws.cells->image));
        ws.cellImage = 1;
    }
    ws.cacheGeneration = (ws.cacheGeneration + 1) & 0xFF;
    if (ws.cacheGeneration == 0) {
        memset(ws.cacheTag, 0, sizeof(ws.cacheTag));
        ws.cacheGeneration = 1;
    }
    // The indices also go straight into coding order (bottom row first) for the coder.
    uint32_t lastRgb = 0xFFFFFFFFu;
    uint32_t lastPixel = 0;
    CacheUse cacheUse{ws.cacheGeneration << 24};
    // R, G, B and index of every entry as the pixel lastImage receives.
    uint32_t entryPixel[256];
    for (int e = 0; e < 256; e++) entryPixel[e] = EntryPixel(tree, e);
    if (previous) {
        memset(ws.indices, 0, size_t(n));
        int y = 0, rowEnd = width;  // row of the current position; positions only grow
        for (int k = 0; k < count; k++) {
            int i = ws.changed[k];
            while (i >= rowEnd) {
                y++;
                rowEnd += width;
            }
            uint32_t rgb = Load32(pixels + size_t(i) * 4) & 0x00FFFFFF;
            if (rgb != lastRgb) {
                lastPixel = entryPixel[CachedNearest(ws, palette, rgb, cacheUse)];
                lastRgb = rgb;
            }
            Store32(last + size_t(i) * 4, lastPixel);
            ws.indices[i + (height - 1 - 2 * y) * width] = uint8_t(lastPixel >> 24);
        }
    } else {
        for (int y = 0; y < height; y++) {
            const uint8_t* row = pixels + size_t(y) * size_t(width) * 4;
            uint8_t* lastRow = last + size_t(y) * size_t(width) * 4;
            uint8_t* coded = ws.indices + size_t(height - 1 - y) * size_t(width);
            for (int x = 0; x < width; x++) {
                uint32_t rgb = Load32(row + x * 4) & 0x00FFFFFF;
                if (rgb != lastRgb) {
                    lastPixel = entryPixel[CachedNearest(ws, palette, rgb, cacheUse)];
                    lastRgb = rgb;
                }
                Store32(lastRow + x * 4, lastPixel);
                coded[x] = uint8_t(lastPixel >> 24);
            }
        }
    }

    WriteImageBlock(ws, recorder.file, 0, 0, width, height, delay, tree);
    return 1;
}
