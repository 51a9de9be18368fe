// notices.cpp — the notice board and its drawing (see notices.h).
#include "render/notices.h"

#include <cerrno>   // ENOSPC, EDQUOT, EFBIG, EACCES, EPERM, EROFS
#include <cstdio>   // snprintf
#include <cstring>  // strrchr, strcmp, strncmp, strlen

#include "raylib.h"              // DrawRectangle, DrawText, MeasureText, Color
#include "render/bitmap_font.h"  // BitmapFont, DrawBitmapText, MeasureBitmapText, FONT_GLYPH_HEIGHT
#include "render/texts.h"        // LocalText

namespace {
constexpr int32_t NOTICE_LINE_GAP = 4;  // pixels between two lines' backings
constexpr Color NOTICE_BACKING = {0, 0, 0, 200};
constexpr Color NOTICE_COLOUR = {255, 214, 120, 255};

int32_t SameNotice(const Notice& a, const Notice& b)
{
    // Names and folders are compared as stored, already cut to their buffers, so two long names
    // alike in their first 63 bytes count as one notice.
    return (a.text == b.text && a.detail == b.detail && strcmp(a.name, b.name) == 0 &&
            strcmp(a.folder, b.folder) == 0)
               ? 1
               : 0;
}

// 1 when the bitmap font has a glyph for every character of text.
int32_t FontWrites(const char* text)
{
    // DecodeUtf8 reports the bytes it read in length, so a multi-byte character is looked up once.
    // Spaces pass without a lookup.
    for (const char* s = text; *s != '\0';) {
        int32_t length = 1;
        const uint32_t cp = DecodeUtf8(s, &length);
        if (cp != ' ' && FontGlyphIndexOfCodePoint(cp) < 0) return 0;
        s += length;
    }
    return 1;
}

// A line in the library's font, its start cut off ("...") until it fits the width.
void DrawPlainLine(const char* text, int y)
{
    const char* shown = text;
    // Holds the three dots, a folder of up to 255 bytes and the terminator: 259 of the 260 bytes.
    char cut[NOTICE_FOLDER_CHARS + 4];
    // Each pass drops one character and measures again with the dots in front. The test for the
    // end stops the loop even if the dots alone were too wide.
    while (MeasureText(shown, NOTICE_PLAIN_SIZE) > NOTICE_PLAIN_WIDTH && *text != '\0') {
        text++;
        while ((*text & 0xC0) == 0x80) text++;  // a whole UTF-8 character at a time
        snprintf(cut, sizeof cut, "...%s", text);
        shown = cut;
    }
    const int w = MeasureText(shown, NOTICE_PLAIN_SIZE);
    const int x = 320 - w / 2;
    // The backing takes the bitmap font's height, not this font's, so both kinds of line fill
    // equal boxes and DrawNotices can use one step.
    DrawRectangle(x - 6, y - 3, w + 12, FONT_GLYPH_HEIGHT + 6, NOTICE_BACKING);
    DrawText(shown, x, y + (FONT_GLYPH_HEIGHT - NOTICE_PLAIN_SIZE) / 2, NOTICE_PLAIN_SIZE,
             NOTICE_COLOUR);
}

void DrawLine(const BitmapFont& font, const char* text, int y)
{
    // One missing glyph sends the whole line to the library's font; the two are not mixed within a
    // line.
    if (!FontWrites(text)) {
        DrawPlainLine(text, y);
        return;
    }
    const int w = MeasureBitmapText(font, text);
    const int x = 320 - w / 2;
    DrawRectangle(x - 6, y - 3, w + 12, FONT_GLYPH_HEIGHT + 6, NOTICE_BACKING);
    DrawBitmapText(font, text, x, y, NOTICE_COLOUR);
}

int32_t Queue(NoticeBoard& board, const Notice& n)
{
    // The search includes the notice on show, and a repeat does not restart its time.
    for (int32_t i = 0; i < board.count; i++) {
        if (SameNotice(board.queue[i], n)) return 0;
    }
    if (board.count >= NOTICE_QUEUE) return 0;
    board.queue[board.count++] = n;
    return 1;
}
}  // namespace

