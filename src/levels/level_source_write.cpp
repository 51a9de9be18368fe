// level_source_write.cpp — writer of the level text, the inverse of the reader: the
// world line, a legend of the bricks the levels use, and each level's title, notes and
// rows 2..21. Everything is checked against what the reader takes back before a byte
// is written, so an export can always be imported again.
#include <cstdarg>  // va_list
#include <cstdio>   // snprintf, vsnprintf
#include <cstring>  // memset, strlen, strchr

#include "levels/level_source.h"

namespace {

int64_t Fail(LevelSourceError& error, const char* reason)
{
    error.line = 0;
    snprintf(error.reason, sizeof error.reason, "%s", reason);
    return -1;
}

// Output buffer that remembers running out of room instead of writing past its end.
struct Out {
    char* text;
    int64_t capacity;
    int64_t size;
    int32_t full;
};

__attribute__((format(printf, 2, 3))) void Put(Out& out, const char* format, ...)
{
    if (out.full) return;
    char line[SOURCE_LINE_CHARS + 64];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0 || n >= static_cast<int>(sizeof line) || out.size + n > out.capacity) {
        out.full = 1;
        return;
    }
    memcpy(out.text + out.size, line, static_cast<size_t>(n));
    out.size += n;
}

int32_t IsEmptyCode(uint8_t code)
{
    return code == 0 || code == LEVEL_END_MARKER;
}

// A code the legend can name: empty, or one of the four kinds with any colour and strength.
int32_t Expressible(uint8_t code)
{
    if (IsEmptyCode(code)) return 1;
    const int32_t type = code & BRICK_TYPE_MASK;
    return type == BRICK_NORMAL || type == BRICK_INDESTRUCTIBLE || type == BRICK_TRANSPARENT ||
           type == BRICK_TELEPOD;
}

int32_t UsableGridChar(int32_t ch)
{
    return ch > ' ' && ch <= '~' && ch != '|' && ch != ';' && ch != '"';
}

// Text the reader gives back as it was: no comment mark, no control byte, and inside
// quotes no quote. Tabs and bytes above 127 (UTF-8) pass.
int32_t PlainText(const char* s, size_t length, int32_t quoted)
{
    for (size_t i = 0; i < length; i++) {
        const unsigned char ch = static_cast<unsigned char>(s[i]);
        if ((quoted && ch == '"') || ch == ';' || ch == 127 || (ch < ' ' && ch != '\t')) return 0;
    }
    return 1;
}

// A quoted text of 1..capacity bytes that the reader takes back unchanged.
int32_t QuotableText(const char* s, size_t capacity)
{
    const size_t length = strnlen(s, capacity + 1);
    return length >= 1 && length <= capacity && PlainText(s, length, 1);
}

// Notes: lines of 1..250 bytes joined by '\n', none beginning or ending with a blank.
int32_t WritableNotes(const char* notes)
{
    const size_t length = strnlen(notes, SOURCE_NOTE_CHARS + 1);
    if (length < 1 || length > static_cast<size_t>(SOURCE_NOTE_CHARS)) return 0;
    size_t start = 0;
    while (start <= length) {
        const char* nl = static_cast<const char*>(memchr(notes + start, '\n', length - start));
        const size_t end = nl ? static_cast<size_t>(nl - notes) : length;
        const size_t n = end - start;
        if (n < 1 || n > static_cast<size_t>(SOURCE_NOTE_LINE_CHARS) ||
            !PlainText(notes + start, n, 0))
            return 0;
        const char first = notes[start], last = notes[end - 1];
        if (first == ' ' || first == '\t' || last == ' ' || last == '\t') return 0;
        start = end + 1;
    }
    return 1;
}

// Sort key of a legend line: empty, then normal, transparent, indestructible, telepod
// bricks, each by strength and then colour (the order of the committed sources).
int32_t LegendOrder(uint8_t code)
{
    if (code == 0) return 0;
    const int32_t type = code & BRICK_TYPE_MASK;
    const int32_t kind = type == BRICK_NORMAL           ? 1
                         : type == BRICK_TRANSPARENT    ? 2
                         : type == BRICK_INDESTRUCTIBLE ? 3
                                                        : 4;
    return kind * 64 + (code & 7) * 4 + (code >> 6);
}

// The character a code gets when the source's legend has none for it: the one the
// committed sources use where there is one, then the first free one of a fixed list.
int32_t PreferredChar(uint8_t code)
{
    const int32_t colour = code >> 6, type = code & BRICK_TYPE_MASK, strength = code & 7;
    if (code == 0) return '.';
    if (type == BRICK_NORMAL && strength == 1) return "abcd"[colour];
    if (type == BRICK_NORMAL && strength == 4) return "ABCD"[colour];
    if (type == BRICK_TRANSPARENT && strength == 1) return "wxyz"[colour];
    if (type == BRICK_INDESTRUCTIBLE && strength == 0) return "#%&$"[colour];
    if (type == BRICK_TELEPOD && strength == 0) return "!@*+"[colour];
    return -1;
}
constexpr char SPARE_CHARS[] =
    "efghijklmnopqrstuvEFGHIJKLMNOPQRSTUVWXYZ0123456789#%&$!@*+.abcdABCDwxyz"
    "'(),-/:<=>?[\\]^_`{}~";
