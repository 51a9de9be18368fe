// custom_levels.cpp — the player's world: pack and looks files, and the level text.
#include "levels/custom_levels.h"

#include <cerrno>   // errno
#include <cstdarg>  // va_list
#include <cstdio>   // snprintf, vsnprintf, sscanf
#include <cstdlib>  // free
#include <cstring>  // memset, memcpy, strlen, strnlen, strcmp, strchr, strerror

#include "content/file_io.h"     // OpenRegularFile, WriteFileAtomically
#include "levels/level_files.h"  // LoadLevelPackFile, SaveLevelPack, level text files

namespace {

// Writes the text, cut to capacity, when the caller gave a buffer, and returns 0 in either case,
// so a failing function can report and fail in one statement: return Say(...).
__attribute__((format(printf, 3, 4))) int32_t Say(char* message, int32_t capacity,
                                                  const char* format, ...)
{
    va_list args;
    va_start(args, format);
    if (message && capacity > 0) vsnprintf(message, static_cast<size_t>(capacity), format, args);
    va_end(args);
    return 0;
}

// Indexed by CustomLevelLook.sheet. The same words are written into the notes on export and
// matched by LookFromNotes on import, so changing one makes older level texts lose their sheet.
const char* const SHEET_NAMES[CUSTOM_SHEETS] = {"space", "arcade"};

// The picture and sheet of a note "picture <n> sheet <name>" anywhere in a level's
// notes; 0 when there is none.
int32_t LookFromNotes(const char* notes, CustomLevelLook& look)
{
    // Goes through the notes line by line. A line that does not start with the pattern, or names a
    // picture out of range or an unknown sheet, is passed over, and the first good one wins:
    // "picture 1 sheet arcade" gives picture 1, sheet 1.
    for (const char* line = notes; line && *line;) {
        int picture = 0;
        char sheet[16] = {};
        if (sscanf(line, "picture %d sheet %15s", &picture, sheet) == 2 && picture >= 1 &&
            picture <= CUSTOM_PICTURES) {
            for (int32_t s = 0; s < CUSTOM_SHEETS; s++) {
                if (strcmp(sheet, SHEET_NAMES[s]) == 0) {
                    look.picture = picture;
                    look.sheet = s;
                    return 1;
                }
            }
        }
        line = strchr(line, '\n');
        if (line) line++;
    }
    return 0;
}

}  // namespace

CustomLevelLook DefaultLevelLook(int32_t n)
{
    CustomLevelLook look;
    // Pictures count from 1 and repeat: level CUSTOM_PICTURES + 1 gets picture 1 again. A number
    // below 1 gets picture 1 too.
    look.picture = (n < 1 ? 0 : (n - 1) % CUSTOM_PICTURES) + 1;
    look.sheet = 0;
    snprintf(look.title, sizeof look.title, "level %d", static_cast<int>(n));
    return look;
}

void ClearCustomWorld(CustomWorld& world)
{
    world.levelCount = 0;
    // Filled with the end marker rather than 0, because 0 is an empty cell of a real level.
    memset(&world.pack, LEVEL_END_MARKER, sizeof world.pack);
    for (int32_t n = 0; n < LEVEL_PACK_LEVELS; n++) world.looks[n] = DefaultLevelLook(n + 1);
}

int32_t IsTitleChar(char c)
{
    if (c == '\0') return 0;
    for (const char* a = FONT_TITLE_ALPHABET; *a; a++)
        if (*a == c) return 1;
    return 0;
}

// Lowers A to Z first and then drops what the title font lacks. Only kept characters count towards
// the limit, so dropped ones do not shorten the title. A null text gives an empty title.
void CleanTitle(const char* text, char out[CUSTOM_TITLE_CHARS + 1])
{
    int32_t n = 0;
    for (const char* p = text ? text : ""; *p && n < CUSTOM_TITLE_CHARS; p++) {
        char c = *p;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (IsTitleChar(c)) out[n++] = c;
    }
    out[n] = '\0';
}