void NoticeFolderOf(const char* path, const char* home, char* out, size_t cap)
{
    const char* slash = strrchr(path, '/');
    if (slash == nullptr) {
        snprintf(out, cap, ".");
        return;
    }
    const int length = slash == path ? 1 : (int)(slash - path);  // "/x": the root
    const size_t homeLength = home != nullptr ? strlen(home) : 0;
    // The character after the prefix must end a folder name, so home "/home/me" does not match
    // "/home/me2/a". The last test keeps the precision below from going negative, which printf
    // would treat as no limit.
    if (homeLength > 1 && strncmp(path, home, homeLength) == 0 &&
        (path[homeLength] == '/' || path[homeLength] == '\0') && (int)homeLength <= length) {
        // For "/home/me/rec/a.gif" and home "/home/me", length is 12 and homeLength 8, so the four
        // characters "/rec" follow the "~". A file directly in home gives "~" alone.
        snprintf(out, cap, "~%.*s", length - (int)homeLength, path + homeLength);
        return;
    }
    snprintf(out, cap, "%.*s", length, path);
}

int32_t PostFileNotice(NoticeBoard& board, int32_t text, int32_t detail, const char* path,
                       const char* home)
{
    Notice n;
    n.text = text;
    n.detail = detail;
    const char* slash = strrchr(path, '/');
    snprintf(n.name, sizeof n.name, "%s", slash ? slash + 1 : path);
    // The folder is never empty here ("." at the least), and that is what makes DrawNotices choose
    // the layout for a written file.
    NoticeFolderOf(path, home, n.folder, sizeof n.folder);
    return Queue(board, n);
}

int32_t PostNotice(NoticeBoard& board, int32_t text, int32_t detail, const char* name)
{
    Notice n;
    n.text = text;
    n.detail = detail;
    // With a null name the field keeps its default "", and no name line is drawn.
    if (name != nullptr) {
        const char* slash = strrchr(name, '/');
        snprintf(n.name, sizeof n.name, "%s", slash ? slash + 1 : name);
    }
    return Queue(board, n);
}

void TickNotices(NoticeBoard& board)
{
    if (board.count == 0) return;
    if (++board.frames < NOTICE_FRAMES) return;
    // Moving the rest down keeps the shown notice at index 0. The count of frames restarts so that
    // the next one gets its full time.
    for (int32_t i = 1; i < board.count; i++) board.queue[i - 1] = board.queue[i];
    board.count--;
    board.frames = 0;
}

const Notice* ShownNotice(const NoticeBoard& board)
{
    // The pointer leads into the board itself: after a tick that shifts the queue, the same
    // address holds the next notice.
    return board.count > 0 ? &board.queue[0] : nullptr;
}

int32_t NoticeDetailOfError(int err)
{
    if (err == ENOSPC || err == EFBIG
#ifdef EDQUOT
        || err == EDQUOT
#endif
    )
        return TEXT_NOTE_DISK_FULL;
    if (err == EACCES || err == EPERM || err == EROFS) return TEXT_NOTE_NO_PERMISSION;
    return -1;
}

void DrawNotices(const NoticeBoard& board, const BitmapFont& font)
{
    const Notice* n = ShownNotice(board);
    if (n == nullptr || n->text < 0) return;
    const int step = FONT_GLYPH_HEIGHT + 6 + NOTICE_LINE_GAP;
    // The backing starts 3 pixels above the text, so its top edge lies exactly at NOTICE_TOP.
    int y = NOTICE_TOP + 3;
    DrawLine(font, LocalText(n->text), y);
    if (n->folder[0] != '\0') {
        // A file just written: its name, then where it lies.
        if (n->name[0] != '\0') DrawLine(font, n->name, y += step);
        // y advances only when a line is drawn, so an absent one leaves no gap.
        if (n->detail >= 0) DrawLine(font, LocalText(n->detail), y += step);
        DrawLine(font, n->folder, y += step);
        return;
    }
    if (n->detail >= 0) DrawLine(font, LocalText(n->detail), y += step);
    if (n->name[0] != '\0') DrawLine(font, n->name, y += step);
}
