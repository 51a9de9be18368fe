// Level files on disk: the player's pack saved whole or not at all, the text exported
// and imported, and every failure told as one line.
#include "levels/level_files.h"  // SaveLevelPack, LoadLevelPackFile, LoadLevelSourceFile, SaveLevelSourceFile

#include <dirent.h>  // opendir, readdir
#include <gtest/gtest.h>
#include <signal.h>        // signal, SIGXFSZ
#include <sys/resource.h>  // setrlimit, RLIMIT_FSIZE
#include <sys/stat.h>      // mkdir
#include <sys/wait.h>      // waitpid
#include <unistd.h>        // fork, _exit

#include <cstdio>   // fopen, fwrite
#include <cstring>  // memset, memcmp, strstr
#include <string>   // std::string
#include <vector>   // std::vector

#include "../temp_dir.h"  // TempDir

namespace {

// Runs the saving and loading of level packs and level texts against real files in a temporary
// folder, checking the return value, the exact message and the data after each call. SetUp copies
// the folder's path into dir, which Path and Entries build on, so neither is of use before it.
// Write plants raw bytes without going through the code under test, which is how the damaged files
// come about. The failure tests keep a copy of the target data and compare it at the end, since a
// refused load must leave it unchanged.
class LevelFiles : public ::testing::Test {
protected:
    TempDir tmp{"korvane-levels"};
    std::string dir;
    void SetUp() override
    {
        ASSERT_FALSE(tmp.path().empty());
        dir = tmp.path();
    }
    // Runs even when an ASSERT has ended the test early, so the folder is removed after a failure
    // too.
    void TearDown() override
    {
        if (!tmp.Remove()) ADD_FAILURE() << "cannot remove " << dir;
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    // Names with a leading dot are left out, which drops "." and ".." along with hidden files.
    // readdir promises no order, so with more than one file only the count is compared. A folder
    // that cannot be opened gives an empty list.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        DIR* d = opendir(dir.c_str());
        if (!d) return names;
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
        return names;
    }
    // A failed ASSERT here returns from this helper only; the calling test runs on.
    void Write(const std::string& name, const std::string& bytes) const
    {
        FILE* f = fopen(Path(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
};

// A pack of two levels with a brick each, the rest end marks.
void TwoLevelPack(LevelPack& pack, uint8_t brick)
{
    // The fill must come first: it puts the end mark in every record, and the two clears then turn
    // records 0 and 1 into empty levels.
    memset(&pack, LEVEL_END_MARKER, sizeof pack);
    memset(pack.records[0], 0, CELL_COUNT);
    memset(pack.records[1], 0, CELL_COUNT);
    // The index is row * GRID_COLUMNS + column: row 5, column 6 gives 5 * 13 + 6 = 71. Rows 5 and
    // 20 both lie within the rows 2..21 that the text export accepts.
    pack.records[0][5 * GRID_COLUMNS + 6] = brick;
    pack.records[1][20 * GRID_COLUMNS] = brick;
}

TEST_F(LevelFiles, APackSavesWholeAndReadsBack)
{
    static LevelPack pack, back;
    TwoLevelPack(pack, 0x21);
    char message[LEVEL_FILE_MESSAGE_CHARS] = "";
    const std::string path = Path("korvane.lv2");
    ASSERT_EQ(SaveLevelPack(path.c_str(), pack, message, sizeof message), 1) << message;
    ASSERT_EQ(LoadLevelPackFile(path.c_str(), back, message, sizeof message), 1) << message;
    EXPECT_EQ(memcmp(&pack, &back, sizeof pack), 0);
    EXPECT_EQ(Entries(), std::vector<std::string>{"korvane.lv2"}) << "no temporary file left";
}

TEST_F(LevelFiles, AFailedPackSaveKeepsTheOldPackAndSaysSo)
{
    static LevelPack old, next, back;
    // The packs differ only in their brick code, enough for the final memcmp to tell which one is
    // on disk.
    TwoLevelPack(old, 0x21);
    TwoLevelPack(next, 0xE4);
    char message[LEVEL_FILE_MESSAGE_CHARS] = "";
    const std::string path = Path("korvane.lv2");
    ASSERT_EQ(SaveLevelPack(path.c_str(), old, message, sizeof message), 1) << message;

    // A folder whose place is taken by a regular file: nothing can be created in it,
    // root or not.
    Write("data", "not a folder");
    const std::string inFile = Path("data/korvane.lv2");
    EXPECT_EQ(SaveLevelPack(inFile.c_str(), next, message, sizeof message), 0);
    EXPECT_EQ(std::string(message),
              inFile + ": cannot write (Not a directory), the old file is kept");

    // The write stops part-way: a child that may write only 1000 bytes per file.
    const pid_t child = fork();
    // The size limit holds for a whole process, so the save runs in a child and the parent can
    // still write files afterwards.
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ kills the process. Ignored, it lets the write fail with an error that
        // SaveLevelPack can report.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        char said[LEVEL_FILE_MESSAGE_CHARS] = "";
        const int32_t saved = SaveLevelPack(path.c_str(), next, said, sizeof said);
        // _exit skips the exit handlers and stdio buffers inherited from the test runner. The exit
        // code carries the verdict: 0 only if the save failed with the expected message.
        _exit(saved == 0 && strstr(said, ": cannot write (File too large), the old file is kept")
                  ? 0
                  : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save was not reported";
    ASSERT_EQ(LoadLevelPackFile(path.c_str(), back, message, sizeof message), 1) << message;
    EXPECT_EQ(memcmp(&old, &back, sizeof old), 0) << "the old pack was changed";
    // The two entries are korvane.lv2 and the regular file "data".
    EXPECT_EQ(Entries().size(), 2u) << "a temporary file was left beside the pack";
}

TEST_F(LevelFiles, APackOfTheWrongSizeIsRefusedWithItsReason)
{
    static LevelPack pack, before;
    TwoLevelPack(pack, 0x21);
    memcpy(&before, &pack, sizeof pack);
    char message[LEVEL_FILE_MESSAGE_CHARS] = "";
    struct Case {
        const char* name;
        size_t size;
        const char* reason;
    };
    const Case cases[] = {
        {"short.lv2", LEVEL_PACK_SIZE - 1, "31199 bytes, a level pack has 31200"},
        {"long.lv2", LEVEL_PACK_SIZE + 1, "longer than a level pack (31200 bytes)"},
        {"empty.lv2", 0, "0 bytes, a level pack has 31200"},
    };
    for (const Case& c : cases) {
        Write(c.name, std::string(c.size, '\0'));
        EXPECT_EQ(LoadLevelPackFile(Path(c.name).c_str(), pack, message, sizeof message), 0)
            << c.name;
        EXPECT_EQ(std::string(message), Path(c.name) + ": " + c.reason);
    }
    // On Linux a folder can be opened for reading and fails only when read, so a successful open
    // proves nothing yet.
    mkdir(Path("folder.lv2").c_str(), 0755);
    EXPECT_EQ(LoadLevelPackFile(Path("folder.lv2").c_str(), pack, message, sizeof message), 0);
    EXPECT_EQ(std::string(message), Path("folder.lv2") + ": cannot read");
    EXPECT_EQ(memcmp(&pack, &before, sizeof pack), 0);
}

TEST_F(LevelFiles, AnExportedTextImportsAsTheSamePack)
{
    static LevelPack pack;
    TwoLevelPack(pack, 0x97);
    static LevelSource out, in;
    LevelSourceFromPack(pack, 2, "custom", out);
    char message[LEVEL_FILE_MESSAGE_CHARS] = "";
    const std::string path = Path("korvane_custom.lvl");
    ASSERT_EQ(SaveLevelSourceFile(path.c_str(), out, message, sizeof message), 1) << message;
    ASSERT_EQ(LoadLevelSourceFile(path.c_str(), in, message, sizeof message), 1) << message;
    EXPECT_EQ(memcmp(&in.pack, &pack, sizeof pack), 0);
    EXPECT_EQ(in.levelCount, 2);
    EXPECT_STREQ(in.titles[1], "Level 2");

    // Refused before anything is written: the file on disk stays as it was.
    out.pack.records[0][0] = 0x21;  // a brick in row 0
    EXPECT_EQ(SaveLevelSourceFile(path.c_str(), out, message, sizeof message), 0);
    EXPECT_EQ(std::string(message),
              path + ": level 1: brick at row 0, column 0 lies outside rows 2..21");
    ASSERT_EQ(LoadLevelSourceFile(path.c_str(), in, message, sizeof message), 1) << message;
    EXPECT_EQ(memcmp(&in.pack, &pack, sizeof pack), 0);
}

TEST_F(LevelFiles, ABadTextIsToldAsFileLineReasonAndLoadsNothing)
{
    static LevelSource source, before;
    // A non-zero pattern makes even a mere clearing of the target show up in the last memcmp,
    // which covers all three failures.
    memset(&source, 0x5A, sizeof source);
    memcpy(&before, &source, sizeof source);
    char message[LEVEL_FILE_MESSAGE_CHARS] = "";
    // The grid row is the fifth line and holds 6 cells instead of 13, hence ":5:" in the message.
    Write("bad.lvl", "world 2 \"custom\"\nlegend . empty\nlevel 1 \"One\"\nnote x\n  2 |......|\n");
    EXPECT_EQ(LoadLevelSourceFile(Path("bad.lvl").c_str(), source, message, sizeof message), 0);
    EXPECT_EQ(std::string(message),
              Path("bad.lvl") + ":5: grid row must hold exactly 13 cells between two |");
    // One byte over the limit, 1048576 + 1.
    Write("big.lvl", std::string(static_cast<size_t>(SOURCE_MAX_BYTES) + 1, '\n'));
    EXPECT_EQ(LoadLevelSourceFile(Path("big.lvl").c_str(), source, message, sizeof message), 0);
    EXPECT_EQ(std::string(message), Path("big.lvl") + ": longer than 1048576 bytes");
    EXPECT_EQ(LoadLevelSourceFile(Path("missing.lvl").c_str(), source, message, sizeof message), 0);
    EXPECT_EQ(std::string(message), Path("missing.lvl") + ": cannot read");
    EXPECT_EQ(memcmp(&source, &before, sizeof source), 0);
}

}  // namespace
