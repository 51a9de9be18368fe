// gif_recorder_test.cpp — starting, stopping and finishing recordings without a window:
// the file name from the local time, the header, the log lines, a name that cannot be created.
#include <gtest/gtest.h>

#include <algorithm>  // std::count

#include <sys/stat.h>  // mkdir

#include <cstdarg>  // va_list
#include <ctime>    // time, localtime_r
#include <string>   // std::string
#include <vector>   // std::vector

#include "gif_test_util.h"          // TempDir, ReadFile
#include "raylib.h"                 // SetTraceLogCallback, SetTraceLogLevel
#include "recorder/gif_encoder.h"   // GIF_HEADER_SIZE
#include "recorder/gif_recorder.h"  // the recorder under test

namespace {

// Drives a recorder through start, stop and finish in a fresh temp directory, then checks its
// fields, the captured log and the bytes on disk. Log text reaches the tests through this shared
// list: KeepLog appends to it while raylib logs, and the fixture empties it before each test so
// that exact entry counts hold. File names depend on the clock, so tests rebuild them with NameAt
// and allow for the second changing.
std::vector<std::pair<int, std::string>> g_log;

void KeepLog(int level, const char* text, va_list args)
{
    char line[512];
    vsnprintf(line, sizeof(line), text, args);
    g_log.push_back({level, line});
}

std::string NameAt(time_t t)
{
    struct tm local = {};
    localtime_r(&t, &local);
    char name[64];
    snprintf(name, sizeof(name), "kv_%04d%02d%02d_%02d%02d%02d.gif", local.tm_year + 1900,
             local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return name;
}

// Each test runs in its own empty working directory, with the library log captured.
class GifRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(tmp.path().empty());
        dir = tmp.path();
        ASSERT_TRUE(tmp.EnterAndRemember());
        g_log.clear();
        SetTraceLogLevel(LOG_INFO);
        SetTraceLogCallback(KeepLog);
    }
    void TearDown() override
    {
        SetTraceLogCallback(nullptr);
        if (!tmp.Remove()) ADD_FAILURE() << "cannot remove " << dir;
    }
    TempDir tmp{"korvane-gif"};
    std::string dir;
};

}  // namespace

TEST_F(GifRecorderTest, ToggleStartsAndStopsANamedFile)
{
    GifRecorder rec;
    rec.frameCount = 17;  // left over from an earlier recording
    rec.phase = 1;
    time_t before = time(nullptr);
    ToggleGifRecording(rec);
    time_t after = time(nullptr);

    std::string name = rec.fileName;
    EXPECT_TRUE(name == NameAt(before) || name == NameAt(after)) << name;
    EXPECT_EQ(rec.recording, 1);
    EXPECT_EQ(rec.frameCount, 0);
    EXPECT_EQ(rec.phase, 0);
    EXPECT_EQ(rec.firstFrame, 1);
    EXPECT_TRUE(rec.file);
    EXPECT_TRUE(rec.lastImage);
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0].first, LOG_INFO);
    EXPECT_EQ(g_log[0].second, "GIF: recording → " + name);

    std::vector<uint8_t> px = giftest::GameLikeFrame(50, 60);
    ASSERT_EQ(WriteGifFrame(rec, px.data(), 640, 480, 3, 8), 1);
    rec.frameCount = 1;
    ToggleGifRecording(rec);
    EXPECT_EQ(rec.recording, 0);
    EXPECT_FALSE(rec.file);
    EXPECT_FALSE(rec.lastImage);
    ASSERT_EQ(g_log.size(), 2u);
    EXPECT_EQ(g_log[1].first, LOG_INFO);
    EXPECT_EQ(g_log[1].second, "GIF: stopped (1 frames → " + name + ")");

    std::vector<uint8_t> file = giftest::ReadFile(dir + "/" + name);
    ASSERT_GT(file.size(), size_t(GIF_HEADER_SIZE + 800));
    EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "GIF89a");
    EXPECT_EQ(file.back(), 0x3B);
    std::string cmd = "/usr/bin/python3 " KORVANE_SOURCE_DIR "/tests/tools/gif_check.py " + dir +
                      "/" + name + " > /dev/null";
    EXPECT_EQ(system(cmd.c_str()), 0);
}

