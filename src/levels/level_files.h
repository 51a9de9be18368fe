// level_files.h — the level files on disk: reading and writing the level text
// (data/korvane_custom.lvl, assets-src/levels/*.lvl) and the player's pack
// (data/korvane.lv2). Writes go through a temporary file, fsync and rename, so a
// failed write leaves the old file as it was. Every failure comes back as one line
// of text ("path:line: reason" or "path: reason") for the screen and the log.
#pragma once

#include <cstdint>  // int32_t

#include "content/level_pack.h"   // LevelPack
#include "levels/level_source.h"  // LevelSource

// Room for any message of these calls with a path of up to 200 bytes.
constexpr int32_t LEVEL_FILE_MESSAGE_CHARS = 1024;

// Reads and parses the level text at path (a regular file of at most SOURCE_MAX_BYTES).
// Returns 1 on success. On failure returns 0, source is untouched and message holds the
// reason.
int32_t LoadLevelSourceFile(const char* path, LevelSource& source, char* message, int32_t capacity);

// Writes source as level text to path, replacing it whole. 1 on success; 0 with the
// reason in message when source cannot be written as text or the write fails (the old
// file is then kept).
int32_t SaveLevelSourceFile(const char* path, const LevelSource& source, char* message,
                            int32_t capacity);

// Reads a level pack file: exactly LEVEL_PACK_SIZE bytes. 1 on success; 0 with the
// reason in message, pack untouched.
int32_t LoadLevelPackFile(const char* path, LevelPack& pack, char* message, int32_t capacity);

// Writes the 31200 bytes of pack to path, replacing it whole. 1 on success; 0 with the
// reason in message when the write fails, in which case the old file is kept.
int32_t SaveLevelPack(const char* path, const LevelPack& pack, char* message, int32_t capacity);
