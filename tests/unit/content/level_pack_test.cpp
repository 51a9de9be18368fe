// level_pack_test.cpp — pack sizes, the end marker, the two pack names and the count cache.
#include "content/level_pack.h"

#include <gtest/gtest.h>
#include <sys/stat.h>  // mkdir, chmod
#include <unistd.h>    // chdir

#include <cstring>  // memset
#include <vector>

#include "test_files.h"

namespace {

// A full-size pack whose record n - 1 is filled with n (so records are told apart),
// with the end marker at the first byte of record `levels` (none when levels is 80).
std::vector<uint8_t> MakePack(int levels, size_t size = LEVEL_PACK_SIZE)
{
    std::vector<uint8_t> pack(size, 0);
    for (size_t i = 0; i < size; ++i) pack[i] = static_cast<uint8_t>(i / LEVEL_RECORD_SIZE + 1);
    if (levels < LEVEL_PACK_LEVELS && static_cast<size_t>(levels * LEVEL_RECORD_SIZE) < size) {
        pack[levels * LEVEL_RECORD_SIZE] = LEVEL_END_MARKER;
    }
    return pack;
}

class LevelPackFiles : public ScratchDir {
protected:
    void SetUp() override
    {
        ScratchDir::SetUp();
        ASSERT_EQ(chdir(dir.c_str()), 0);
        ASSERT_EQ(mkdir("assets", 0755), 0);
        ASSERT_EQ(mkdir("assets/levels", 0755), 0);
        ResetLevelCounts();
    }
    void TearDown() override
    {
        ResetLevelCounts();
        ScratchDir::TearDown();
    }
};

TEST(LevelPack, PackNames)
{
    char name[64];
    LevelPackName(name, sizeof name, 1, 1);
    EXPECT_STREQ(name, "assets/levels/Korvane.lv1");
    LevelPackName(name, sizeof name, 0, 2);
    EXPECT_STREQ(name, "assets/levels/korvane.lv0");
    LevelPackName(name, 8, 2, 1);  // cut, still terminated
    EXPECT_STREQ(name, "assets/");
}

TEST(LevelPack, CountsRecordsUpToTheEndMarker)
{
    struct {
        int levels;
        size_t size;
        int32_t count;
    } cases[] = {
        {80, LEVEL_PACK_SIZE, 80},
        {0, LEVEL_PACK_SIZE, 0},
        {1, LEVEL_PACK_SIZE, 1},
        {79, LEVEL_PACK_SIZE, 79},
        {80, LEVEL_PACK_SIZE - 1, 0},
        {80, LEVEL_PACK_SIZE + 1, 0},
        {80, 0, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> pack = MakePack(c.levels, c.size);
        EXPECT_EQ(CountPackLevels(pack.data(), pack.size()), c.count) << c.levels << " " << c.size;
    }
    // 255 anywhere but the first byte of a record is an empty cell, not an end.
    std::vector<uint8_t> pack = MakePack(80);
    pack[1] = 255;
    pack[5 * LEVEL_RECORD_SIZE + 389] = 255;
    EXPECT_EQ(CountPackLevels(pack.data(), pack.size()), 80);
}

TEST_F(LevelPackFiles, LoadLevelCopiesTheRecordOfFullSizePacksOnly)
{
    WriteBytes("good", MakePack(3));
    WriteBytes("short", MakePack(80, LEVEL_PACK_SIZE - 1));
    WriteBytes("long", MakePack(80, LEVEL_PACK_SIZE + 1));
    uint8_t codes[LEVEL_RECORD_SIZE];
    memset(codes, 0xAA, sizeof codes);
    EXPECT_EQ(LoadLevel(codes, "good", 80), 0);  // beyond the count: loads what is there
    EXPECT_EQ(codes[0], 80);
    EXPECT_EQ(codes[389], 80);
    EXPECT_EQ(LoadLevel(codes, "good", 4), 0);
    EXPECT_EQ(codes[0], 255);
    EXPECT_EQ(codes[1], 4);

    memset(codes, 0xAA, sizeof codes);
    const char* bad[] = {"short", "long", "missing", "assets"};  // "assets" is a folder
    for (const char* path : bad) EXPECT_EQ(LoadLevel(codes, path, 1), -1) << path;
    EXPECT_EQ(LoadLevel(codes, "good", 0), -1);
    EXPECT_EQ(LoadLevel(codes, "good", 81), -1);
    EXPECT_EQ(LoadLevel(nullptr, "good", 1), -1);
    EXPECT_EQ(LoadLevel(codes, nullptr, 1), -1);
    for (uint8_t b : codes) ASSERT_EQ(b, 0xAA);  // untouched by every failure
}

TEST_F(LevelPackFiles, CountLevelsTriesTheSecondNameOnlyWhenTheFirstCannotBeRead)
{
    // World 0: only the second name exists. World 1: the first name has the wrong size
    // and the second a good pack; the first decides. World 2: neither exists.
    WriteBytes("assets/levels/korvane.lv0", MakePack(12));
    WriteBytes("assets/levels/Korvane.lv1", MakePack(80, LEVEL_PACK_SIZE + 1));
    WriteBytes("assets/levels/korvane.lv1", MakePack(40));
    EXPECT_EQ(CountLevels(0), 12);
    EXPECT_EQ(CountLevels(1), 0);
    EXPECT_EQ(CountLevels(2), 0);
    EXPECT_EQ(CountLevels(3), 0);
    EXPECT_EQ(CountLevels(0xFFFFFFFFu), 0);
}

TEST_F(LevelPackFiles, CountsAreCachedForTheRunIncludingFailures)
{
    EXPECT_EQ(CountLevels(0), 0);  // missing
    WriteBytes("assets/levels/Korvane.lv0", MakePack(80));
    WriteBytes("assets/levels/Korvane.lv1", MakePack(7));
    EXPECT_EQ(CountLevels(1), 7);
    WriteBytes("assets/levels/Korvane.lv1", MakePack(9));
    EXPECT_EQ(CountLevels(0), 0);  // created later: still 0
    EXPECT_EQ(CountLevels(1), 7);  // changed later: still 7
    ResetLevelCounts();
    EXPECT_EQ(CountLevels(0), 80);
    EXPECT_EQ(CountLevels(1), 9);
}

TEST_F(LevelPackFiles, UnreadableFirstNameFallsBackToTheSecond)
{
    // A folder or a file without read permission under the first name cannot be read.
    ASSERT_EQ(mkdir("assets/levels/Korvane.lv0", 0755), 0);
    WriteBytes("assets/levels/korvane.lv0", MakePack(5));
    WriteBytes("assets/levels/Korvane.lv1", MakePack(80));
    ASSERT_EQ(chmod("assets/levels/Korvane.lv1", 0), 0);
    WriteBytes("assets/levels/korvane.lv1", MakePack(6));
    EXPECT_EQ(CountLevels(0), 5);
    // root reads files whatever their mode; then the first name is readable and counts.
    EXPECT_EQ(CountLevels(1), geteuid() == 0 ? 80 : 6);
}

}  // namespace
