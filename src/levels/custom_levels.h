// custom_levels.h — the player's own world (world 2): its pack data/korvane.lv2 (the
// same 31200 bytes as every pack), the look of each of its levels in
// data/korvane.lv2t (background picture, sprite sheet and title), the export and
// import of both through the level text (data/korvane_custom.lvl), and the sheet and
// picture a level of world 2 is played with. Used by the level editor and by the
// dispatcher when a level of world 2 starts.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t, uint8_t

#include "content/level_pack.h"   // LevelPack, LEVEL_PACK_LEVELS
#include "levels/level_source.h"  // LevelSource

constexpr uint32_t CUSTOM_WORLD = 2;
constexpr const char* CUSTOM_PACK_NAME = "korvane.lv2";           // in the data folder
constexpr const char* CUSTOM_LOOKS_NAME = "korvane.lv2t";         // in the data folder
constexpr const char* CUSTOM_EXPORT_NAME = "korvane_custom.lvl";  // in the data folder
constexpr int32_t CUSTOM_TITLE_CHARS = 24;  // glyphs of a title, from the bitmap font's alphabet
// The bitmap font's alphabet (render/bitmap_font.h FONT_ALPHABET; the editor checks
// that they agree), the characters a title may hold.
constexpr char FONT_TITLE_ALPHABET[] = "abcdefghijklmnopqrstuvwxyz0123456789+-#!?:.& ";
constexpr int32_t CUSTOM_PICTURES = 8;  // background pictures 1..8 of the chosen sheet's world
constexpr int32_t CUSTOM_SHEETS = 2;    // 0 the "space" sheet and pictures, 1 the "arcade" ones
// The looks file: one record per level, picture (1..8), sheet (0..1), then the title
// padded with zero bytes.
constexpr int32_t CUSTOM_LOOK_RECORD = 2 + CUSTOM_TITLE_CHARS + 6;  // 32 bytes
constexpr int32_t CUSTOM_LOOKS_SIZE = CUSTOM_LOOK_RECORD * LEVEL_PACK_LEVELS;

struct CustomLevelLook {
    int32_t picture = 1;  // 1..8
    int32_t sheet = 0;    // 0..1
    char title[CUSTOM_TITLE_CHARS + 1] = {};
};

// The whole custom world as the editor holds it.
struct CustomWorld {
    int32_t levelCount = 0;  // 0..80; the pack's records from levelCount on are end marks
    LevelPack pack = {};
    CustomLevelLook looks[LEVEL_PACK_LEVELS];
};

// The look a new level n (1..80) gets: picture (n - 1) mod 8 + 1, sheet 0, title "level n".
CustomLevelLook DefaultLevelLook(int32_t n);

// An empty world: no level, every record an end mark, default looks.
void ClearCustomWorld(CustomWorld& world);

// 1 when c is a character of the bitmap font's alphabet that a title may hold.
int32_t IsTitleChar(char c);
// Makes text a title: capitals made small, other characters the font lacks dropped,
// cut to CUSTOM_TITLE_CHARS.
void CleanTitle(const char* text, char out[CUSTOM_TITLE_CHARS + 1]);

// The looks file's bytes (any bytes: it is read from outside) as the looks of the 80
// levels: each record's picture and sheet where they are in range, the default look's
// otherwise, and its title cleaned. Bytes of any other size than CUSTOM_LOOKS_SIZE give
// the default looks and return 0; 1 when the records were read.
int32_t LooksFromBytes(const uint8_t* bytes, size_t size, CustomLevelLook looks[LEVEL_PACK_LEVELS]);
// The looks as the file holds them: titles cut to CUSTOM_TITLE_CHARS, zero-padded.
void LooksToBytes(const CustomLevelLook looks[LEVEL_PACK_LEVELS], uint8_t bytes[CUSTOM_LOOKS_SIZE]);

// Reads the pack and the looks from the data folder's two files. A missing pack is an
// empty world (returns 1, message ""). A pack of the wrong size returns 0 with the
// reason and an empty world. A missing or wrong-sized looks file leaves default looks.
int32_t LoadCustomWorld(const char* packPath, const char* looksPath, CustomWorld& world,
                        char* message, int32_t capacity);

// Writes the pack, then the looks, each through a temporary file, fsync and rename.
// Returns 1; 0 with the reason when a write failed: the file that failed keeps its
// old contents.
int32_t SaveCustomWorld(const char* packPath, const char* looksPath, const CustomWorld& world,
                        char* message, int32_t capacity);

// The world as level text (world 2, "custom"): titles as they are, and a note line
// "picture <1..8> sheet <space|arcade>" per level. Needs at least one level.
void CustomWorldToSource(const CustomWorld& world, LevelSource& source);
// Back from a text: levels, titles (cleaned), and the picture and sheet of each level's
// "picture ... sheet ..." note (default looks without one). Returns 0 with the reason
// in message when the text holds a brick the game's rows 2..21 cannot show; world is
// then untouched.
int32_t CustomWorldFromSource(const LevelSource& source, CustomWorld& world, char* message,
                              int32_t capacity);

// Writes the export text to path; 0 with the reason on failure (the old file is kept).
int32_t ExportCustomWorld(const char* path, const CustomWorld& world, char* message,
                          int32_t capacity);
// Reads the text at path into world; 0 with "path:line: reason" and world untouched
// on failure.
int32_t ImportCustomWorld(const char* path, CustomWorld& world, char* message, int32_t capacity);

// The look of level n (1..80) of the looks file at path, as LooksFromBytes reads it;
// the default look when the file is missing or n is out of range.
CustomLevelLook ReadLevelLook(const char* looksPath, int32_t n);