int32_t LooksFromBytes(const uint8_t* bytes, size_t size, CustomLevelLook looks[LEVEL_PACK_LEVELS])
{
    // The defaults go in before the size check, so the caller has usable looks even when 0 is
    // returned.
    for (int32_t n = 0; n < LEVEL_PACK_LEVELS; n++) looks[n] = DefaultLevelLook(n + 1);
    if (bytes == nullptr || size != static_cast<size_t>(CUSTOM_LOOKS_SIZE)) return 0;
    for (int32_t n = 0; n < LEVEL_PACK_LEVELS; n++) {
        const uint8_t* r = bytes + n * CUSTOM_LOOK_RECORD;
        CustomLevelLook& look = looks[n];
        // Each field is judged alone: a picture byte of 0 in the third record leaves level 3 its
        // default picture, while its sheet and title are still taken.
        if (r[0] >= 1 && r[0] <= CUSTOM_PICTURES) look.picture = r[0];
        if (r[1] < CUSTOM_SHEETS) look.sheet = r[1];
        char title[CUSTOM_TITLE_CHARS + 1] = {};  // the record's title need not end in a zero byte
        memcpy(title, r + 2, CUSTOM_TITLE_CHARS);
        // Replaces the default title even when nothing is left of it, so an empty title stays
        // empty.
        CleanTitle(title, look.title);
    }
    return 1;
}

void LooksToBytes(const CustomLevelLook looks[LEVEL_PACK_LEVELS], uint8_t bytes[CUSTOM_LOOKS_SIZE])
{
    memset(bytes, 0, CUSTOM_LOOKS_SIZE);
    for (int32_t n = 0; n < LEVEL_PACK_LEVELS; n++) {
        uint8_t* r = bytes + n * CUSTOM_LOOK_RECORD;
        r[0] = static_cast<uint8_t>(looks[n].picture);
        r[1] = static_cast<uint8_t>(looks[n].sheet);
        // A title of full length is stored without a zero byte; shorter ones are padded by the
        // memset above.
        memcpy(r + 2, looks[n].title, strnlen(looks[n].title, CUSTOM_TITLE_CHARS));
    }
}

// Returns 1 for a missing pack as well as for a loaded one. On 0 the world is empty and the
// message says why.
int32_t LoadCustomWorld(const char* packPath, const char* looksPath, CustomWorld& world,
                        char* message, int32_t capacity)
{
    ClearCustomWorld(world);
    if (message && capacity > 0) message[0] = '\0';
    // Opened once just to tell a missing or unreadable pack from one with bad contents, since only
    // the last may be moved aside below.
    FILE* probe = OpenRegularFile(packPath, "rb");
    if (probe == nullptr) {
        if (errno == ENOENT) return 1;  // no pack yet: an empty world
        // There but not readable: left as it is (a save over it is refused too).
        return Say(message, capacity, "%s: cannot be read (%s): left as it is", packPath,
                   errno == EPERM ? "not a regular file" : strerror(errno));
    }
    fclose(probe);
    // Read no further than a pack's size: a file of any other size is refused with it,
    // and moved aside, so that the player can get it back and F2 makes a new pack.
    if (!LoadLevelPackFile(packPath, world.pack, message, capacity)) {
        ClearCustomWorld(world);
        char moved[4160];
        if (MoveFileAside(packPath, moved, sizeof moved) && message != nullptr) {
            // Appends to the loader's message; when no room is left the size passed is 0 and
            // snprintf writes nothing.
            const size_t used = strlen(message);
            snprintf(
                message + used,
                static_cast<size_t>(capacity) > used ? static_cast<size_t>(capacity) - used : 0,
                "; kept as %s", moved);
        }
        return 0;
    }
    size_t size = 0;
    world.levelCount = CountPackLevels(&world.pack.records[0][0], sizeof world.pack);
    uint8_t* looks = ReadWholeFile(looksPath, &size);
    // A missing looks file, or one of the wrong size, does not fail the load: the levels keep
    // their default looks.
    if (looks != nullptr) LooksFromBytes(looks, size, world.looks);
    free(looks);
    return 1;
}

int32_t SaveCustomWorld(const char* packPath, const char* looksPath, const CustomWorld& world,
                        char* message, int32_t capacity)
{
    // The pack goes first: if it cannot be saved, the looks file is not touched.
    if (!SaveLevelPack(packPath, world.pack, message, capacity)) return 0;
    uint8_t bytes[CUSTOM_LOOKS_SIZE];
    LooksToBytes(world.looks, bytes);
    if (!WriteFileAtomically(looksPath, bytes, sizeof bytes))
        return Say(message, capacity, "%s: cannot be written (%s)", looksPath,
                   WriteFailureReason(errno));
    return 1;
}

