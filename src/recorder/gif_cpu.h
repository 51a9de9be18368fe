// gif_cpu.h — what the processor offers the GIF writer: the vector instructions it may use
// (checked once at run time) and the pause of a thread that waits for another.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>  // _mm_* compare of four pixels at a time, _mm_pause
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>     // _mm256_* and _mm512_*, when the processor has them
#define GIF_HAVE_AVX2 1    // the 256-bit scan of all palette entries
#define GIF_HAVE_AVX512 1  // the 512-bit partition, channel bounds, scans and cells
#endif

namespace gif {

#if defined(GIF_HAVE_AVX2)
inline bool HaveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

#if defined(GIF_HAVE_AVX512)
inline bool HaveAvx512()
{
    static const bool have =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
    return have;
}

// The byte and word forms of the 512-bit instructions (the palette bounds, the scans of all
// entries and the cells).
inline bool HaveAvx512Bw()
{
    static const bool have =
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512f");
    return have;
}
#endif

inline void CpuRelax()
{
#if defined(__SSE2__)
    _mm_pause();
#endif
}

}  // namespace gif
