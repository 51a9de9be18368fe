// gif_colour_map.h — mapping colours to the entries of one image's palette: what the
// searches need of the palette, and the lookup through the workspace's shared colour cache
// that every mapping thread runs for each new colour. Private to the encoder's files.
#pragma once

#include <atomic>   // std::atomic_ref on the cache's slots
#include <cstdint>  // int16_t, uint32_t, uint64_t

#include "recorder/gif_cpu.h"        // GIF_HAVE_AVX2, GIF_HAVE_AVX512
#include "recorder/gif_workspace.h"  // GifMapper, GifCells, CACHE_BITS, PaletteTree, PaletteBounds

namespace gif {

#if defined(GIF_HAVE_AVX2)
// All 256 entries as 16-bit lanes; entry 0 far outside the colour cube so it never wins.
struct PaletteLanes {
    alignas(64) int16_t r[256];
    alignas(64) int16_t g[256];
    alignas(64) int16_t b[256];
};

// Nearest entry by distance over all 255 entries, ties broken by the search order: valid
// when every split plane separates its sides (PrepareMapping tells). 16 and 32 lanes.
__attribute__((target("avx2,sse4.1"))) int NearestAll(const PaletteTree& tree,
                                                      const PaletteLanes& lanes, const int rgb[3]);
__attribute__((target("avx512bw,avx512f"))) int NearestAllWide(const PaletteTree& tree,
                                                               const PaletteLanes& lanes,
                                                               const int rgb[3]);
// NearestAllWide's entry through the candidates of the colour's cell, filling the cell
// first when it was filled for another image than `image`.
__attribute__((target("avx512bw,avx512f"))) int CellNearest(GifCells& cells, uint32_t image,
                                                            const PaletteTree& tree,
                                                            const PaletteLanes& lanes,
                                                            const int rgb[3]);
#endif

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
void PrepareMapping(MappingPalette& palette, bool scan);

inline int MappedEntry(const MappingPalette& palette, const int c[3])
{
#if defined(GIF_HAVE_AVX2)
    if (palette.separated)
        return palette.wide ? NearestAllWide(palette.tree, palette.lanes, c)
                            : NearestAll(palette.tree, palette.lanes, c);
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

inline int UncachedNearest(GifMapper& mapper, uint32_t cellImage, const MappingPalette& palette,
                           uint32_t rgb)
{
    const int c[3] = {int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)};
#if defined(GIF_HAVE_AVX2)
    return palette.cells ? CellNearest(mapper.cells, cellImage, palette.tree, palette.lanes, c)
                         : MappedEntry(palette, c);
#else
    (void)mapper;
    (void)cellImage;
    return MappedEntry(palette, c);
#endif
}

// Colour lookup through the shared cache in front of the tree search.
inline int CachedNearest(uint64_t* cache, GifMapper& mapper, uint32_t cellImage,
                         const MappingPalette& palette, uint32_t rgb, CacheUse& use)
{
    if (!use.on) return UncachedNearest(mapper, cellImage, palette, rgb);
    uint32_t slot = (rgb * 0x9E3779B1u) >> (32 - CACHE_BITS);
    if (++use.lookups == CACHE_TRIAL && use.hits * CACHE_MIN_HIT_SHARE < CACHE_TRIAL) use.on = 0;
#if defined(__cpp_lib_atomic_ref)
    std::atomic_ref<uint64_t> word(cache[slot]);
    uint64_t seen = word.load(std::memory_order_relaxed);
#else
    // (The browser build's C++ library has no atomic_ref: the same relaxed access.)
    uint64_t seen = __atomic_load_n(&cache[slot], __ATOMIC_RELAXED);
#endif
    if ((seen & ~uint64_t(0xFF000000)) == (use.generation | rgb)) {
        use.hits++;
        return int((seen >> 24) & 0xFF);
    }
    int e = UncachedNearest(mapper, cellImage, palette, rgb);
#if defined(__cpp_lib_atomic_ref)
    word.store(use.generation | uint64_t(e) << 24 | rgb, std::memory_order_relaxed);
#else
    __atomic_store_n(&cache[slot], use.generation | uint64_t(e) << 24 | rgb, __ATOMIC_RELAXED);
#endif
    return e;
}

}  // namespace gif
