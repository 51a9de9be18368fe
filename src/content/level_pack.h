// level_pack.h — the level pack files ("assets/levels/Korvane.lv%d", else
// "assets/levels/korvane.lv%d"): 80 records of 390 brick codes, read whole at every
// level start; the per-world level count, counted once and cached for the run.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t, uint8_t, uint32_t

constexpr int32_t LEVEL_RECORD_SIZE = 390;  // one code byte per cell of the 13 x 30 grid
constexpr int32_t LEVEL_PACK_LEVELS = 80;   // records in every pack
constexpr int32_t LEVEL_PACK_SIZE = LEVEL_RECORD_SIZE * LEVEL_PACK_LEVELS;  // 31200 bytes
constexpr int32_t LEVEL_PACK_WORLDS = 3;   // worlds 0..2 have a count-cache entry
constexpr uint8_t LEVEL_END_MARKER = 255;  // first byte of the record after the last level

// The file image of a pack: record n - 1 is level n; byte r * 13 + c of a record is the
// cell of column c and row r. A pack of fewer levels is still 80 records long.
struct LevelPack {
    uint8_t records[LEVEL_PACK_LEVELS][LEVEL_RECORD_SIZE];
};
static_assert(sizeof(LevelPack) == LEVEL_PACK_SIZE, "a level pack file is 31200 bytes");

// Writes pack name 1 ("assets/levels/Korvane.lv<world>") or 2 ("...korvane.lv<world>")
// into out (size bytes, zero-terminated, cut when too small). which is 1 or 2; any
// other value gives name 2. The level setup tries name 1 first, then name 2.
void LevelPackName(char* out, size_t size, uint32_t world, int32_t which);

// Makes path (copied, up to 1023 bytes) both pack names of world 0..2, so that its
// levels come from there instead of assets/levels/: the game gives world 2 the
// player's own pack in the data folder this way at start-up. null or "" restores the
// assets names. The world's cached count is forgotten.
void SetWorldPackPath(uint32_t world, const char* path);

// Forgets the cached count of one world (0..2), so that the next CountLevels reads its
// pack again: the editor calls it after saving the player's pack.
void ForgetLevelCount(uint32_t world);

// Reads the whole regular file at path into a buffer of exactly its size, allocated
// with malloc (the caller frees it); *size receives the size. Returns null when the
// file cannot be opened, is not a regular file, cannot be sized, allocated or read.
// A file larger than READ_WHOLE_FILE_LIMIT is refused unread (ReadFileBounded).
constexpr size_t READ_WHOLE_FILE_LIMIT = 32u * 1024u * 1024u;
uint8_t* ReadWholeFile(const char* path, size_t* size);

// Number of levels of a pack image: records count from the first on until one whose
// first byte is 255, at most 80. 0 when size is not 31200 or bytes is null.
int32_t CountPackLevels(const uint8_t* bytes, size_t size);

// Number of levels of the world's pack, 0..80, counted on the first call for that
// world and cached (the failure value 0 included) for the rest of the run. A world
// above 2 gives 0 without touching the cache or the disk.
int32_t CountLevels(uint32_t world);

// Forgets the cached counts, so that the next CountLevels reads the packs again.
// The game never calls it (its counts stay fixed for the run); tests and tools do.
void ResetLevelCounts();

// Copies record n (1..80) of a pack image into codes: 0, or -1 (codes untouched) when
// an argument is null, n is outside 1..80 or size is not 31200. LoadLevel uses it.
int32_t CopyLevelRecord(uint8_t* codes, const uint8_t* bytes, size_t size, int32_t n);

// Copies the 390 codes of level n (1..80) of the pack at path into codes. Returns 0 on
// success, -1 when codes or path is null, n is outside 1..80, or the file cannot be
// read or is not 31200 bytes long; codes is then untouched. The end marker is not looked at.
int32_t LoadLevel(uint8_t* codes, const char* path, int32_t n);