void CustomWorldToSource(const CustomWorld& world, LevelSource& source)
{
    LevelSourceFromPack(world.pack, static_cast<int32_t>(CUSTOM_WORLD), "custom", source);
    for (int32_t n = 0; n < source.levelCount; n++) {
        const CustomLevelLook& look = world.looks[n];
        snprintf(source.titles[n], sizeof source.titles[n], "%s",
                 look.title[0] ? look.title : "untitled");
        // Must keep the form that LookFromNotes parses, or an exported world comes back with
        // default looks. A sheet other than 1 is written as "space", which keeps the index inside
        // SHEET_NAMES.
        snprintf(source.notes[n], sizeof source.notes[n], "picture %d sheet %s",
                 static_cast<int>(look.picture), SHEET_NAMES[look.sheet == 1 ? 1 : 0]);
    }
}

int32_t CustomWorldFromSource(const LevelSource& source, CustomWorld& world, char* message,
                              int32_t capacity)
{
    // Every level is checked before anything is built. Cells run row by row, so i / GRID_COLUMNS
    // is the row.
    for (int32_t n = 0; n < source.levelCount; n++) {
        for (int32_t i = 0; i < LEVEL_RECORD_SIZE; i++) {
            const int32_t row = i / GRID_COLUMNS;
            const uint8_t code = source.pack.records[n][i];
            if ((row < SOURCE_FIRST_ROW || row > SOURCE_LAST_ROW) && code != 0 &&
                code != LEVEL_END_MARKER)
                return Say(message, capacity, "level %d: a brick in row %d, outside rows 2..21",
                           static_cast<int>(n + 1), static_cast<int>(row));
        }
    }
    // Built aside and copied to world only at the end, so a refused source leaves the player's
    // world as it was.
    CustomWorld read;
    ClearCustomWorld(read);
    read.levelCount = source.levelCount;
    for (int32_t n = 0; n < source.levelCount; n++) {
        // Rows the editor never shows are empty cells (the reader may give 255 there).
        for (int32_t i = 0; i < LEVEL_RECORD_SIZE; i++) {
            const uint8_t code = source.pack.records[n][i];
            read.pack.records[n][i] = code == LEVEL_END_MARKER ? 0 : code;
        }
        CustomLevelLook look = DefaultLevelLook(n + 1);
        // Overwrites the default picture and sheet only if a valid note is found, so its result
        // needs no check.
        LookFromNotes(source.notes[n], look);
        CleanTitle(source.titles[n], look.title);
        read.looks[n] = look;
    }
    world = read;
    return 1;
}

int32_t ExportCustomWorld(const char* path, const CustomWorld& world, char* message,
                          int32_t capacity)
{
    if (world.levelCount < 1) return Say(message, capacity, "%s: no level to export", path);
    static LevelSource source;  // 70 kB: kept off the stack
    CustomWorldToSource(world, source);
    return SaveLevelSourceFile(path, source, message, capacity);
}

int32_t ImportCustomWorld(const char* path, CustomWorld& world, char* message, int32_t capacity)
{
    static LevelSource source;
    if (!LoadLevelSourceFile(path, source, message, capacity)) return 0;
    // A buffer of its own, because the reason is then formatted into message behind the path, and
    // the two must not overlap.
    char reason[LEVEL_FILE_MESSAGE_CHARS];
    if (!CustomWorldFromSource(source, world, reason, sizeof reason))
        return Say(message, capacity, "%s: %s", path, reason);
    return 1;
}

CustomLevelLook ReadLevelLook(const char* looksPath, int32_t n)
{
    if (n < 1 || n > LEVEL_PACK_LEVELS) return DefaultLevelLook(n);
    static CustomLevelLook looks[LEVEL_PACK_LEVELS];  // 2.9 kB: kept off the stack
    size_t size = 0;
    uint8_t* bytes = ReadWholeFile(looksPath, &size);
    // With no file, bytes is null and the call just fills in the defaults, so the level still gets
    // a look.
    LooksFromBytes(bytes, bytes ? size : 0, looks);
    free(bytes);
    return looks[n - 1];
}
