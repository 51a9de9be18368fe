// gif_colour_map.cpp — the nearest palette entry of a colour: the tree search of the
// palette (and its faster form that skips boxes which cannot hold a closer entry), and,
// when every split plane separates its sides, a scan of all entries in vector lanes, alone
// or through the candidates of the colour's cell of the cube. Every form gives the same entry.
#include "recorder/gif_colour_map.h"

#include <cstdlib>  // abs

namespace {

void SearchNode(const PaletteTree& tree, int node, const int rgb[3], int& best, int& bestDiff)
{
    if (node >= 256) {
        int entry = node - 256;
        if (entry == 0) return;
        int diff =
            abs(rgb[0] - tree.r[entry]) + abs(rgb[1] - tree.g[entry]) + abs(rgb[2] - tree.b[entry]);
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

int32_t FindNearestColour(const PaletteTree& tree, int32_t r, int32_t g, int32_t b)
{
    int rgb[3] = {r, g, b};
    int best = 1;
    int bestDiff = 1000000;
    SearchNode(tree, 1, rgb, best, bestDiff);
    return best;
}

void BuildPaletteBounds(const PaletteTree& tree, PaletteBounds& bounds)
{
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
inline int BoundDistance(const PaletteBounds& bounds, int node, const int rgb[3])
{
    int d = 0;
    for (int k = 0; k < 3; k++) {
        int below = bounds.lo[node][k] - rgb[k];
        int above = rgb[k] - bounds.hi[node][k];
        d += below > 0 ? below : (above > 0 ? above : 0);
    }
    return d;
}

inline void VisitLeaf(const PaletteTree& tree, int entry, const int rgb[3], int& best,
                      int& bestDiff)
{
    if (entry == 0) return;
    int diff =
        abs(rgb[0] - tree.r[entry]) + abs(rgb[1] - tree.g[entry]) + abs(rgb[2] - tree.b[entry]);
    if (diff < bestDiff) {
        best = entry;
        bestDiff = diff;
    }
}

// The search of FindNearestColour in the same order, also skipping every subtree whose
// box of entries cannot hold an entry strictly closer than the best so far: such a subtree
// could never change the result, so the entry found is the same.
void SearchBounded(const PaletteTree& tree, const PaletteBounds& bounds, int node, const int rgb[3],
                   int& best, int& bestDiff)
{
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
    if (BoundDistance(bounds, first, rgb) < bestDiff)
        SearchBounded(tree, bounds, first, rgb, best, bestDiff);
    int second = first ^ 1;
    if (bestDiff > plane && BoundDistance(bounds, second, rgb) < bestDiff)
        SearchBounded(tree, bounds, second, rgb, best, bestDiff);
}

}  // namespace

int32_t FindNearestColour(const PaletteTree& tree, const PaletteBounds& bounds, int32_t r,
                          int32_t g, int32_t b)
{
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
// (Used by the vector searches only: a build without them leaves it unused.)
[[maybe_unused]] bool PlanesSeparate(const PaletteTree& tree, const PaletteBounds& bounds)
{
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
[[maybe_unused]] inline bool ReachedBefore(const PaletteTree& tree, int a, int b, const int rgb[3])
{
    unsigned la = unsigned(a) + 256, lb = unsigned(b) + 256;
    int k = 32 - __builtin_clz(la ^ lb);
    unsigned node = la >> k;
    int c = rgb[tree.splitChannel[node]];
    bool leftFirst = tree.splitValue[node] > c;
    bool aLeft = ((la >> (k - 1)) & 1) == 0;
    return aLeft == leftFirst;
}

}  // namespace

#if defined(GIF_HAVE_AVX2)
namespace gif {

static void FillLanes(const PaletteTree& tree, PaletteLanes& lanes)
{
    for (int e = 0; e < 256; e++) {
        lanes.r[e] = tree.r[e];
        lanes.g[e] = tree.g[e];
        lanes.b[e] = tree.b[e];
    }
    lanes.r[0] = lanes.g[0] = lanes.b[0] = 3000;
}

// Nearest entry by distance over all 255 entries, ties broken by the search order.
__attribute__((target("avx2,sse4.1"))) int NearestAll(const PaletteTree& tree,
                                                      const PaletteLanes& lanes, const int rgb[3])
{
    const __m256i vr = _mm256_set1_epi16(int16_t(rgb[0]));
    const __m256i vg = _mm256_set1_epi16(int16_t(rgb[1]));
    const __m256i vb = _mm256_set1_epi16(int16_t(rgb[2]));
    alignas(32) int16_t dist[256];
    __m256i lowest = _mm256_set1_epi16(32767);
    for (int j = 0; j < 256; j += 16) {
        __m256i d = _mm256_abs_epi16(
            _mm256_sub_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.r + j)), vr));
        d = _mm256_add_epi16(
            d, _mm256_abs_epi16(_mm256_sub_epi16(
                   _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.g + j)), vg)));
        d = _mm256_add_epi16(
            d, _mm256_abs_epi16(_mm256_sub_epi16(
                   _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.b + j)), vb)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(dist + j), d);
        lowest = _mm256_min_epi16(lowest, d);
    }
    __m128i m = _mm_min_epu16(_mm256_castsi256_si128(lowest), _mm256_extracti128_si256(lowest, 1));
    int minimum = _mm_cvtsi128_si32(_mm_minpos_epu16(m)) & 0xFFFF;
    const __m256i vmin = _mm256_set1_epi16(int16_t(minimum));
    int best = -1;
    for (int j = 0; j < 256; j += 32) {
        __m256i e0 =
            _mm256_cmpeq_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(dist + j)), vmin);
        __m256i e1 = _mm256_cmpeq_epi16(
            _mm256_load_si256(reinterpret_cast<const __m256i*>(dist + j + 16)), vmin);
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
__attribute__((target("avx512bw,avx512f"))) int NearestAllWide(const PaletteTree& tree,
                                                               const PaletteLanes& lanes,
                                                               const int rgb[3])
{
    const __m512i vr = _mm512_set1_epi16(int16_t(rgb[0]));
    const __m512i vg = _mm512_set1_epi16(int16_t(rgb[1]));
    const __m512i vb = _mm512_set1_epi16(int16_t(rgb[2]));
    __m512i dist[8];
    __m512i lowest = _mm512_set1_epi16(32767);
    for (int j = 0; j < 8; j++) {
        __m512i d = _mm512_abs_epi16(_mm512_sub_epi16(_mm512_load_si512(lanes.r + j * 32), vr));
        d = _mm512_add_epi16(
            d, _mm512_abs_epi16(_mm512_sub_epi16(_mm512_load_si512(lanes.g + j * 32), vg)));
        d = _mm512_add_epi16(
            d, _mm512_abs_epi16(_mm512_sub_epi16(_mm512_load_si512(lanes.b + j * 32), vb)));
        dist[j] = d;
        lowest = _mm512_min_epu16(lowest, d);
    }
    __m256i m256 =
        _mm256_min_epu16(_mm512_castsi512_si256(lowest), _mm512_extracti64x4_epi64(lowest, 1));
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
__attribute__((target("avx512bw,avx512f"))) static void FillCell(GifCells& cells,
                                                                 const PaletteLanes& lanes,
                                                                 int cell)
{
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
            nearSum =
                _mm512_add_epi16(nearSum, _mm512_max_epi16(zero, _mm512_max_epi16(below, above)));
            farSum = _mm512_add_epi16(
                farSum, _mm512_max_epi16(_mm512_sub_epi16(c, lo[k]), _mm512_sub_epi16(hi[k], c)));
        }
        least[j] = nearSum;
        bound = _mm512_min_epi16(bound, farSum);
    }
    __m256i b256 =
        _mm256_min_epi16(_mm512_castsi512_si256(bound), _mm512_extracti64x4_epi64(bound, 1));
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
__attribute__((target("avx512bw,avx512f"))) int CellNearest(GifCells& cells, uint32_t image,
                                                            const PaletteTree& tree,
                                                            const PaletteLanes& lanes,
                                                            const int rgb[3])
{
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
    d0 = _mm512_add_epi16(d0,
                          _mm512_abs_epi16(_mm512_sub_epi16(_mm512_load_si512(cells.g[cell]), vg)));
    d0 = _mm512_add_epi16(d0,
                          _mm512_abs_epi16(_mm512_sub_epi16(_mm512_load_si512(cells.b[cell]), vb)));
    if (cells.count[cell] <= 32) {
        // The usual cell: its candidates fit in one vector (the rest are padding).
        __m256i m256 =
            _mm256_min_epu16(_mm512_castsi512_si256(d0), _mm512_extracti64x4_epi64(d0, 1));
        __m128i m = _mm_min_epu16(_mm256_castsi256_si128(m256), _mm256_extracti128_si256(m256, 1));
        const __m512i vmin =
            _mm512_set1_epi16(int16_t(_mm_cvtsi128_si32(_mm_minpos_epu16(m)) & 0xFFFF));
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
    d1 = _mm512_add_epi16(
        d1, _mm512_abs_epi16(_mm512_sub_epi16(_mm512_load_si512(cells.g[cell] + 32), vg)));
    d1 = _mm512_add_epi16(
        d1, _mm512_abs_epi16(_mm512_sub_epi16(_mm512_load_si512(cells.b[cell] + 32), vb)));
    __m512i lowest = _mm512_min_epu16(d0, d1);
    __m256i m256 =
        _mm256_min_epu16(_mm512_castsi512_si256(lowest), _mm512_extracti64x4_epi64(lowest, 1));
    __m128i m = _mm_min_epu16(_mm256_castsi256_si128(m256), _mm256_extracti128_si256(m256, 1));
    const __m512i vmin =
        _mm512_set1_epi16(int16_t(_mm_cvtsi128_si32(_mm_minpos_epu16(m)) & 0xFFFF));
    uint64_t mask = uint64_t(_mm512_cmpeq_epi16_mask(d0, vmin)) |
                    uint64_t(_mm512_cmpeq_epi16_mask(d1, vmin)) << 32;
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

}  // namespace gif
#endif  // GIF_HAVE_AVX2

namespace gif {

// Boxes for the bounded search; with `scan` (many colours to map) and separating planes,
// the scan of all entries instead.
void PrepareMapping(MappingPalette& palette, bool scan)
{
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

}  // namespace gif

int32_t MapNearestColours(const PaletteTree& tree, const uint32_t* colours, int32_t count,
                          uint8_t* entries, int32_t scan)
{
    gif::MappingPalette palette{tree};
    gif::PrepareMapping(palette, scan != 0);
    for (int k = 0; k < count; k++) {
        const int c[3] = {int(colours[k] & 0xFF), int((colours[k] >> 8) & 0xFF),
                          int((colours[k] >> 16) & 0xFF)};
        entries[k] = uint8_t(gif::MappedEntry(palette, c));
    }
    return palette.separated ? 1 : 0;
}
