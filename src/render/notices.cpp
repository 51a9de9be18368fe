// notices.cpp — the notice board and its drawing (see notices.h).
#include "render/notices.h"

#include <cerrno>   // ENOSPC, EDQUOT, EFBIG, EACCES, EPERM, EROFS
#include <cstdio>   // snprintf
#include <cstring>  // strrchr, strcmp

#include "raylib.h"              // DrawRectangle, Color
#include "render/bitmap_font.h"  // BitmapFont, DrawBitmapText, MeasureBitmapText, FONT_GLYPH_HEIGHT
#include "render/texts.h"        // LocalText

namespace {
constexpr int32_t NOTICE_LINE_GAP = 4;  // pixels between two lines' backings
constexpr Color NOTICE_BACKING = {0, 0, 0, 200};
constexpr Color NOTICE_COLOUR = {255, 214, 120, 255};

int32_t SameNotice(const Notice& a, const Notice& b)
{
    return (a.text == b.text && a.detail == b.detail && strcmp(a.name, b.name) == 0) ? 1 : 0;
}

void DrawLine(const BitmapFont& font, const char* text, int y)
{
    const int w = MeasureBitmapText(font, text);
    const int x = 320 - w / 2;
    DrawRectangle(x - 6, y - 3, w + 12, FONT_GLYPH_HEIGHT + 6, NOTICE_BACKING);
    DrawBitmapText(font, text, x, y, NOTICE_COLOUR);
}
}  // namespace

int32_t PostNotice(NoticeBoard& board, int32_t text, int32_t detail, const char* name)
{
    Notice n;
    n.text = text;
    n.detail = detail;
    if (name != nullptr) {
        const char* slash = strrchr(name, '/');
        snprintf(n.name, sizeof n.name, "%s", slash ? slash + 1 : name);
    }
    for (int32_t i = 0; i < board.count; i++) {
        if (SameNotice(board.queue[i], n)) return 0;
    }
    if (board.count >= NOTICE_QUEUE) return 0;
    board.queue[board.count++] = n;
    return 1;
}

void TickNotices(NoticeBoard& board)
{
    if (board.count == 0) return;
    if (++board.frames < NOTICE_FRAMES) return;
    for (int32_t i = 1; i < board.count; i++) board.queue[i - 1] = board.queue[i];
    board.count--;
    board.frames = 0;
}

const Notice* ShownNotice(const NoticeBoard& board)
{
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
    int y = NOTICE_TOP + 3;
    DrawLine(font, LocalText(n->text), y);
    if (n->detail >= 0) DrawLine(font, LocalText(n->detail), y += step);
    if (n->name[0] != '\0') DrawLine(font, n->name, y += step);
}