static_assert(sizeof SPARE_CHARS == 92, "every one of the 91 grid characters, once");

const char* KindName(uint8_t code)
{
    switch (code & BRICK_TYPE_MASK) {
    case BRICK_NORMAL: return "normal";
    case BRICK_TRANSPARENT: return "transparent";
    case BRICK_INDESTRUCTIBLE: return "indestructible";
    default: return "telepod";
    }
}

// What a legend line's comment says of the brick, for whoever reads the text.
const char* KindNote(uint8_t code)
{
    const int32_t strength = code & 7;
    switch (code & BRICK_TYPE_MASK) {
    case BRICK_NORMAL:
        return strength == 0 ? "no hit point" : strength == 1 ? "one hit" : "four hits";
    case BRICK_TRANSPARENT:
        return strength == 0 ? "the ball passes through, no hit point" : "the ball passes through";
    case BRICK_INDESTRUCTIBLE: return "never breaks; not needed to finish";
    default: return "sends the ball elsewhere; not needed to finish";
    }
}

struct Legend {
    int32_t charOf[256];  // grid character of each used code, -1 unused
    int32_t used[256];    // the code appears in a level (code 0 always counts)
};

// Gives every code the levels use a character: the source's own where it names that
// code (its lowest such character), then the preferred one, then a spare one.
int64_t BuildLegend(const LevelSource& source, Legend& legend, LevelSourceError& error)
{
    memset(legend.used, 0, sizeof legend.used);
    for (int32_t& ch : legend.charOf) ch = -1;
    legend.used[0] = 1;
    char reason[128];
    for (int32_t n = 0; n < source.levelCount; n++) {
        const uint8_t* record = source.pack.records[n];
        for (int32_t i = 0; i < CELL_COUNT; i++) {
            const uint8_t code = record[i];
            const int32_t row = i / GRID_COLUMNS, column = i % GRID_COLUMNS;
            if (IsEmptyCode(code)) continue;
            if (row < SOURCE_FIRST_ROW || row > SOURCE_LAST_ROW) {
                snprintf(reason, sizeof reason,
                         "level %d: brick at row %d, column %d lies outside rows 2..21",
                         static_cast<int>(n + 1), static_cast<int>(row), static_cast<int>(column));
                return Fail(error, reason);
            }
            if (!Expressible(code)) {
                snprintf(reason, sizeof reason,
                         "level %d: brick code %d at row %d, column %d is of no kind",
                         static_cast<int>(n + 1), static_cast<int>(code), static_cast<int>(row),
                         static_cast<int>(column));
                return Fail(error, reason);
            }
            legend.used[code] = 1;
        }
    }
    int32_t taken[256] = {};
    for (int32_t ch = 0; ch < 256; ch++) {
        const int32_t code = source.legend[ch];
        if (code < 0 || code > 254 || !UsableGridChar(ch) || !legend.used[code] ||
            legend.charOf[code] >= 0)
            continue;
        legend.charOf[code] = ch;
        taken[ch] = 1;
    }
    for (int32_t code = 0; code < 256; code++) {
        if (!legend.used[code] || legend.charOf[code] >= 0) continue;
        int32_t ch = PreferredChar(static_cast<uint8_t>(code));
        if (ch < 0 || taken[ch]) {
            ch = -1;
            for (const char* s = SPARE_CHARS; *s; s++) {
                if (!taken[static_cast<unsigned char>(*s)]) {
                    ch = static_cast<unsigned char>(*s);
                    break;
                }
            }
        }
        if (ch < 0) return Fail(error, "more different bricks than there are grid characters");
        legend.charOf[code] = ch;
        taken[ch] = 1;
    }
    return 0;
}

int64_t CheckTexts(const LevelSource& source, LevelSourceError& error)
{
    if (source.world < 0 || source.world > 2) return Fail(error, "world number must be 0, 1 or 2");
    if (!QuotableText(source.worldName, SOURCE_WORLD_NAME_CHARS))
        return Fail(error,
                    "world name must be 1..31 characters without \" ; or control characters");
    if (source.levelCount < 1 || source.levelCount > LEVEL_PACK_LEVELS)
        return Fail(error, "a text holds 1..80 levels");
    char reason[128];
    for (int32_t n = 0; n < source.levelCount; n++) {
        if (!QuotableText(source.titles[n], SOURCE_TITLE_CHARS)) {
            snprintf(reason, sizeof reason,
                     "level %d: title must be 1..48 characters without \" ; or control characters",
                     static_cast<int>(n + 1));
            return Fail(error, reason);
        }
        if (!WritableNotes(source.notes[n])) {
            snprintf(reason, sizeof reason,
                     "level %d: notes must be lines of 1..250 characters without ; control "
                     "characters or edge blanks",
                     static_cast<int>(n + 1));
            return Fail(error, reason);
        }
    }
    return 0;
}

