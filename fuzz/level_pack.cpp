// level_pack.cpp — fuzzes the level-pack reader and counter: any bytes as a pack file,
// loaded at a level number taken from the input, and counted.
#include "content/level_pack.h"

#include <cstring>  // memset

#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the level (0..255, mostly out of range); inputs of exactly
    // 31200 bytes are also tried whole, as a pack, so the full-size path is reached.
    const int32_t n = size > 0 ? data[0] : 1;
    const int32_t count = CountPackLevels(data, size);
    FUZZ_CHECK(count >= 0 && count <= LEVEL_PACK_LEVELS);
    FUZZ_CHECK(size == static_cast<size_t>(LEVEL_PACK_SIZE) || count == 0);

    uint8_t codes[LEVEL_RECORD_SIZE];
    memset(codes, 0xA5, sizeof codes);
    const char* path = FuzzScratchFile(data, size);
    const int32_t loaded = LoadLevel(codes, path, n);
    const bool valid =
        size == static_cast<size_t>(LEVEL_PACK_SIZE) && n >= 1 && n <= LEVEL_PACK_LEVELS;
    FUZZ_CHECK(loaded == (valid ? 0 : -1));
    if (valid)
        FUZZ_CHECK(memcmp(codes, data + (n - 1) * LEVEL_RECORD_SIZE, LEVEL_RECORD_SIZE) == 0);

    // A short input grown to a full pack: the count must stop at the first end marker.
    static uint8_t pack[LEVEL_PACK_SIZE];
    memset(pack, 0, sizeof pack);
    memcpy(pack, data, size < sizeof pack ? size : sizeof pack);
    for (size_t i = 0; i < size && i < LEVEL_PACK_LEVELS; ++i) {
        pack[i * LEVEL_RECORD_SIZE] = data[i];
    }
    const int32_t full = CountPackLevels(pack, sizeof pack);
    FUZZ_CHECK(full >= 0 && full <= LEVEL_PACK_LEVELS);
    for (int32_t r = 0; r < full; ++r) FUZZ_CHECK(pack[r * LEVEL_RECORD_SIZE] != LEVEL_END_MARKER);
    FUZZ_CHECK(full == LEVEL_PACK_LEVELS || pack[full * LEVEL_RECORD_SIZE] == LEVEL_END_MARKER);
    return 0;
}
