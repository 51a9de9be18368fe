// notices.h — short notices over whatever screen shows, about the player's files: a
// table that did not read, a save that failed, a recording that had to stop. Each
// stands for NOTICE_FRAMES at the top of the canvas, the next one after it; the same
// notice posted again while it waits is not queued twice. The board is pure; the
// dispatcher posts, ticks it once a frame and draws the one shown.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int32_t

struct BitmapFont;

constexpr int32_t NOTICE_FRAMES = 300;        // 5 s at 60 frames a second
constexpr int32_t NOTICE_QUEUE = 4;           // notices waiting at most; more are dropped
constexpr int32_t NOTICE_NAME_CHARS = 64;     // a file name shown under a notice
constexpr int32_t NOTICE_FOLDER_CHARS = 256;  // the folder shown under a file's name
constexpr int32_t NOTICE_TOP = 8;             // canvas y of the first line
// Lines that the bitmap font cannot write (a path's "/" and "_") are drawn in the
// library's font at this size (canvas pixels), kept inside this width.
constexpr int32_t NOTICE_PLAIN_SIZE = 20;
constexpr int32_t NOTICE_PLAIN_WIDTH = 600;

struct Notice {
    int32_t text = -1;                  // TextId of the first line
    int32_t detail = -1;                // TextId of the second line, -1 none
    char name[NOTICE_NAME_CHARS] = {};  // a third line as it is (a file's name), "" none
    // A file just written: its folder, on a line after the detail ("in the folder:"),
    // which then follows the name; "" none.
    char folder[NOTICE_FOLDER_CHARS] = {};
};

struct NoticeBoard {
    Notice queue[NOTICE_QUEUE];
    int32_t count = 0;   // notices queued, the first one shown
    int32_t frames = 0;  // frames the first one has stood
};

// Queues a notice (text, detail or -1, name or null: only the part after the last '/'
// is shown). Returns 0 when it was dropped: the queue is full, or the same notice waits.
int32_t PostNotice(NoticeBoard& board, int32_t text, int32_t detail, const char* name);

// Queues the notice of a file just written at path: text, then the file's name, then
// detail (TextId, -1 none) and the folder, "~" standing for home (HOME, or null) at
// its start. Returns 0 when it was dropped, as PostNotice.
int32_t PostFileNotice(NoticeBoard& board, int32_t text, int32_t detail, const char* path,
                       const char* home);

// The folder of path as a notice shows it: everything before the last '/', "~" for a
// leading home folder, "." for a path without a folder.
void NoticeFolderOf(const char* path, const char* home, char* out, size_t cap);

// Once a frame: the shown notice's time runs, and after NOTICE_FRAMES the next one shows.
void TickNotices(NoticeBoard& board);

// The notice shown now, or null.
const Notice* ShownNotice(const NoticeBoard& board);

// The second line that says why a write failed with err: the disk is full (ENOSPC,
// EDQUOT, EFBIG), no permission (EACCES, EPERM, EROFS), or -1.
int32_t NoticeDetailOfError(int err);

// The shown notice in the canvas (open), each line centred over a dark backing, in
// the player's language; nothing when none is shown.
void DrawNotices(const NoticeBoard& board, const BitmapFont& font);
