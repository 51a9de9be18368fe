// custom_levels.cpp — fuzzes the two readers of the player's own world with any bytes.
// The looks file (data/korvane.lv2t): every look read is in range with a title of the
// font's alphabet, writing the looks and reading them back gives the same looks and
// the same bytes, and the file path (ReadLevelLook) reads what the bytes read. The
// level text taken into a world (the editor's import): a text the reader takes gives
// a world of its levels with looks in range and no end mark inside a level, and the
// world exported and imported again is the same world; a text it refuses leaves the
// world as it was.
#include <cstring>  // memcmp, memcpy, memset, strcmp, strcpy, strlen

#include "fuzz_util.h"
#include "levels/custom_levels.h"  // LooksFromBytes, LooksToBytes, CustomWorldFromSource
#include "levels/level_files.h"    // LEVEL_FILE_MESSAGE_CHARS
#include "levels/level_source.h"   // ParseLevelSource, WriteLevelSource

namespace {

int32_t LookIsClean(const CustomLevelLook& look)
{
    if (look.picture < 1 || look.picture > CUSTOM_PICTURES || look.sheet < 0 ||
        look.sheet >= CUSTOM_SHEETS)
        return 0;
    const size_t n = strlen(look.title);
    if (n > static_cast<size_t>(CUSTOM_TITLE_CHARS)) return 0;
    for (size_t i = 0; i < n; i++)
        if (!IsTitleChar(look.title[i])) return 0;
    return 1;
}

int32_t SameLook(const CustomLevelLook& a, const CustomLevelLook& b)
{
    return a.picture == b.picture && a.sheet == b.sheet && strcmp(a.title, b.title) == 0;
}

int32_t SameWorld(const CustomWorld& a, const CustomWorld& b)
{
    if (a.levelCount != b.levelCount || memcmp(&a.pack, &b.pack, sizeof a.pack) != 0) return 0;
    for (int32_t n = 0; n < a.levelCount; n++)
        if (!SameLook(a.looks[n], b.looks[n])) return 0;
    return 1;
}

void FuzzLooks(const uint8_t* data, size_t size)
{
    static CustomLevelLook looks[LEVEL_PACK_LEVELS], again[LEVEL_PACK_LEVELS];
    static uint8_t bytes[CUSTOM_LOOKS_SIZE], bytes2[CUSTOM_LOOKS_SIZE];
    const int32_t read = LooksFromBytes(data, size, looks);
    FUZZ_CHECK(read == (size == static_cast<size_t>(CUSTOM_LOOKS_SIZE)));
    for (int32_t n = 0; n < LEVEL_PACK_LEVELS; n++) FUZZ_CHECK(LookIsClean(looks[n]));
    LooksToBytes(looks, bytes);
    FUZZ_CHECK(LooksFromBytes(bytes, sizeof bytes, again) == 1);
    for (int32_t n = 0; n < LEVEL_PACK_LEVELS; n++) FUZZ_CHECK(SameLook(looks[n], again[n]));
    LooksToBytes(again, bytes2);
    FUZZ_CHECK(memcmp(bytes, bytes2, sizeof bytes) == 0);

    // The file path: the same looks, for a level taken from the input.
    if (size % 8 == 0) {
        const char* path = FuzzScratchFile(data, size);
        const int32_t level = 1 + (size > 0 ? data[0] % LEVEL_PACK_LEVELS : 0);
        FUZZ_CHECK(SameLook(ReadLevelLook(path, level), looks[level - 1]));
    }
}

void FuzzImport(const uint8_t* data, size_t size)
{
    static LevelSource source, exported, reread;
    static CustomWorld world, untouched, again;
    static char text[SOURCE_MAX_BYTES];
    static int32_t primed = 0;
    if (!primed) {
        memset(&untouched, 0x5A, sizeof untouched);
        primed = 1;
    }
    LevelSourceError error{};
    if (!ParseLevelSource(reinterpret_cast<const char*>(data), static_cast<int64_t>(size), source,
                          error))
        return;

    memcpy(&world, &untouched, sizeof world);
    char message[LEVEL_FILE_MESSAGE_CHARS] = "";
    const int32_t ok = CustomWorldFromSource(source, world, message, sizeof message);
    if (!ok) {
        FUZZ_CHECK(memcmp(&world, &untouched, sizeof world) == 0 && message[0] != '\0');
        return;
    }
    FUZZ_CHECK(world.levelCount == source.levelCount);
    FUZZ_CHECK(CountPackLevels(&world.pack.records[0][0], sizeof world.pack) == world.levelCount);
    for (int32_t n = 0; n < world.levelCount; n++) {
        FUZZ_CHECK(LookIsClean(world.looks[n]));
        for (int32_t i = 0; i < LEVEL_RECORD_SIZE; i++)
            FUZZ_CHECK(world.pack.records[n][i] != LEVEL_END_MARKER);
    }

    // Export and import again: the same world.
    CustomWorldToSource(world, exported);
    const int64_t written = WriteLevelSource(exported, text, sizeof text, error);
    FUZZ_CHECK(written > 0);
    FUZZ_CHECK(ParseLevelSource(text, written, reread, error) == 1);
    FUZZ_CHECK(CustomWorldFromSource(reread, again, message, sizeof message) == 1);
    if (!SameWorld(world, again)) {
        // An empty title is exported as "untitled": the only look that does not come back.
        for (int32_t n = 0; n < world.levelCount; n++)
            if (world.looks[n].title[0] == '\0') strcpy(world.looks[n].title, "untitled");
        FUZZ_CHECK(SameWorld(world, again));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzLooks(data, size);
    FuzzImport(data, size);
    return 0;
}
