// level_source.cpp — reader of the level text: world line, legend, and one titled,
// annotated 13 x 20 grid per level, turned into level-pack bytes. The text may come
// from outside (a player's file), so every line is bounded and checked, and nothing
// reaches the caller's record until the whole text has been read.
#include "levels/level_source.h"

#include <cstdio>   // snprintf
#include <cstdlib>  // calloc, free
#include <cstring>  // memset, memcpy, strcmp, strlen

namespace {

struct Cursor {
    const char* text;
    int64_t size;
    int64_t pos;
    int32_t line;  // number of the line last taken
};

// Reading state of the level being read; level 0 means "between levels".
struct OpenLevel {
    int32_t level;
    int32_t rows;  // grid rows read so far
    int32_t ended;
};

// What NextLine found wrong with a line, besides its text.
struct LineFault {
    int32_t tooLong;
    int32_t control;  // first control byte of the line, -1 when none
};

int32_t Fail(LevelSourceError& error, int32_t line, const char* reason)
{
    error.line = line;
    snprintf(error.reason, sizeof error.reason, "%s", reason);
    return 0;
}

// A byte as it may appear in a message drawn with the game's font: printable ASCII as
// it is, anything else as '?'.
char Shown(char ch)
{
    return ch >= ' ' && ch <= '~' ? ch : '?';
}

// Copies the next line (without its end of line and without a ";" comment) into buf.
// A '\r' is taken as part of the line end only right before '\n' or the end of the
// text; any other byte below 32, and 127, is a control byte. Returns 0 at the end.
int32_t NextLine(Cursor& cur, char* buf, int32_t capacity, LineFault& fault)
{
    if (cur.pos >= cur.size) return 0;
    cur.line++;
    int32_t n = 0;
    int32_t inComment = 0;
    fault.tooLong = 0;
    fault.control = -1;
    while (cur.pos < cur.size && cur.text[cur.pos] != '\n') {
        const unsigned char ch = static_cast<unsigned char>(cur.text[cur.pos++]);
        if (ch == '\r' && (cur.pos == cur.size || cur.text[cur.pos] == '\n')) continue;
        if ((ch < ' ' && ch != '\t') || ch == 127) {
            if (fault.control < 0) fault.control = ch;
            continue;
        }
        if (ch == ';') inComment = 1;
        if (inComment) continue;
        if (n < capacity - 1)
            buf[n++] = static_cast<char>(ch);
        else
            fault.tooLong = 1;
    }
    if (cur.pos < cur.size) cur.pos++;  // the '\n'
    while (n > 0 && (buf[n - 1] == ' ' || buf[n - 1] == '\t')) n--;
    buf[n] = '\0';
    return 1;
}

const char* SkipBlanks(const char* s)
{
    while (*s == ' ' || *s == '\t') s++;
    return s;
}

// Takes one blank-separated word from s into word (cut to capacity - 1 bytes, which
// then never equals a shorter keyword); returns the text after it.
const char* TakeWord(const char* s, char* word, int32_t capacity)
{
    s = SkipBlanks(s);
    int32_t n = 0;
    while (*s && *s != ' ' && *s != '\t') {
        if (n < capacity - 1) word[n++] = *s;
        s++;
    }
    word[n] = '\0';
    return s;
}

// A whole decimal number of one to three digits; -1 when word is not one.
int32_t SmallNumber(const char* word)
{
    int32_t len = static_cast<int32_t>(strlen(word));
    if (len < 1 || len > 3) return -1;
    int32_t v = 0;
    for (int32_t i = 0; i < len; i++) {
        if (word[i] < '0' || word[i] > '9') return -1;
        v = v * 10 + (word[i] - '0');
    }
    return v;
}

// Reads a quoted text "..." from s into out; returns the text after the closing quote or
// nothing when the quotes are missing or the text is empty or too long.
const char* TakeQuoted(const char* s, char* out, int32_t capacity)
{
    s = SkipBlanks(s);
    if (*s != '"') return nullptr;
    s++;
    int32_t n = 0;
    while (*s && *s != '"') {
        if (n >= capacity - 1) return nullptr;
        out[n++] = *s++;
    }
    if (*s != '"' || n == 0) return nullptr;
    out[n] = '\0';
    return s + 1;
}

int32_t KindType(const char* kind)
{
    if (strcmp(kind, "normal") == 0) return BRICK_NORMAL;
    if (strcmp(kind, "indestructible") == 0) return BRICK_INDESTRUCTIBLE;
    if (strcmp(kind, "transparent") == 0) return BRICK_TRANSPARENT;
    if (strcmp(kind, "telepod") == 0) return BRICK_TELEPOD;
    if (strcmp(kind, "empty") == 0) return 0;
    return -1;
}

// A grid character must be visible and must not clash with the row frame or a comment.
int32_t UsableGridChar(char ch)
{
    return ch > ' ' && ch <= '~' && ch != '|' && ch != ';' && ch != '"';
}

int32_t ParseWorld(const char* rest, LevelSource& source, LevelSourceError& error, int32_t line)
{
    if (source.world >= 0) return Fail(error, line, "second world line");
    char word[16];
    rest = TakeWord(rest, word, sizeof word);
    int32_t w = SmallNumber(word);
    if (w < 0 || w > 2) return Fail(error, line, "world number must be 0, 1 or 2");
    rest = TakeQuoted(rest, source.worldName, sizeof source.worldName);
    if (!rest || *SkipBlanks(rest))
        return Fail(error, line, "world line needs a quoted name of 1..31 characters");
    source.world = w;
    return 1;
}

int32_t ParseLegend(const char* rest, LevelSource& source, LevelSourceError& error, int32_t line)
{
    char mark[8], kind[24], colourWord[8], strengthWord[8], extra[8];
    rest = TakeWord(rest, mark, sizeof mark);
    if (strlen(mark) != 1 || !UsableGridChar(mark[0]))
        return Fail(error, line, "legend needs one visible character (not | ; or \")");
    const unsigned char ch = static_cast<unsigned char>(mark[0]);
    if (source.legend[ch] >= 0) return Fail(error, line, "legend character defined twice");
    rest = TakeWord(rest, kind, sizeof kind);
    const int32_t type = KindType(kind);
    if (type < 0)
        return Fail(error, line,
                    "unknown brick kind (empty, normal, indestructible, transparent, telepod)");
    if (type == 0) {
        TakeWord(rest, extra, sizeof extra);
        if (extra[0]) return Fail(error, line, "an empty cell takes no colour or strength");
        source.legend[ch] = 0;
        return 1;
    }
    rest = TakeWord(rest, colourWord, sizeof colourWord);
    rest = TakeWord(rest, strengthWord, sizeof strengthWord);
    TakeWord(rest, extra, sizeof extra);
    const int32_t colour = SmallNumber(colourWord);
    const int32_t strength = SmallNumber(strengthWord);
    if (colour < 0 || colour > 3) return Fail(error, line, "colour must be 0..3");
    if (strength < 0 || strength > 7) return Fail(error, line, "strength must be 0..7");
    if (extra[0]) return Fail(error, line, "legend line has extra words");
    source.legend[ch] = BrickCode(colour, type, strength);
    return 1;
}

int32_t ParseLevelLine(const char* rest, LevelSource& source, OpenLevel& open,
                       LevelSourceError& error, int32_t line)
{
    if (source.world < 0) return Fail(error, line, "level before the world line");
    if (open.level > 0 && !open.ended)
        return Fail(error, line, "level starts before the previous one has its end");
    char word[16];
    rest = TakeWord(rest, word, sizeof word);
    const int32_t n = SmallNumber(word);
    if (n < 1 || n > LEVEL_PACK_LEVELS) return Fail(error, line, "level number must be 1..80");
    if (n != source.levelCount + 1)
        return Fail(error, line, "levels must be numbered 1, 2, 3 ... in order");
    char* title = source.titles[n - 1];
    rest = TakeQuoted(rest, title, SOURCE_TITLE_CHARS + 1);
    if (!rest || *SkipBlanks(rest))
        return Fail(error, line, "level line needs a quoted title of 1..48 characters");
    source.levelCount = n;
    open.level = n;
    open.rows = 0;
    open.ended = 0;
    return 1;
}

int32_t ParseNote(const char* rest, LevelSource& source, const OpenLevel& open,
                  LevelSourceError& error, int32_t line)
{
    if (open.level == 0 || open.ended) return Fail(error, line, "note outside a level");
    if (open.rows > 0) return Fail(error, line, "note inside the grid");
    const char* text = SkipBlanks(rest);
    if (*text == '\0') return Fail(error, line, "empty note");
    char* notes = source.notes[open.level - 1];
    const size_t have = strlen(notes);
    const size_t add = strlen(text) + (have > 0 ? 1 : 0);
    if (have + add > static_cast<size_t>(SOURCE_NOTE_CHARS))
        return Fail(error, line, "notes of one level longer than 500 characters");
    if (have > 0) notes[have] = '\n';
    memcpy(notes + have + (have > 0 ? 1 : 0), text, strlen(text) + 1);
    return 1;
}

int32_t ParseEnd(const char* rest, OpenLevel& open, LevelSourceError& error, int32_t line)
{
    if (open.level == 0 || open.ended) return Fail(error, line, "end outside a level");
    if (*SkipBlanks(rest)) return Fail(error, line, "end takes nothing after it");
    if (open.rows != SOURCE_GRID_ROWS)
        return Fail(error, line, "level ends before its 20 grid rows");
    open.ended = 1;
    return 1;
}

int32_t ParseGridRow(const char* buf, LevelSource& source, OpenLevel& open, LevelSourceError& error,
                     int32_t line)
{
    if (open.level == 0 || open.ended) return Fail(error, line, "grid row outside a level");
    if (source.notes[open.level - 1][0] == '\0')
        return Fail(error, line, "level needs a note line before its grid");
    if (open.rows >= SOURCE_GRID_ROWS)
        return Fail(error, line, "more than 20 grid rows (rows 2..21)");
    char word[16];
    const char* rest = TakeWord(buf, word, sizeof word);
    const int32_t row = SmallNumber(word);
    const int32_t expected = SOURCE_FIRST_ROW + open.rows;
    if (row != expected) {
        char reason[64];
        snprintf(reason, sizeof reason, "expected grid row %d", static_cast<int>(expected));
        return Fail(error, line, reason);
    }
    rest = SkipBlanks(rest);
    if (*rest != '|') return Fail(error, line, "grid row must be framed as |<13 cells>|");
    rest++;
    int32_t width = 0;
    while (rest[width] && rest[width] != '|') width++;
    if (rest[width] != '|' || rest[width + 1] != '\0' || width != GRID_COLUMNS)
        return Fail(error, line, "grid row must hold exactly 13 cells between two |");
    uint8_t* record = source.pack.records[open.level - 1];
    for (int32_t c = 0; c < GRID_COLUMNS; c++) {
        const int32_t code = source.legend[static_cast<unsigned char>(rest[c])];
        if (code < 0) {
            char reason[64];
            snprintf(reason, sizeof reason, "character '%c' is not in the legend", Shown(rest[c]));
            return Fail(error, line, reason);
        }
        record[row * GRID_COLUMNS + c] = static_cast<uint8_t>(code);
    }
    open.rows++;
    return 1;
}

// One line, already stripped of its comment and trailing blanks.
int32_t ParseLine(const char* buf, LevelSource& source, OpenLevel& open, LevelSourceError& error,
                  int32_t line)
{
    char word[16];
    const char* rest = TakeWord(buf, word, sizeof word);
    if (word[0] == '\0') return 1;
    if (strcmp(word, "world") == 0) return ParseWorld(rest, source, error, line);
    if (strcmp(word, "legend") == 0) {
        if (source.levelCount > 0) return Fail(error, line, "legend after the first level");
        return ParseLegend(rest, source, error, line);
    }
    if (strcmp(word, "level") == 0) return ParseLevelLine(rest, source, open, error, line);
    if (strcmp(word, "note") == 0) return ParseNote(rest, source, open, error, line);
    if (strcmp(word, "end") == 0) return ParseEnd(rest, open, error, line);
    if (SmallNumber(word) >= 0) return ParseGridRow(buf, source, open, error, line);
    char shown[21];
    int32_t n = 0;
    for (; word[n] && n < 20; n++) shown[n] = Shown(word[n]);
    shown[n] = '\0';
    char reason[64];
    snprintf(reason, sizeof reason, "unknown line starting with '%s'", shown);
    return Fail(error, line, reason);
}

// The whole text into source, which starts cleared; 0 with error on the first fault.
int32_t ParseInto(const char* text, int64_t size, LevelSource& source, LevelSourceError& error)
{
    for (int32_t& code : source.legend) code = -1;
    source.world = -1;

    Cursor cur{text, size, 0, 0};
    // A byte-order mark, as some text editors write one, is not part of the first line.
    if (size >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0) cur.pos = 3;
    OpenLevel open{0, 0, 0};
    char buf[SOURCE_LINE_CHARS + 1];
    LineFault fault{};
    while (NextLine(cur, buf, sizeof buf, fault)) {
        if (fault.control >= 0) {
            char reason[64];
            snprintf(reason, sizeof reason, "control character 0x%02X in the line",
                     static_cast<unsigned>(fault.control));
            return Fail(error, cur.line, reason);
        }
        if (fault.tooLong) return Fail(error, cur.line, "line longer than 255 characters");
        if (!ParseLine(buf, source, open, error, cur.line)) return 0;
    }
    if (source.world < 0) return Fail(error, cur.line, "no world line");
    if (source.levelCount == 0) return Fail(error, cur.line, "no level");
    if (!open.ended) return Fail(error, cur.line, "last level has no end");

    // Records after the last level are end marks through and through.
    for (int32_t n = source.levelCount; n < LEVEL_PACK_LEVELS; n++)
        memset(source.pack.records[n], LEVEL_END_MARKER, sizeof source.pack.records[n]);
    return 1;
}

}  // namespace

int32_t ParseLevelSource(const char* text, int64_t size, LevelSource& source,
                         LevelSourceError& error)
{
    error.line = 0;
    error.reason[0] = '\0';
    if (!text || size < 0) return Fail(error, 0, "no text");
    if (size > SOURCE_MAX_BYTES) return Fail(error, 0, "text longer than 1048576 bytes");
    // About 76 KB: too big for the stack of every caller, and only cleared memory
    // keeps the unused titles and notes of the scratch record empty.
    LevelSource* scratch = static_cast<LevelSource*>(calloc(1, sizeof(LevelSource)));
    if (!scratch) return Fail(error, 0, "out of memory");
    const int32_t ok = ParseInto(text, size, *scratch, error);
    if (ok) memcpy(&source, scratch, sizeof source);
    free(scratch);
    return ok;
}

void FormatSourceError(const char* path, const LevelSourceError& error, char* out, int32_t capacity)
{
    if (!out || capacity <= 0) return;
    if (error.line > 0)
        snprintf(out, static_cast<size_t>(capacity), "%s:%d: %s", path ? path : "?",
                 static_cast<int>(error.line), error.reason);
    else
        snprintf(out, static_cast<size_t>(capacity), "%s: %s", path ? path : "?", error.reason);
}
