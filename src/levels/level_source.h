// level_source.h — the text form of a world's levels: the committed sources
// (assets-src/levels/*.lvl) and the player's export (data/korvane_custom.lvl). One
// reader and one writer, shared by the level packer, the editor and the tests.
//
// The text: a "world <n> \"<name>\"" line, "legend <char> <kind> [<colour> <strength>]"
// lines, then per level "level <n> \"<title>\"", one or more "note <text>" lines and the
// rows 2..21 of the 13-column wall as "<row> |<13 cells>|", closed by "end". Rows 0 and
// 1 (under the level and score boxes) and rows 22..29 (room above the ships) stay empty.
// Everything after ";" is a comment.
#pragma once

#include <cstdint>  // int32_t, int64_t, uint8_t

#include "content/level_pack.h"  // LevelPack, LEVEL_PACK_LEVELS, LEVEL_END_MARKER
#include "game/game.h"           // GRID_COLUMNS, GRID_ROWS, CELL_COUNT, BRICK_* (header only)

static_assert(CELL_COUNT == LEVEL_RECORD_SIZE, "a level record holds one code per cell");

// A source draws only the rows a wall may use.
constexpr int32_t SOURCE_FIRST_ROW = 2;
constexpr int32_t SOURCE_LAST_ROW = 21;
constexpr int32_t SOURCE_GRID_ROWS = SOURCE_LAST_ROW - SOURCE_FIRST_ROW + 1;

constexpr int32_t SOURCE_WORLD_NAME_CHARS = 31;
constexpr int32_t SOURCE_TITLE_CHARS = 48;
// All note lines of one level together, joined by '\n'.
constexpr int32_t SOURCE_NOTE_CHARS = 500;
// Longest line the reader takes (comment included), and so the longest note line the
// writer may write after "note ".
constexpr int32_t SOURCE_LINE_CHARS = 255;
constexpr int32_t SOURCE_NOTE_LINE_CHARS = SOURCE_LINE_CHARS - 5;
// Largest text the reader accepts; the writer's output for any source fits well within.
constexpr int64_t SOURCE_MAX_BYTES = 1 << 20;

struct LevelSourceError {
    int32_t line;  // 1-based line of the text where reading stopped; 0 for the text as a whole
    char reason[128];
};

// One world's levels as the text holds them.
struct LevelSource {
    int32_t world;  // 0..2
    char worldName[SOURCE_WORLD_NAME_CHARS + 1];
    int32_t levelCount;  // levels defined, 1..80
    char titles[LEVEL_PACK_LEVELS][SOURCE_TITLE_CHARS + 1];
    char notes[LEVEL_PACK_LEVELS][SOURCE_NOTE_CHARS + 1];  // note lines joined by '\n'
    int32_t legend[256];  // code of each grid character, -1 undefined (as read; the writer
                          // keeps these characters for the codes they name)
    LevelPack pack;       // the pack as it is written to disk: records after the last level
                          // are end marks through and through
};

// Reads a whole text of size bytes into source. Returns 1 on success. On the first fault
// returns 0 with the line and the reason in error, and source is left exactly as it was:
// the text is read into a scratch record that is copied over source only at the end.
// Takes any bytes: sizes above SOURCE_MAX_BYTES, control characters and over-long lines
// are faults like any other.
int32_t ParseLevelSource(const char* text, int64_t size, LevelSource& source,
                         LevelSourceError& error);

// Writes source as text into out (capacity bytes; SOURCE_MAX_BYTES is always enough).
// Returns the number of bytes written, or -1 with error.line = 0 and the reason when
// source holds what the text cannot say (a brick outside rows 2..21, a code of no kind,
// more distinct bricks than there are grid characters, a title or note the reader would
// not take back) or out is too small. Reading the text back gives the same world, name,
// titles, notes and pack; grid characters come from source.legend where it names a code.
int64_t WriteLevelSource(const LevelSource& source, char* out, int64_t capacity,
                         LevelSourceError& error);

// A source holding the levels of pack (up to its first end mark), titled "Level <n>",
// for the given world and name. The editor exports its pack through this.
void LevelSourceFromPack(const LevelPack& pack, int32_t world, const char* worldName,
                         LevelSource& source);

// Writes "path:line: reason" into out (capacity bytes, always terminated); a line of 0
// gives "path: reason".
void FormatSourceError(const char* path, const LevelSourceError& error, char* out,
                       int32_t capacity);

// The code byte of a brick, from its parts; colour 0..3, type one of the BRICK_ values, strength
// 0..7.
constexpr uint8_t BrickCode(int32_t colour, int32_t type, int32_t strength)
{
    return static_cast<uint8_t>((colour << 6) | type | strength);
}
