// notices_test.cpp — the notice board: one notice at a time for its five seconds, the
// next after it, the same notice never queued twice, a full queue dropping the rest,
// and the reason a failed write gives.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "render/notices.h"
#include "render/texts.h"  // TEXT_NOTE_*

TEST(Notices, OneAtATimeForItsFramesThenTheNext)
{
    NoticeBoard board;
    EXPECT_EQ(ShownNotice(board), nullptr);
    EXPECT_EQ(PostNotice(board, TEXT_NOTE_SCORES_MOVED, TEXT_NOTE_KEPT_AS,
                         "/home/ann/.local/share/korvane/korvane.scr.bad-1"),
              1);
    EXPECT_EQ(PostNotice(board, TEXT_NOTE_SETTINGS_KEPT, -1, nullptr), 1);
    EXPECT_EQ(PostNotice(board, TEXT_NOTE_SETTINGS_KEPT, -1, nullptr), 0)
        << "the same notice waits already";
    ASSERT_NE(ShownNotice(board), nullptr);
    EXPECT_EQ(ShownNotice(board)->text, TEXT_NOTE_SCORES_MOVED);
    EXPECT_EQ(std::string(ShownNotice(board)->name), "korvane.scr.bad-1")
        << "the name without its folder";
    for (int32_t f = 1; f < NOTICE_FRAMES; f++) TickNotices(board);
    EXPECT_EQ(ShownNotice(board)->text, TEXT_NOTE_SCORES_MOVED) << "gone a frame early";
    TickNotices(board);
    EXPECT_EQ(ShownNotice(board)->text, TEXT_NOTE_SETTINGS_KEPT);
    EXPECT_EQ(ShownNotice(board)->name[0], '\0');
    for (int32_t f = 0; f < NOTICE_FRAMES; f++) TickNotices(board);
    EXPECT_EQ(ShownNotice(board), nullptr);
    // Shown and gone: the same notice may come again.
    EXPECT_EQ(PostNotice(board, TEXT_NOTE_SETTINGS_KEPT, -1, nullptr), 1);
}

TEST(Notices, AFullQueueDropsWhatComesAfter)
{
    NoticeBoard board;
    const int32_t texts[] = {TEXT_NOTE_SCORES_MOVED, TEXT_NOTE_SCORES_KEPT, TEXT_NOTE_SETTINGS_KEPT,
                             TEXT_NOTE_SCORES_NOT_SAVED, TEXT_NOTE_RECORDING_STOPPED};
    int32_t queued = 0;
    for (int32_t t : texts) queued += PostNotice(board, t, -1, nullptr);
    EXPECT_EQ(queued, NOTICE_QUEUE);
    EXPECT_EQ(board.queue[NOTICE_QUEUE - 1].text, texts[NOTICE_QUEUE - 1]);
}

TEST(Notices, AFailedWriteSaysWhyInThePlayersWords)
{
    const struct {
        int err;
        int32_t detail;
    } cases[] = {{ENOSPC, TEXT_NOTE_DISK_FULL},
                 {EFBIG, TEXT_NOTE_DISK_FULL},
                 {EDQUOT, TEXT_NOTE_DISK_FULL},
                 {EACCES, TEXT_NOTE_NO_PERMISSION},
                 {EPERM, TEXT_NOTE_NO_PERMISSION},
                 {EROFS, TEXT_NOTE_NO_PERMISSION},
                 {EIO, -1},
                 {0, -1}};
    for (const auto& c : cases) EXPECT_EQ(NoticeDetailOfError(c.err), c.detail) << c.err;
}

// A file just written (a recording, an export): its name and its folder, home as "~".
TEST(Notices, AFileJustWrittenShowsItsNameAndFolder)
{
    struct Case {
        const char* path;
        const char* home;
        const char* name;
        const char* folder;
    } cases[] = {
        {"/home/ann/Pictures/korvane/kv_20270103_125959.gif", "/home/ann", "kv_20270103_125959.gif",
         "~/Pictures/korvane"},
        {"/home/ann/kv.gif", "/home/ann", "kv.gif", "~"},
        {"/home/annette/kv.gif", "/home/ann", "kv.gif", "/home/annette"},  // not ann's home
        {"/opt/korvane/kv.gif", nullptr, "kv.gif", "/opt/korvane"},
        {"/kv.gif", "/", "kv.gif", "/"},  // "/" as home names no folder of its own
        {"kv.gif", "/home/ann", "kv.gif", "."},
    };
    for (const Case& c : cases) {
        NoticeBoard board;
        EXPECT_EQ(PostFileNotice(board, TEXT_NOTE_GIF_SAVED, TEXT_NOTE_IN_FOLDER, c.path, c.home),
                  1);
        const Notice* n = ShownNotice(board);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->text, TEXT_NOTE_GIF_SAVED);
        EXPECT_EQ(n->detail, TEXT_NOTE_IN_FOLDER);
        EXPECT_EQ(std::string(n->name), c.name) << c.path;
        EXPECT_EQ(std::string(n->folder), c.folder) << c.path;
    }
    // Two recordings of the same name in two folders are two notices; the same file twice
    // is one.
    NoticeBoard board;
    EXPECT_EQ(PostFileNotice(board, TEXT_NOTE_GIF_SAVED, -1, "/a/kv.gif", nullptr), 1);
    EXPECT_EQ(PostFileNotice(board, TEXT_NOTE_GIF_SAVED, -1, "/b/kv.gif", nullptr), 1);
    EXPECT_EQ(PostFileNotice(board, TEXT_NOTE_GIF_SAVED, -1, "/b/kv.gif", nullptr), 0);
    EXPECT_EQ(board.count, 2);
}
