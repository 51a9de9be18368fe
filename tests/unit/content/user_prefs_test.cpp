// user_prefs_test.cpp — the two-byte volume file: clamps, short files, atomic saves.
#include "content/user_prefs.h"

#include <gtest/gtest.h>
#include <signal.h>        // signal, SIGXFSZ
#include <sys/resource.h>  // setrlimit, RLIMIT_FSIZE
#include <sys/stat.h>      // mkdir
#include <sys/wait.h>      // waitpid
#include <unistd.h>        // fork, _exit

#include <vector>

#include "test_files.h"

namespace {

// Runs loads and saves on real files in the scratch folder, while WriteBytes and ReadBytes go
// around the code under test, so each direction is checked against raw bytes. Outputs hold known
// values before a load, which shows whether the load wrote them. Entries shows whether a save left
// anything beside k.usr.
class UserPrefsFile : public ScratchDir {};

TEST_F(UserPrefsFile, LoadClampsAndIgnoresShortFiles)
{
    struct {
        std::vector<uint8_t> bytes;
        int32_t ok, music, sfx;
    } cases[] = {
        {{0, 0}, 1, 0, 0},         {{200, 65}, 1, 64, 64}, {{64, 63}, 1, 64, 63},
        {{10, 20, 30}, 1, 10, 20}, {{10}, 0, 32, 64},      {{}, 0, 32, 64},
    };
    for (const auto& c : cases) {
        WriteBytes(Path("k.usr"), c.bytes);
        // Set again for each case: the one-byte and empty files expect 32 and 64 back, so a failed
        // load must not touch its outputs.
        int32_t music = 32, sfx = 64;
        EXPECT_EQ(LoadUserPrefs(&music, &sfx, Path("k.usr").c_str()), c.ok) << c.bytes.size();
        EXPECT_EQ(music, c.music);
        EXPECT_EQ(sfx, c.sfx);
    }
    int32_t music = 32, sfx = 64;
    EXPECT_EQ(LoadUserPrefs(&music, &sfx, Path("missing").c_str()), 0);
    EXPECT_EQ(LoadUserPrefs(&music, &sfx, dir.c_str()), 0);  // a folder
    EXPECT_EQ(LoadUserPrefs(nullptr, &sfx, Path("k.usr").c_str()), 0);
    EXPECT_EQ(LoadUserPrefs(&music, nullptr, Path("k.usr").c_str()), 0);
    EXPECT_EQ(LoadUserPrefs(&music, &sfx, nullptr), 0);
    EXPECT_EQ(music, 32);
    EXPECT_EQ(sfx, 64);
}

TEST_F(UserPrefsFile, SaveLimitsEachValueAndRoundTrips)
{
    struct {
        int32_t music, sfx;
        uint8_t b0, b1;
    } cases[] = {
        {70, 64, 64, 64},
        {-3, 0, 0, 0},
        {17, 200, 17, 64},
        {32, 64, 32, 64},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(SaveUserPrefs(c.music, c.sfx, Path("k.usr").c_str()), 1);
        EXPECT_EQ(ReadBytes(Path("k.usr")), (std::vector<uint8_t>{c.b0, c.b1}));
        // -1 lies outside the stored range 0 to 64, so a match proves that the load wrote both
        // values.
        int32_t music = -1, sfx = -1;
        EXPECT_EQ(LoadUserPrefs(&music, &sfx, Path("k.usr").c_str()), 1);
        EXPECT_EQ(music, c.b0);
        EXPECT_EQ(sfx, c.b1);
    }
    EXPECT_EQ(SaveUserPrefs(1, 2, nullptr), 0);
    // The folder nodata is never created, so this save has nowhere to write.
    EXPECT_EQ(SaveUserPrefs(1, 2, Path("nodata/k.usr").c_str()), 0);
    EXPECT_EQ(Entries(), std::vector<std::string>{"k.usr"});
}

TEST_F(UserPrefsFile, AWriteThatFailsPartWayLeavesTheOldFileWhole)
{
    const std::string path = Path("k.usr");
    ASSERT_EQ(SaveUserPrefs(5, 6, path.c_str()), 1);
    // The size limit goes into a child process, because it would otherwise hold for later writes
    // of the whole test run.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // One byte per file: the second volume cannot be written.
        signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the
        // child.
        struct rlimit limit = {1, 1};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The exit code carries the result to the parent; _exit skips the exit handlers and stream
        // buffers copied from it.
        _exit(SaveUserPrefs(40, 50, path.c_str()) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save did not report 0";
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{5, 6}));
    EXPECT_EQ(Entries(), std::vector<std::string>{"k.usr"});
}

}  // namespace
