// file_io_test.cpp — the file primitives: what an atomic save may replace, the same-file
// check of the tools, bounded reads, free names for recordings, stale temporary files
// and a file-size limit that fails a save instead of killing the process.
#include <fcntl.h>          // open
#include <signal.h>         // SIGXFSZ
#include <sys/resource.h>   // setrlimit, RLIMIT_FSIZE
#include <sys/stat.h>       // mkfifo, mknod, makedev
#include <sys/sysmacros.h>  // makedev
#include <sys/wait.h>       // waitpid, WIFEXITED
#include <unistd.h>         // symlink, link, fork, ftruncate

#include <algorithm>  // std::sort
#include <cerrno>
#include <cstdlib>

#include "content/file_io.h"
#include "test_files.h"

namespace {

class FileIo : public ScratchDir {};

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<uint8_t> kNew = {'n', 'e', 'w', '!'};

int32_t Save(const std::string& path)
{
    return WriteFileAtomically(path.c_str(), kNew.data(), kNew.size());
}

std::string LinkTarget(const std::string& path)
{
    char buf[4096];
    const ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
    if (n < 0) return "";
    buf[n] = '\0';
    return buf;
}

TEST_F(FileIo, AtomicWriteReplacesOnlyRegularFilesAndWritesThroughLinks)
{
    // Nothing there, or a regular file: the new bytes.
    EXPECT_EQ(Save(Path("fresh")), 1);
    EXPECT_EQ(ReadBytes(Path("fresh")), kNew);
    WriteBytes(Path("regular"), kOld);
    EXPECT_EQ(Save(Path("regular")), 1);
    EXPECT_EQ(ReadBytes(Path("regular")), kNew);

    // A FIFO, a device node and a folder stay what they are.
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
    errno = 0;
    EXPECT_EQ(Save(Path("fifo")), 0);
    EXPECT_EQ(errno, EPERM);
    struct stat st;
    ASSERT_EQ(lstat(Path("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_STREQ(WriteFailureReason(EPERM), "not a regular file");

    if (mknod(Path("device").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {  // a full-disk device
        EXPECT_EQ(Save(Path("device")), 0);
        ASSERT_EQ(lstat(Path("device").c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device node was replaced";
    }
    ASSERT_EQ(mkdir(Path("folder").c_str(), 0755), 0);
    errno = 0;
    EXPECT_EQ(Save(Path("folder")), 0);
    EXPECT_EQ(errno, EISDIR);

    // A link: the file it names gets the bytes, the link stays a link.
    WriteBytes(Path("real"), kOld);
    ASSERT_EQ(symlink("real", Path("link").c_str()), 0);
    EXPECT_EQ(Save(Path("link")), 1);
    EXPECT_EQ(LinkTarget(Path("link")), "real");
    EXPECT_EQ(ReadBytes(Path("real")), kNew);
    // A link to nothing is refused, not replaced by a file.
    ASSERT_EQ(symlink("nowhere/at/all", Path("dangling").c_str()), 0);
    EXPECT_EQ(Save(Path("dangling")), 0);
    EXPECT_EQ(LinkTarget(Path("dangling")), "nowhere/at/all");

    // No temporary file is left by any of them.
    for (const std::string& name : Entries())
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(FileIo, SameFileSeesThroughLinksAndHardLinks)
{
    WriteBytes(Path("a"), kOld);
    WriteBytes(Path("b"), kOld);
    ASSERT_EQ(symlink(Path("a").c_str(), Path("soft").c_str()), 0);
    ASSERT_EQ(link(Path("a").c_str(), Path("hard").c_str()), 0);
    struct Case {
        const char* x;
        const char* y;
        int32_t same;
    } cases[] = {
        {"a", "a", 1}, {"a", "soft", 1}, {"hard", "a", 1}, {"a", "b", 0}, {"a", "missing", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(SameFile(Path(c.x).c_str(), Path(c.y).c_str()), c.same) << c.x << " " << c.y;
}

TEST_F(FileIo, BoundedReadLooksAtTheSizeFirst)
{
    WriteBytes(Path("small"), kNew);
    size_t size = 0;
    uint8_t* bytes = ReadFileBounded(Path("small").c_str(), &size, 4);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 4u);
    free(bytes);
    errno = 0;
    EXPECT_EQ(ReadFileBounded(Path("small").c_str(), &size, 3), nullptr);
    EXPECT_EQ(errno, EFBIG);

    // A sparse 2 GB file is refused without being read (it would take seconds and 2 GB).
    const int fd = open(Path("huge").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 2LL * 1024 * 1024 * 1024), 0);
    close(fd);
    errno = 0;
    EXPECT_EQ(ReadFileBounded(Path("huge").c_str(), &size, 16u << 20), nullptr);
    EXPECT_EQ(errno, EFBIG);
    errno = 0;
    EXPECT_EQ(ReadFileBounded(Path("missing").c_str(), &size, 100), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileIo, FreeNamesNeverTakeAnExistingFile)
{
    const std::string stem = Path("kv_20270103_101500");
    WriteBytes(stem + ".gif", kOld);
    char name[4096];
    FILE* second = CreateFileWithFreeName(name, sizeof name, stem.c_str(), "gif");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::string(name), stem + "_2.gif");
    FILE* third = CreateFileWithFreeName(name, sizeof name, stem.c_str(), "gif");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(std::string(name), stem + "_3.gif");
    fclose(second);
    fclose(third);
    EXPECT_EQ(ReadBytes(stem + ".gif"), kOld);
    char tiny[8];
    EXPECT_EQ(CreateFileWithFreeName(tiny, sizeof tiny, stem.c_str(), "gif"), nullptr);
}

TEST_F(FileIo, StaleTemporaryFilesGoThoseOfRunningProcessesStay)
{
    // The pid of a process that has ended.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string dead = "korvane.scr." + std::to_string(child) + ".tmp";
    const std::string mine = "korvane.ini." + std::to_string(getpid()) + ".tmp";
    for (const char* keep : {"notes.tmp", "korvane.scr", "x.12ab.tmp"})
        WriteBytes(Path(keep), kOld);
    WriteBytes(Path(dead), kOld);
    WriteBytes(Path(mine), kOld);
    EXPECT_EQ(RemoveStaleTempFiles(dir.c_str()), 1);
    std::vector<std::string> left = Entries();
    std::sort(left.begin(), left.end());
    const std::vector<std::string> expected = {"korvane.ini." + std::to_string(getpid()) + ".tmp",
                                               "korvane.scr", "notes.tmp", "x.12ab.tmp"};
    EXPECT_EQ(left, expected);
}

TEST_F(FileIo, AFileSizeLimitFailsTheSaveInsteadOfKillingTheProcess)
{
    WriteBytes(Path("scores"), kOld);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        IgnoreFileSizeSignal();
        struct rlimit limit = {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::vector<uint8_t> big(5000, 'x');
        const int ok = WriteFileAtomically(Path("scores").c_str(), big.data(), big.size());
        _exit(ok == 0 && errno == EFBIG ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status))
        << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(Path("scores")), kOld);
    for (const std::string& name : Entries())
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

}  // namespace
