// level_pack.cpp — reading level records from the pack files and the per-world count.
#include "content/level_pack.h"

#include <cstdio>   // FILE, fseek, ftell, fread, fclose, snprintf
#include <cstdlib>  // malloc, free
#include <cstring>  // memcpy

#include "content/file_io.h"  // OpenRegularFile

// Level count of worlds 0..2; -1 until the world has been counted. Filled once per run.
static int32_t levelCounts[LEVEL_PACK_WORLDS] = {-1, -1, -1};
// A pack file set for a world by SetWorldPackPath; "" keeps the assets names.
static char worldPackPaths[LEVEL_PACK_WORLDS][1024] = {};

void SetWorldPackPath(uint32_t world, const char* path)
{
    if (world >= static_cast<uint32_t>(LEVEL_PACK_WORLDS)) return;
    snprintf(worldPackPaths[world], sizeof worldPackPaths[world], "%s",
             path != nullptr ? path : "");
    levelCounts[world] = -1;
}

void ForgetLevelCount(uint32_t world)
{
    if (world < static_cast<uint32_t>(LEVEL_PACK_WORLDS)) levelCounts[world] = -1;
}

void LevelPackName(char* out, size_t size, uint32_t world, int32_t which)
{
    if (out == nullptr || size == 0) return;
    if (world < static_cast<uint32_t>(LEVEL_PACK_WORLDS) && worldPackPaths[world][0] != '\0') {
        snprintf(out, size, "%s", worldPackPaths[world]);
        return;
    }
    const char* format = which == 1 ? "assets/levels/Korvane.lv%u" : "assets/levels/korvane.lv%u";
    snprintf(out, size, format, static_cast<unsigned>(world));
}

uint8_t* ReadWholeFile(const char* path, size_t* size)
{
    return ReadFileBounded(path, size, READ_WHOLE_FILE_LIMIT);
}

int32_t CountPackLevels(const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr || size != static_cast<size_t>(LEVEL_PACK_SIZE)) return 0;
    int32_t count = 0;
    while (count < LEVEL_PACK_LEVELS && bytes[count * LEVEL_RECORD_SIZE] != LEVEL_END_MARKER)
        ++count;
    return count;
}

int32_t CountLevels(uint32_t world)
{
    if (world >= static_cast<uint32_t>(LEVEL_PACK_WORLDS)) return 0;
    if (levelCounts[world] >= 0) return levelCounts[world];
    // The second name is tried only when the first cannot be read at all; a first
    // file of the wrong size decides the count (0) by itself.
    char name[1024];
    size_t size = 0;
    LevelPackName(name, sizeof name, world, 1);
    uint8_t* pack = ReadWholeFile(name, &size);
    if (pack == nullptr) {
        LevelPackName(name, sizeof name, world, 2);
        pack = ReadWholeFile(name, &size);
    }
    int32_t count = CountPackLevels(pack, size);
    free(pack);
    levelCounts[world] = count;
    return count;
}

void ResetLevelCounts()
{
    for (int32_t& count : levelCounts) count = -1;
}

int32_t CopyLevelRecord(uint8_t* codes, const uint8_t* bytes, size_t size, int32_t n)
{
    if (codes == nullptr || bytes == nullptr || n < 1 || n > LEVEL_PACK_LEVELS) return -1;
    if (size != static_cast<size_t>(LEVEL_PACK_SIZE)) return -1;
    memcpy(codes, bytes + static_cast<size_t>(n - 1) * LEVEL_RECORD_SIZE, LEVEL_RECORD_SIZE);
    return 0;
}

int32_t LoadLevel(uint8_t* codes, const char* path, int32_t n)
{
    if (codes == nullptr || path == nullptr || n < 1 || n > LEVEL_PACK_LEVELS) return -1;
    size_t size = 0;
    uint8_t* pack = ReadWholeFile(path, &size);
    if (pack == nullptr) return -1;
    int32_t result = CopyLevelRecord(codes, pack, size, n);
    free(pack);
    return result;
}
