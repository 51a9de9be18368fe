// level_text.cpp — fuzzes the level text reader with any bytes, and what follows a
// good read: the writer takes back every text the reader accepts, reading the written
// text gives the same levels, and writing those again gives the same bytes. A bad
// text leaves the caller's record untouched and says why in printable ASCII. The
// finishability check is compared, on the first 390 input bytes taken as a level and
// on the first levels read, with a plain cell-by-cell flood.
#include <cstring>  // memcmp, memset, memcpy, strlen

#include "fuzz_util.h"
#include "levels/level_check.h"   // CheckLevelFinishable, BrickMustBeDestroyed
#include "levels/level_files.h"   // LoadLevelSourceFile
#include "levels/level_source.h"  // ParseLevelSource, WriteLevelSource

namespace {

// The oracle and the comparisons carry no coverage: new paths through them are not
// new behaviour of the reader, and their counters would slow every run.
#define NO_COVERAGE __attribute__((no_sanitize("coverage")))

// The rule written the slow and obvious way: a stack flood from row 25 through every
// cell that is not indestructible; the first telepod reached adds the landing zone.
NO_COVERAGE int32_t Blocked(const uint8_t* record, int32_t cell)
{
    const uint8_t code = record[cell];
    return code != 0 && code != 255 && (code & BRICK_TYPE_MASK) == BRICK_INDESTRUCTIBLE;
}

struct Flood {
    uint8_t seen[CELL_COUNT];
    int32_t stack[CELL_COUNT];
    int32_t top;
};

NO_COVERAGE void Push(const uint8_t* record, Flood& flood, int32_t cell)
{
    if (!flood.seen[cell] && !Blocked(record, cell)) {
        flood.seen[cell] = 1;
        flood.stack[flood.top++] = cell;
    }
}

NO_COVERAGE void ReferenceUnreachable(const uint8_t* record, uint8_t unreachable[CELL_COUNT])
{
    Flood flood;
    memset(flood.seen, 0, sizeof flood.seen);
    flood.top = 0;
    for (int32_t c = 0; c < GRID_COLUMNS; c++)
        Push(record, flood, (CHECK_BALL_ROWS - 1) * GRID_COLUMNS + c);
    int32_t landed = 0;
    while (flood.top > 0) {
        const int32_t cell = flood.stack[--flood.top];
        const int32_t r = cell / GRID_COLUMNS, c = cell % GRID_COLUMNS;
        const uint8_t code = record[cell];
        if (!landed && code != 0 && code != 255 && (code & BRICK_TYPE_MASK) == BRICK_TELEPOD) {
            landed = 1;
            for (int32_t rr = LANDING_FIRST_ROW; rr <= LANDING_LAST_ROW; rr++)
                for (int32_t cc = LANDING_FIRST_COLUMN; cc <= LANDING_LAST_COLUMN; cc++)
                    Push(record, flood, rr * GRID_COLUMNS + cc);
        }
        if (r > 0) Push(record, flood, cell - GRID_COLUMNS);
        if (r < CHECK_BALL_ROWS - 1) Push(record, flood, cell + GRID_COLUMNS);
        if (c > 0) Push(record, flood, cell - 1);
        if (c < GRID_COLUMNS - 1) Push(record, flood, cell + 1);
    }
    for (int32_t i = 0; i < CELL_COUNT; i++)
        unreachable[i] = BrickMustBeDestroyed(record[i]) && !flood.seen[i];
}

NO_COVERAGE void CompareCheck(const uint8_t* record)
{
    LevelCheck check;
    CheckLevelFinishable(record, check);
    uint8_t expected[CELL_COUNT];
    ReferenceUnreachable(record, expected);
    FUZZ_CHECK(memcmp(check.unreachable, expected, CELL_COUNT) == 0);
    int32_t bricks = 0, out = 0;
    for (int32_t i = 0; i < CELL_COUNT; i++) {
        bricks += BrickMustBeDestroyed(record[i]);
        out += expected[i];
    }
    FUZZ_CHECK(check.bricksToDestroy == bricks && check.unreachableCount == out);
    FUZZ_CHECK(check.finishable == (bricks > 0 && out == 0));
}

NO_COVERAGE int32_t SameLevels(const LevelSource& a, const LevelSource& b)
{
    if (a.world != b.world || strcmp(a.worldName, b.worldName) != 0 || a.levelCount != b.levelCount)
        return 0;
    for (int32_t n = 0; n < a.levelCount; n++)
        if (strcmp(a.titles[n], b.titles[n]) != 0 || strcmp(a.notes[n], b.notes[n]) != 0) return 0;
    return memcmp(&a.pack, &b.pack, sizeof a.pack) == 0;
}

int32_t Printable(const char* s)
{
    for (; *s; s++)
        if (*s < ' ' || *s > '~') return 0;
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t record[CELL_COUNT] = {};
    memcpy(record, data, size < sizeof record ? size : sizeof record);
    CompareCheck(record);

    static LevelSource source, untouched, again;
    static char text[SOURCE_MAX_BYTES], text2[SOURCE_MAX_BYTES];
    static int32_t primed = 0;
    if (!primed) {
        memset(&untouched, 0x5A, sizeof untouched);
        primed = 1;
    }
    memcpy(&source, &untouched, sizeof source);
    LevelSourceError error{};
    const int32_t ok = ParseLevelSource(reinterpret_cast<const char*>(data),
                                        static_cast<int64_t>(size), source, error);
    if (!ok) {
        FUZZ_CHECK(memcmp(&source, &untouched, sizeof source) == 0);
        FUZZ_CHECK(error.reason[0] != '\0' && Printable(error.reason));
        FUZZ_CHECK(error.line >= 0 && error.line <= static_cast<int32_t>(size) + 1);
    } else {
        FUZZ_CHECK(source.world >= 0 && source.world <= 2);
        FUZZ_CHECK(source.levelCount >= 1 && source.levelCount <= LEVEL_PACK_LEVELS);
        FUZZ_CHECK(CountPackLevels(&source.pack.records[0][0], sizeof source.pack) ==
                   source.levelCount);
        for (int32_t n = 0; n < source.levelCount; n++) {
            for (int32_t i = 0; i < CELL_COUNT; i++) {
                const int32_t row = i / GRID_COLUMNS;
                if (row < SOURCE_FIRST_ROW || row > SOURCE_LAST_ROW)
                    FUZZ_CHECK(source.pack.records[n][i] == 0);
            }
            // The oracle is slow under the sanitizers: the first levels of each text.
            if (n < 4) CompareCheck(source.pack.records[n]);
        }

        const int64_t written = WriteLevelSource(source, text, sizeof text, error);
        FUZZ_CHECK(written > 0);
        FUZZ_CHECK(ParseLevelSource(text, written, again, error) == 1);
        FUZZ_CHECK(SameLevels(source, again));
        const int64_t rewritten = WriteLevelSource(again, text2, sizeof text2, error);
        FUZZ_CHECK(rewritten == written && memcmp(text, text2, static_cast<size_t>(written)) == 0);
    }

    // The file path (a bounded read of a regular file) gives the same verdict, and a
    // message that starts with the file's name.
    if (size % 4 == 0) {
        const char* path = FuzzScratchFile(data, size);
        char message[LEVEL_FILE_MESSAGE_CHARS] = "";
        const int32_t fileOk = LoadLevelSourceFile(path, again, message, sizeof message);
        FUZZ_CHECK(fileOk == ok);
        if (!fileOk)
            FUZZ_CHECK(strncmp(message, path, strlen(path)) == 0 && message[strlen(path)] == ':');
        if (fileOk) FUZZ_CHECK(SameLevels(source, again));
    }
    return 0;
}
