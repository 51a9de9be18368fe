// level_source.cpp — parser of the level source text: world line, legend, and one
// titled, annotated 13 x 20 grid per level, turned into level-pack bytes.
#include "level_source.h"

#include <cstdio>   // snprintf
#include <cstring>  // memset, memcpy, strcmp, strlen

namespace {

struct Cursor {
    const char* text;
    int64_t size;
    int64_t pos;
    int32_t line;  // number of the line last taken
};

// Parsing state of the level being read; level 0 means "between levels".
struct OpenLevel {
    int32_t level;
    int32_t rows;     // grid rows read so far
    int32_t ended;
};

int32_t Fail(LevelSourceError& error, int32_t line, const char* reason)
{
    error.line = line;
    snprintf(error.reason, sizeof error.reason, "%s", reason);
    return 0;
}

// Copies the next line (without its end of line and without a ";" comment) into buf.
// Returns 0 at the end of the text.
int32_t NextLine(Cursor& cur, char* buf, int32_t capacity, int32_t& tooLong)
{
    if (cur.pos >= cur.size) return 0;
    cur.line++;
    int32_t n = 0;
    int32_t inComment = 0;
    tooLong = 0;
    while (cur.pos < cur.size && cur.text[cur.pos] != '\n') {
        char ch = cur.text[cur.pos++];
        if (ch == ';') inComment = 1;
        if (inComment || ch == '\r') continue;
        if (n < capacity - 1) buf[n++] = ch;
        else tooLong = 1;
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

// Takes one blank-separated word from s into word; returns the text after it.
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
    if (!rest || *SkipBlanks(rest)) return Fail(error, line, "world line needs a quoted name: world <n> \"<name>\"");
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
    if (type < 0) return Fail(error, line, "unknown brick kind (empty, normal, indestructible, transparent, telepod)");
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

int32_t ParseLevelLine(const char* rest, LevelSource& source, OpenLevel& open, LevelSourceError& error, int32_t line)
{
    if (source.world < 0) return Fail(error, line, "level before the world line");
    if (open.level > 0 && !open.ended) return Fail(error, line, "level starts before the previous one has its end");
    char word[16];
    rest = TakeWord(rest, word, sizeof word);
    const int32_t n = SmallNumber(word);
    if (n < 1 || n > PACK_LEVELS) return Fail(error, line, "level number must be 1..80");
    if (n != source.levelCount + 1) return Fail(error, line, "levels must be numbered 1, 2, 3 ... in order");
    char* title = source.titles[n - 1];
    rest = TakeQuoted(rest, title, SOURCE_TITLE_CHARS + 1);
    if (!rest || *SkipBlanks(rest)) return Fail(error, line, "level line needs a quoted title of 1..48 characters");
    source.levelCount = n;
    open.level = n;
    open.rows = 0;
    open.ended = 0;
    return 1;
}

int32_t ParseGridRow(const char* buf, LevelSource& source, OpenLevel& open, LevelSourceError& error, int32_t line)
{
    if (open.level == 0 || open.ended) return Fail(error, line, "grid row outside a level");
    if (source.noteLines[open.level - 1] == 0) return Fail(error, line, "level needs a note line before its grid");
    if (open.rows >= SOURCE_GRID_ROWS) return Fail(error, line, "more than 20 grid rows (rows 2..21)");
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
    if (rest[width] != '|' || rest[width + 1] != '\0' || width != LEVEL_COLUMNS)
        return Fail(error, line, "grid row must hold exactly 13 cells between two |");
    uint8_t* record = source.pack + (open.level - 1) * LEVEL_CELLS;
    for (int32_t c = 0; c < LEVEL_COLUMNS; c++) {
        const int32_t code = source.legend[static_cast<unsigned char>(rest[c])];
        if (code < 0) {
            char reason[64];
            snprintf(reason, sizeof reason, "character '%c' is not in the legend", rest[c]);
            return Fail(error, line, reason);
        }
        record[row * LEVEL_COLUMNS + c] = static_cast<uint8_t>(code);
    }
    open.rows++;
    return 1;
}

}  // namespace

int32_t ParseLevelSource(const char* text, int64_t size, LevelSource& source, LevelSourceError& error)
{
    memset(&source, 0, sizeof source);
    for (int32_t& code : source.legend) code = -1;
    source.world = -1;
    error.line = 0;
    error.reason[0] = '\0';
    if (!text) return Fail(error, 0, "no text");

    Cursor cur{text, size, 0, 0};
    OpenLevel open{0, 0, 0};
    char buf[256];
    int32_t tooLong = 0;
    while (NextLine(cur, buf, sizeof buf, tooLong)) {
        if (tooLong) return Fail(error, cur.line, "line longer than 255 characters");
        char word[16];
        const char* rest = TakeWord(buf, word, sizeof word);
        if (word[0] == '\0') continue;
        int32_t ok = 1;
        if (strcmp(word, "world") == 0) {
            ok = ParseWorld(rest, source, error, cur.line);
        } else if (strcmp(word, "legend") == 0) {
            if (source.levelCount > 0) return Fail(error, cur.line, "legend after the first level");
            ok = ParseLegend(rest, source, error, cur.line);
        } else if (strcmp(word, "level") == 0) {
            ok = ParseLevelLine(rest, source, open, error, cur.line);
        } else if (strcmp(word, "note") == 0) {
            if (open.level == 0 || open.ended) return Fail(error, cur.line, "note outside a level");
            if (open.rows > 0) return Fail(error, cur.line, "note inside the grid");
            if (*SkipBlanks(rest) == '\0') return Fail(error, cur.line, "empty note");
            source.noteLines[open.level - 1]++;
        } else if (strcmp(word, "end") == 0) {
            if (open.level == 0 || open.ended) return Fail(error, cur.line, "end outside a level");
            if (*SkipBlanks(rest)) return Fail(error, cur.line, "end takes nothing after it");
            if (open.rows != SOURCE_GRID_ROWS) return Fail(error, cur.line, "level ends before its 20 grid rows");
            open.ended = 1;
        } else if (SmallNumber(word) >= 0) {
            ok = ParseGridRow(buf, source, open, error, cur.line);
        } else {
            char reason[64];
            snprintf(reason, sizeof reason, "unknown line starting with '%.20s'", word);
            return Fail(error, cur.line, reason);
        }
        if (!ok) return 0;
    }
    if (source.world < 0) return Fail(error, cur.line, "no world line");
    if (source.levelCount == 0) return Fail(error, cur.line, "no level");
    if (!open.ended) return Fail(error, cur.line, "last level has no end");

    // Records after the last level are end marks through and through.
    memset(source.pack + source.levelCount * LEVEL_CELLS, PACK_END_MARK,
           static_cast<size_t>((PACK_LEVELS - source.levelCount) * LEVEL_CELLS));
    return 1;
}

void FormatSourceError(const char* path, const LevelSourceError& error, char* out, int32_t capacity)
{
    if (!out || capacity <= 0) return;
    snprintf(out, static_cast<size_t>(capacity), "%s:%d: %s", path ? path : "?", static_cast<int>(error.line),
             error.reason);
}
