// level_source.h — the text form of a world's levels (assets-src/levels/*.lvl) and its
// translation into the 31200 bytes of a level pack. Shared by the packer and its tests.
#pragma once

#include <cstdint>  // int32_t, int64_t, uint8_t

constexpr int32_t LEVEL_COLUMNS = 13;
constexpr int32_t LEVEL_ROWS = 30;
constexpr int32_t LEVEL_CELLS = LEVEL_COLUMNS * LEVEL_ROWS;  // 390 code bytes per record
constexpr int32_t PACK_LEVELS = 80;
constexpr int32_t PACK_BYTES = PACK_LEVELS * LEVEL_CELLS;    // 31200
// A source draws only the rows a wall may use: rows 0 and 1 lie under the level and
// score boxes, rows from 22 on are the players' room above the ships.
constexpr int32_t SOURCE_FIRST_ROW = 2;
constexpr int32_t SOURCE_LAST_ROW = 21;
constexpr int32_t SOURCE_GRID_ROWS = SOURCE_LAST_ROW - SOURCE_FIRST_ROW + 1;

// Brick code byte: colour in bits 6-7, type in bits 3-5 (kept in place), strength in bits 0-2.
constexpr int32_t BRICK_INDESTRUCTIBLE = 8;
constexpr int32_t BRICK_TRANSPARENT = 16;
constexpr int32_t BRICK_TELEPOD = 24;
constexpr int32_t BRICK_NORMAL = 32;
constexpr uint8_t PACK_END_MARK = 255;  // first byte of the record after the last level

constexpr int32_t SOURCE_TITLE_CHARS = 48;

struct LevelSourceError {
    int32_t line;       // 1-based line of the source where parsing stopped
    char reason[128];
};

struct LevelSource {
    int32_t world;                                     // from the "world" line, -1 when absent
    char worldName[32];
    int32_t levelCount;                                // levels defined, 1..80
    char titles[PACK_LEVELS][SOURCE_TITLE_CHARS + 1];
    int32_t noteLines[PACK_LEVELS];                    // "note" lines of each level
    int32_t legend[256];                               // code of each grid character, -1 undefined
    uint8_t pack[PACK_BYTES];                          // the pack as it is written to disk
};

// Parses a whole source text of size bytes into source. Returns 1 on success; on the first
// fault returns 0 with the line and the reason in error (source then holds partial data).
int32_t ParseLevelSource(const char* text, int64_t size, LevelSource& source, LevelSourceError& error);

// Writes "path:line: reason" into out (capacity bytes, always terminated).
void FormatSourceError(const char* path, const LevelSourceError& error, char* out, int32_t capacity);

// The code byte of a brick, from its parts; colour 0..3, type one of the BRICK_ values, strength 0..7.
constexpr uint8_t BrickCode(int32_t colour, int32_t type, int32_t strength)
{
    return static_cast<uint8_t>((colour << 6) | type | strength);
}