TEST_F(GifRecorderTest, AFolderThatCannotHoldTheFileLeavesRecorderIdle)
{
    const std::string missing = dir + "/no/such/folder";
    GifRecorder rec;
    rec.folder = missing.c_str();
    ToggleGifRecording(rec);
    EXPECT_EQ(rec.recording, 0);
    EXPECT_FALSE(rec.file);
    EXPECT_FALSE(rec.lastImage);
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0].first, LOG_WARNING);
    EXPECT_EQ(g_log[0].second, std::string("GIF: failed to create ") + rec.fileName);
    // No folder at all (an installed game without HOME): nothing is made, and it says why.
    GifRecorder none;
    none.noFolder = 1;
    g_log.clear();
    ToggleGifRecording(none);
    EXPECT_EQ(none.recording, 0);
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_NE(g_log[0].second.find("nothing recorded"), std::string::npos) << g_log[0].second;
    EXPECT_EQ(giftest::ReadFile(dir + "/" + none.fileName).size(), 0u);
}

TEST_F(GifRecorderTest, TwoRecordingsInOneSecondNeverShareAFile)
{
    // Names of the coming seconds already taken (a second copy of the game recording):
    // each recording gets a name of its own and leaves the others' files alone.
    const time_t now = time(nullptr);
    for (int s = 0; s < 3; s++)
        giftest::WriteBytes(dir + "/" + NameAt(now + s), {'k', 'e', 'e', 'p'});
    GifRecorder rec;
    std::vector<std::string> names;
    for (int k = 0; k < 2; k++) {
        ToggleGifRecording(rec);
        ASSERT_EQ(rec.recording, 1);
        names.push_back(rec.fileName);
        ToggleGifRecording(rec);
    }
    EXPECT_NE(names[0], names[1]);
    for (const std::string& name : names) {
        // "kv_DATE_TIME_N.gif": numbered on, since every plain name was taken.
        EXPECT_EQ(std::count(name.begin(), name.end(), '_'), 3) << name;
        EXPECT_EQ(giftest::ReadFile(dir + "/" + name).back(), 0x3B) << name;
    }
    for (int s = 0; s < 3; s++)
        EXPECT_EQ(giftest::ReadFile(dir + "/" + NameAt(now + s)).size(), 4u);
}

TEST_F(GifRecorderTest, FinishClosesSilentlyAndIsHarmlessWhenIdle)
{
    GifRecorder idle;
    FinishGifRecording(idle);
    EXPECT_EQ(idle.recording, 0);

    GifRecorder rec;
    ToggleGifRecording(rec);
    ASSERT_EQ(rec.recording, 1);
    g_log.clear();
    FinishGifRecording(rec);
    EXPECT_EQ(rec.recording, 0);
    EXPECT_FALSE(rec.file);
    EXPECT_FALSE(rec.lastImage);
    EXPECT_TRUE(g_log.empty());
    std::vector<uint8_t> file = giftest::ReadFile(dir + "/" + rec.fileName);
    ASSERT_EQ(file.size(), size_t(GIF_HEADER_SIZE + 1));
    EXPECT_EQ(file.back(), 0x3B);
}

// The recorder's images come 30 a second: their delays go 3, 3, 4 and add up to the time
// recorded (a minute is 6000 hundredths, not 900 * 3 = 2700 per 30 s), from 0 at every start.
TEST_F(GifRecorderTest, DelaysAddUpToTheTimeRecorded)
{
    GifRecorder rec;
    rec.imagesGiven = 5;  // left over from an earlier recording
    ToggleGifRecording(rec);
    ASSERT_EQ(rec.recording, 1);
    std::vector<int32_t> first;
    for (int k = 0; k < 6; k++) first.push_back(NextGifImageDelay(rec));
    EXPECT_EQ(first, (std::vector<int32_t>{3, 3, 4, 3, 3, 4}));
    int64_t total = 0;
    for (const int32_t d : first) total += d;
    for (int k = 6; k < 1800; k++) total += NextGifImageDelay(rec);
    EXPECT_EQ(total, 6000);  // 1800 images: 60 s
    ToggleGifRecording(rec);
    ToggleGifRecording(rec);  // the next recording starts over
    EXPECT_EQ(NextGifImageDelay(rec), 3);
    EXPECT_EQ(NextGifImageDelay(rec), 3);
    EXPECT_EQ(NextGifImageDelay(rec), 4);
    ToggleGifRecording(rec);
}