void WriteLevel(Out& out, const LevelSource& source, const Legend& legend, int32_t n)
{
    Put(out, "level %d \"%s\"\n", static_cast<int>(n + 1), source.titles[n]);
    const char* notes = source.notes[n];
    while (*notes) {
        const char* nl = strchr(notes, '\n');
        const int len = nl ? static_cast<int>(nl - notes) : static_cast<int>(strlen(notes));
        Put(out, "note %.*s\n", len, notes);
        notes += len + (nl ? 1 : 0);
    }
    const uint8_t* record = source.pack.records[n];
    for (int32_t row = SOURCE_FIRST_ROW; row <= SOURCE_LAST_ROW; row++) {
        char cells[GRID_COLUMNS + 1];
        for (int32_t c = 0; c < GRID_COLUMNS; c++) {
            const uint8_t code = record[row * GRID_COLUMNS + c];
            cells[c] = static_cast<char>(legend.charOf[IsEmptyCode(code) ? 0 : code]);
        }
        cells[GRID_COLUMNS] = '\0';
        Put(out, "%3d |%s|\n", static_cast<int>(row), cells);
    }
    Put(out, "end\n\n");
}

}  // namespace

int64_t WriteLevelSource(const LevelSource& source, char* out, int64_t capacity,
                         LevelSourceError& error)
{
    error.line = 0;
    error.reason[0] = '\0';
    if (!out || capacity < 0) return Fail(error, "no room for the text");
    if (CheckTexts(source, error) < 0) return -1;
    Legend legend;
    if (BuildLegend(source, legend, error) < 0) return -1;

    Out text{out, capacity, 0, 0};
    Put(text, "; %s: %d levels of world %d.\n;\n", source.worldName,
        static_cast<int>(source.levelCount), static_cast<int>(source.world));
    Put(text,
        "; Format: \"level <n> \\\"<title>\\\"\", one or more \"note\" lines, then rows 2..21 of "
        "the\n"
        "; 13-column wall as \"<row> |<13 cells>|\", then \"end\". Rows 0 and 1 and rows 22..29\n"
        "; stay empty. Everything after \";\" is a comment.\n\n");
    Put(text, "world %d \"%s\"\n\n", static_cast<int>(source.world), source.worldName);
    Put(text, ";      cell  kind            colour strength\n");
    // Legend lines in the order of LegendOrder: at most 92 codes, sorted by insertion.
    uint8_t order[256];
    int32_t count = 0;
    for (int32_t code = 0; code < 256; code++) {
        if (legend.charOf[code] < 0) continue;
        int32_t k = count++;
        while (k > 0 && LegendOrder(order[k - 1]) > LegendOrder(static_cast<uint8_t>(code))) {
            order[k] = order[k - 1];
            k--;
        }
        order[k] = static_cast<uint8_t>(code);
    }
    for (int32_t k = 0; k < count; k++) {
        const uint8_t code = order[k];
        if (code == 0)
            Put(text, "legend %c     empty                            ; no brick\n",
                legend.charOf[0]);
        else
            Put(text, "legend %c     %-15s %d      %d         ; %s\n", legend.charOf[code],
                KindName(code), static_cast<int>(code >> 6), static_cast<int>(code & 7),
                KindNote(code));
    }
    Put(text, "\n");
    for (int32_t n = 0; n < source.levelCount; n++) WriteLevel(text, source, legend, n);
    if (text.full) return Fail(error, "the text does not fit in its buffer");
    return text.size;
}

void LevelSourceFromPack(const LevelPack& pack, int32_t world, const char* worldName,
                         LevelSource& source)
{
    memset(&source, 0, sizeof source);
    for (int32_t& code : source.legend) code = -1;
    source.world = world;
    snprintf(source.worldName, sizeof source.worldName, "%s", worldName ? worldName : "");
    source.levelCount = CountPackLevels(&pack.records[0][0], sizeof pack);
    for (int32_t n = 0; n < source.levelCount; n++) {
        snprintf(source.titles[n], sizeof source.titles[n], "Level %d", static_cast<int>(n + 1));
        snprintf(source.notes[n], sizeof source.notes[n], "Drawn in the level editor.");
    }
    memcpy(&source.pack, &pack, sizeof pack);
}
