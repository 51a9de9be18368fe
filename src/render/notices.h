// notices.h — short notices over whatever screen shows, about the player's files: a
// table that did not read, a save that failed, a recording that had to stop. Each
// stands for NOTICE_FRAMES at the top of the canvas, the next one after it; the same
// notice posted again while it waits is not queued twice. The board is pure; the
// dispatcher posts, ticks it once a frame and draws the one shown.
#pragma once

#include <cstdint>  // int32_t

struct BitmapFont;

constexpr int32_t NOTICE_FRAMES = 300;     // 5 s at 60 frames a second
constexpr int32_t NOTICE_QUEUE = 4;        // notices waiting at most; more are dropped
constexpr int32_t NOTICE_NAME_CHARS = 48;  // a file name shown under a notice
constexpr int32_t NOTICE_TOP = 8;          // canvas y of the first line

struct Notice {
    int32_t text = -1;                  // TextId of the first line
    int32_t detail = -1;                // TextId of the second line, -1 none
    char name[NOTICE_NAME_CHARS] = {};  // a third line as it is (a file's name), "" none
};

struct NoticeBoard {
    Notice queue[NOTICE_QUEUE];
    int32_t count = 0;   // notices queued, the first one shown
    int32_t frames = 0;  // frames the first one has stood
};

// Queues a notice (text, detail or -1, name or null: only the part after the last '/'
// is shown). Returns 0 when it was dropped: the queue is full, or the same notice waits.
int32_t PostNotice(NoticeBoard& board, int32_t text, int32_t detail, const char* name);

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
