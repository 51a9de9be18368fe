// gif_palette_tree.cpp — the palette of one image: the median-split tree over its pixel
// list (channel of the widest range, quick selection of the median, the range's middle for
// a split too unbalanced), built alone or shared with the workspace's helper threads.
#include "recorder/gif_palette_tree.h"

#include <atomic>   // the shared build's counts
#include <cstdlib>  // malloc, free, abs
#include <cstring>  // memcpy
#include <mutex>

#include "recorder/gif_cpu.h"  // vector forms of the partition and the bounds

using gif::CpuRelax;
using gif::RunJob;
using gif::SharesLargeImage;
#if defined(GIF_HAVE_AVX512)
using gif::HaveAvx512;
using gif::HaveAvx512Bw;
#endif

namespace {

inline int ChannelOf(uint32_t pixel, int shift)
{
    return int((pixel >> shift) & 0xFF);
}

// Partition (from .. to - 1, channel at bit SHIFT, pivot value): moves the pixels whose
// channel is below the pivot to the front, and every second pixel equal to it (the
// second, fourth, ...), keeping ties balanced; returns the first position after them.
//
// The pixels not moved form a block [store, i); moving pixel i exchanges it with the
// block's first pixel, which so goes to the block's end: the block is a queue whose front
// goes to the back at every move. The fast form keeps that queue in `scratch` and works on
// 16 pixels at a time; the plain form does the exchanges in place without branches.
template <int SHIFT>
int PartitionPlain(uint32_t* p, int from, int to, int pivot)
{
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

#if defined(GIF_HAVE_AVX512)

// Inclusive prefix parity of a 64-bit mask: bit k = parity of bits 0..k.
inline uint64_t PrefixParity64(uint64_t m)
{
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
__attribute__((target("avx512f,avx512vl"))) inline __m512i ChannelLanes(__m512i a)
{
    return _mm512_and_si512(_mm512_srli_epi32(a, SHIFT), _mm512_set1_epi32(0xFF));
}

// Which of 16 pixels the partition takes: those below the pivot, and the equal ones whose
// count of equal pixels before them (with the toggle as bit 0 of `toggle`, all bits alike)
// is odd. Flips `toggle` by the parity of the equal ones.
template <int SHIFT>
__attribute__((target("avx512f,avx512vl,popcnt"))) inline uint32_t TakeMask16(__m512i a,
                                                                              __m512i vpivot,
                                                                              uint64_t& toggle)
{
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
__attribute__((target("avx512f,avx512vl,popcnt"))) inline void MoveBlock16(
    uint32_t* p, uint32_t* queue, __m512i a, uint32_t take, int& store, int& head, int& tail)
{
    __m512i fronts = _mm512_loadu_si512(queue + head);
    // Keeps the load apart from the expand: GCC would fold it into the slow memory form.
    __asm__("" : "+v"(fronts));
    __mmask16 k = __mmask16(take);
    _mm512_storeu_si512(p + store, _mm512_maskz_compress_epi32(k, a));
    _mm512_storeu_si512(queue + tail,
                        _mm512_mask_blend_epi32(k, a, _mm512_maskz_expand_epi32(k, fronts)));
    int moved = __builtin_popcount(take);
    tail += 16;
    head += moved;
    store += moved;
}

template <int SHIFT>
__attribute__((target("avx512f,avx512vl,popcnt"))) int PartitionWide(uint32_t* p, int from, int to,
                                                                     int pivot, uint32_t* queue)
{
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

#endif

// Scratch for the queue of the wide partition, set for the duration of one tree build.
struct PartitionScratch {
    uint32_t* queue;
};

int Partition(uint32_t* p, int from, int to, int shift, int pivot,
              [[maybe_unused]] const PartitionScratch& scratch)
{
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
void QuickSelect(uint32_t* p, int left, int right, int shift, int target,
                 const PartitionScratch& scratch)
{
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
// Bytewise minimum and maximum of 16 pixels at a time (two pairs of accumulators), folded
// into the low word; the rest of the list is left to the caller.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
__attribute__((target("avx512bw,avx512f"))) int ChannelBoundsWide(const uint32_t* p, int count,
                                                                  uint32_t& mn, uint32_t& mx)
{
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
    __m256i mn256 =
        _mm256_min_epu8(_mm512_castsi512_si256(min0), _mm512_extracti64x4_epi64(min0, 1));
    __m256i mx256 =
        _mm256_max_epu8(_mm512_castsi512_si256(max0), _mm512_extracti64x4_epi64(max0, 1));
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
void ChannelBounds(const uint32_t* p, int count, uint32_t& lo, uint32_t& hi)
{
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

// One node of the build: a leaf gets the rounded average colour of its pixels; an inner
// node gets its split and reorders its pixels so that its left child's share comes first.
// Returns the size of that share (0 for a leaf).
int SplitNode(PaletteTree& tree, uint32_t* pixels, int32_t count, int32_t node, int32_t level,
              const PartitionScratch& scratch)
{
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
               const PartitionScratch& scratch)
{
    if (count <= 0) return;
    int mid = SplitNode(tree, pixels, count, node, level, scratch);
    if (node >= 256) return;
    BuildNode(tree, pixels, mid, 2 * node, level + 1, scratch);
    BuildNode(tree, pixels + mid, count - mid, 2 * node + 1, level + 1, scratch);
}

}  // namespace

void BuildPaletteTree(PaletteTree& tree, uint32_t* pixels, int32_t count, int32_t node,
                      int32_t level, uint32_t* scratch)
{
    BuildNode(tree, pixels, count, node, level, PartitionScratch{scratch});
}

void BuildPaletteTree(PaletteTree& tree, uint32_t* pixels, int32_t count, int32_t node,
                      int32_t level)
{
    uint32_t* scratch =
        count > 0 ? static_cast<uint32_t*>(malloc(sizeof(uint32_t) * size_t(count))) : nullptr;
    BuildNode(tree, pixels, count, node, level, PartitionScratch{scratch});
    free(scratch);
}

namespace {

// The shared build: once a node is split, its two children work on separate parts of the list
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

void GrowSubtree(SharedTreeBuild& b, Subtree s)
{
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
void SharedTreeTask(void* context, int, int)
{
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

}  // namespace

namespace gif {

void BuildImageTree(GifWorkspace& ws, PaletteTree& tree, int count)
{
    if (!SharesLargeImage(ws, count)) {
        BuildPaletteTree(tree, ws.list, count, 1, 0, ws.queue);
        return;
    }
    SharedTreeBuild b{tree, ws.list, ws.queue};
    b.waiting[0] = Subtree{0, count, 1, 0};
    b.waitingCount = 1;
    b.available.store(1, std::memory_order_relaxed);
    b.open.store(1, std::memory_order_relaxed);
    RunJob(ws, GifHelperThreads(&ws) + 1, SharedTreeTask, &b);
}

}  // namespace gif
