// shared_level.h — a shared level as the server keeps it: the editor's level text of
// exactly one level, read with the game's own reader, checked with the game's own
// finishability check, and the one-level pack the game plays it as (world 2: the
// reader's pack, its first record the level and the rest end marks), whose
// PackChecksum a replay of it records.
#pragma once

#include <cstdint>  // int32_t
#include <memory>   // std::unique_ptr
#include <string>   // std::string

#include "content/level_pack.h"  // LevelPack

constexpr size_t SHARED_LEVEL_MAX_TEXT = 16 * 1024;  // one level's text is about 1.5 KiB

enum SharedLevelResult : int32_t {
    SHARED_LEVEL_OK = 0,
    SHARED_LEVEL_BAD_TEXT = 1,      // does not read, or not exactly one level
    SHARED_LEVEL_UNFINISHABLE = 2,  // no brick to destroy, or one no ball can reach
};

struct SharedLevel {
    std::string title;
    LevelPack pack = {};
    std::string checksum;  // PackChecksum of pack, 16 hex digits
};

// Reads text into out; reason says why not (a sentence for the player).
int32_t ReadSharedLevel(const std::string& text, SharedLevel& out, std::string& reason);

// PackChecksum of a pack as 16 hex digits (how the store keeps it).
std::string PackChecksumHex(const LevelPack& pack);
std::string ChecksumHex(uint64_t sum);
